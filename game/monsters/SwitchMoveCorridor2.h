#pragma once
// Switch 2 of the teleporting corridor: when the player (the object named "player") walks in,
// moves the corridor, with the player, to its second place and lets the player off it.
#include "game/monsters/CorridorSwitch.h"

namespace game {

/// The second corridor switch: moves the corridor with the player, then lets the player off.
class SwitchMoveCorridor2 : public CorridorSwitch {
    SH_COMPONENT(SwitchMoveCorridor2)
public:
    /// Where this switch puts the corridor, in its parent's units.
    static constexpr glm::vec3 kCorridorLocal{78.086f, 204.56f, -50.707f};
    /// The corridor's world rotation after this switch, Euler degrees.
    static constexpr glm::vec3 kCorridorEuler{0, -90, 0};

    void Reflect(engine::Reflector& r) override;

protected:
    void MoveCorridor(engine::Transform& body, engine::CharacterController* mover) override;
    CorridorSwitch* PartnerOn(engine::GameObject& partnerObject) const override;
};

}  // namespace game
