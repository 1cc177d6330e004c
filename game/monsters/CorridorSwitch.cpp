/*
 * Moves a corridor and the player when the player enters one of two paired switches. Awake turns
 * the linked objects into cached components; OnTriggerEnter then sets the flags of both switches,
 * leaves the move to the derived class's MoveCorridor and switches its own object off.
 */
#include "game/monsters/CorridorSwitch.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"
#include "game/core/GameLinks.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

// The derived class supplies the two partner names, so the same members can have different keys in
// the scene data.
void CorridorSwitch::ReflectFields(engine::Reflector& r, const char* partnerName, const char* partnerRefName) {
    r("isTriggered", isTriggered)("corridor", corridor)("player", player)(partnerName, partner)("corridorTr", corridorTr)(
        "playerTr", playerTr)("charCtrl", charCtrl)(partnerRefName, partnerRef);
}

void CorridorSwitch::Awake() {
    if (engine::GameObject* go = corridor.get()) corridorTr = &go->transform;
    if (engine::GameObject* go = player.get()) {
        playerTr = &go->transform;
        charCtrl = go->GetComponent<engine::CharacterController>();
    }
    if (engine::GameObject* go = partner.get()) partnerRef = PartnerOn(*go);
}

void CorridorSwitch::OnTriggerEnter(engine::Collider& other) {
    if (!TriggerVolume::IsNamedPlayer(other) || isTriggered) return;
    isTriggered = true;
    SetActive(partner, true);
    // A partner that still had its flag set would ignore the player's next entry.
    if (CorridorSwitch* next = partnerRef.get()) next->isTriggered = false;
    engine::GameObject& entering = *other.gameObject();
    // The fallback takes the entering object's own transform but looks for the mover on its
    // parents too.
    engine::Transform& body = playerTr ? *playerTr.get() : entering.transform;
    engine::CharacterController* mover =
        charCtrl ? charCtrl.get() : entering.GetComponentInParent<engine::CharacterController>();
    MoveCorridor(body, mover);
    TriggerVolume::DeactivateSelf(*this);
}

void CorridorSwitch::PlaceCorridor(const glm::vec3& local, const glm::vec3& euler) {
    if (engine::Transform* c = corridorTr.get()) {
        c->SetLocalPosition(local);
        c->SetRotation(engine::Transform::EulerToQuat(euler));
    }
}

}  // namespace game
