#include "game/monsters/SwitchMoveCorridor1.h"

#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Transform.h"
#include "game/monsters/SwitchMoveCorridor2.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

void SwitchMoveCorridor1::Reflect(engine::Reflector& r) {
    r("isTriggered", isTriggered)("corridor", corridor)("player", player)("switch2", switch2)("corridorTr", corridorTr)(
        "playerTr", playerTr)("charCtrl", charCtrl)("switch2Ref", switch2Ref);
}

void SwitchMoveCorridor1::Awake() {
    if (engine::GameObject* go = corridor.get()) corridorTr = &go->transform;
    if (engine::GameObject* go = player.get()) {
        playerTr = &go->transform;
        charCtrl = go->GetComponent<engine::CharacterController>();
    }
    if (engine::GameObject* go = switch2.get()) switch2Ref = go->GetComponent<SwitchMoveCorridor2>();
}

void SwitchMoveCorridor1::OnTriggerEnter(engine::Collider& other) {
    if (!TriggerVolume::IsNamedPlayer(other) || isTriggered) return;
    isTriggered = true;
    TriggerVolume::SetActive(switch2, true);
    if (SwitchMoveCorridor2* next = switch2Ref.get()) next->isTriggered = false;
    MoveCorridor(*other.gameObject());
    TriggerVolume::DeactivateSelf(*this);
}

void SwitchMoveCorridor1::MoveCorridor(engine::GameObject& entering) {
    engine::Transform* body = playerTr ? playerTr.get() : &entering.transform;
    if (engine::Transform* c = corridorTr.get()) {
        c->SetLocalPosition(kCorridorLocal);
        c->SetRotation(engine::Transform::EulerToQuat(kCorridorEuler));
        // From here on the player rides the corridor wherever it is moved.
        body->SetParent(c);
    }
}

}  // namespace game

SH_REGISTER_COMPONENT(game::SwitchMoveCorridor1);
