/*
 * Turns a qualifying entry into a single timed reward offer.
 */
#include "game/monsters/BoxCheckRewards.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameController.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

void BoxCheckRewards::OnTriggerEnter(engine::Collider& other) {
    // checkNoColli blocks the player only; a monster fires the volume either way.
    const bool fires = TriggerVolume::IsEnemy(other) || (TriggerVolume::IsPlayer(other) && !checkNoColli);
    if (!fires) return;
    if (GameController* gc = GameController::ins.get()) {
        gc->showRewards = false;
        gc->TimeShowPoupRewardsBox(numMissions, numberConditions);
    }
    // Runs even without a game controller, so that entry uses up the volume.
    TriggerVolume::DeactivateSelf(*this);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxCheckRewards);
