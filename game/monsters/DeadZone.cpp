/*
 * Sorts what falls in by kind: the player loses the current map's chapter, an enemy only causes a
 * sound, and anything else is ignored.
 */
#include "game/monsters/DeadZone.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameLinks.h"
#include "game/core/MapController.h"
#include "game/core/PreConsts.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

void DeadZone::OnTriggerEnter(engine::Collider& other) {
    if (TriggerVolume::IsPlayer(other)) LoseChapter(MapController::ins.get());
    else if (TriggerVolume::IsEnemy(other)) PlayNamedSound(PreConsts::AUDIO_ENEMYDIEMAP2);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::DeadZone);
