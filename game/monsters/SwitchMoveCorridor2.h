#pragma once
// Switch 2 of the teleporting corridor: when the player (the object named "player") walks in,
// moves the corridor back and lets the player off it.
#include <glm/vec3.hpp>

#include "engine/physics/CharacterController.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

class SwitchMoveCorridor1;

/// The second corridor switch: moves the corridor with the player, then lets the player off.
class SwitchMoveCorridor2 : public engine::Component {
    SH_COMPONENT(SwitchMoveCorridor2)
public:
    /// Where this switch puts the corridor, in its parent's units.
    static constexpr glm::vec3 kCorridorLocal{78.086f, 204.56f, -50.707f};
    /// The corridor's world rotation after this switch, Euler degrees.
    static constexpr glm::vec3 kCorridorEuler{0, -90, 0};

    /// Set when this switch fires; the other switch clears it when it fires.
    bool isTriggered = false;

    void Reflect(engine::Reflector& r) override;
    /// Caches the corridor's and the player's positions, the player's mover and the other switch.
    void Awake() override;
    /// An object named exactly "player", while not triggered: arms the other switch, moves the
    /// corridor, and the object goes off.
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<engine::GameObject> corridor;
    // The player the map was laid out with; the entering object stands in when it is absent
    // (a map template cannot point at the player, which is created at run time).
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> switch1;
    engine::Ref<engine::Transform> corridorTr;
    engine::Ref<engine::Transform> playerTr;
    engine::Ref<engine::CharacterController> charCtrl;
    engine::Ref<SwitchMoveCorridor1> switch1Ref;

    void MoveCorridor(engine::GameObject& entering);
};

}  // namespace game
