/*
 * Compares the tile's id with the text's id during each trigger stay of the player and stores the
 * result in the shared MapController. Each call overwrites miniGameTrue, so with overlapping tiles
 * the last one called decides.
 */
#include "game/items/ChangeColorMap2.h"

#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/MapController.h"
#include "game/core/PreConsts.h"
#include "game/items/ChangeTextMap2.h"

namespace game {

void ChangeColorMap2::Reflect(engine::Reflector& r) { r("changeTextMap2", changeTextMap2)("id", id); }

void ChangeColorMap2::OnTriggerStay(engine::Collider& other) {
    if (!other.gameObject()->CompareTag(PreConsts::TAG_PLAYER)) return;
    MapController* map = MapController::ins.get();
    ChangeTextMap2* text = changeTextMap2.get();
    if (!map || !text) return;
    map->miniGameTrue = text->id == id;
}

}  // namespace game

SH_REGISTER_COMPONENT(game::ChangeColorMap2);
