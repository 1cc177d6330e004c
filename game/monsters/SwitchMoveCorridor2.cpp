#include "game/monsters/SwitchMoveCorridor2.h"

#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Transform.h"
#include "game/monsters/SwitchMoveCorridor1.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

void SwitchMoveCorridor2::Reflect(engine::Reflector& r) {
    r("isTriggered", isTriggered)("corridor", corridor)("player", player)("switch1", switch1)("corridorTr", corridorTr)(
        "playerTr", playerTr)("charCtrl", charCtrl)("switch1Ref", switch1Ref);
}

void SwitchMoveCorridor2::Awake() {
    if (engine::GameObject* go = corridor.get()) corridorTr = &go->transform;
    if (engine::GameObject* go = player.get()) {
        playerTr = &go->transform;
        charCtrl = go->GetComponent<engine::CharacterController>();
    }
    if (engine::GameObject* go = switch1.get()) switch1Ref = go->GetComponent<SwitchMoveCorridor1>();
}

void SwitchMoveCorridor2::OnTriggerEnter(engine::Collider& other) {
    if (!TriggerVolume::IsNamedPlayer(other) || isTriggered) return;
    isTriggered = true;
    TriggerVolume::SetActive(switch1, true);
    if (SwitchMoveCorridor1* next = switch1Ref.get()) next->isTriggered = false;
    MoveCorridor(*other.gameObject());
    TriggerVolume::DeactivateSelf(*this);
}

void SwitchMoveCorridor2::MoveCorridor(engine::GameObject& entering) {
    engine::Transform* body = playerTr ? playerTr.get() : &entering.transform;
    engine::CharacterController* mover =
        charCtrl ? charCtrl.get() : entering.GetComponentInParent<engine::CharacterController>();
    // The mover is off while the corridor carries the player, so the jump is not swept as a walk.
    if (mover) mover->SetEnabled(false);
    if (engine::Transform* c = corridorTr.get()) {
        c->SetLocalPosition(kCorridorLocal);
        c->SetRotation(engine::Transform::EulerToQuat(kCorridorEuler));
    }
    if (mover) mover->SetEnabled(true);
    body->SetParent(nullptr);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::SwitchMoveCorridor2);
