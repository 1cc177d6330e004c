#include "game/monsters/BoxSpeedPlayer.h"

#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/monsters/TriggerVolume.h"
#include "game/player/PlayerMovement.h"

namespace game {

void BoxSpeedPlayer::OnTriggerEnter(engine::Collider& other) {
    if (!TriggerVolume::IsPlayer(other)) return;
    GameController* gc = GameController::ins.get();
    // The body's collider may sit on a child of the object that walks.
    PlayerMovement* pm = other.gameObject()->GetComponentInParent<PlayerMovement>();
    if (gc && pm) pm->speed = speedFlash == 0 ? gc->speedPlayer * kBoost : gc->speedPlayer;
    SetActive(objSpeed, true);
    TriggerVolume::DeactivateSelf(*this);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxSpeedPlayer);
