/*
 * Switches a camera object on when the player walks in, then its own object off, so it fires once
 * per activation.
 */
#include "game/monsters/BoxLoseGameGrisk.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameLinks.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

void BoxLoseGameGrisk::OnTriggerEnter(engine::Collider& other) {
    if (!TriggerVolume::IsPlayer(other)) return;
    SetActive(camGrisk, true);
    TriggerVolume::DeactivateSelf(*this);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxLoseGameGrisk);
