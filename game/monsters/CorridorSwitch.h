#pragma once
// What the two switches of the teleporting corridor share: only the object named exactly "player"
// sets one off, a switch fires once until its partner fires, and both carry the same corridor and
// player. Each switch says where the corridor goes and what happens to the rider.
#include <glm/vec3.hpp>

#include "engine/physics/CharacterController.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

/// One switch of a pair that moves a corridor, with the player in it, between two places.
class CorridorSwitch : public engine::Component {
public:
    /// The name a reference to either switch is listed under.
    static constexpr const char* TypeName = "CorridorSwitch";
    /// Set when this switch fires; the partner switch clears it when the partner fires.
    bool isTriggered = false;

    /// Caches the corridor's and the player's positions, the player's mover and the partner switch.
    void Awake() override;
    /// An object named exactly "player", while not triggered: arms the partner, moves the corridor,
    /// and the switch's object goes off.
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    /// Reflects the shared fields, the partner under the names its class gives it.
    void ReflectFields(engine::Reflector& r, const char* partnerName, const char* partnerRefName);
    /// Puts the corridor at its local position and world rotation of `euler` degrees.
    void PlaceCorridor(const glm::vec3& local, const glm::vec3& euler);
    /// Moves the corridor and the rider: `body` is the player's transform, `mover` its
    /// controller (absent when the player has none).
    virtual void MoveCorridor(engine::Transform& body, engine::CharacterController* mover) = 0;
    /// The partner's component on `partnerObject`, if it has the partner's class.
    virtual CorridorSwitch* PartnerOn(engine::GameObject& partnerObject) const = 0;

    engine::Ref<engine::Transform> corridorTr;

private:
    engine::Ref<engine::GameObject> corridor;
    // The player the map was laid out with; the entering object stands in when it is absent
    // (a map template cannot point at the player, which is created at run time).
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> partner;
    engine::Ref<engine::Transform> playerTr;
    engine::Ref<engine::CharacterController> charCtrl;
    engine::Ref<CorridorSwitch> partnerRef;
};

}  // namespace game
