#pragma once
// Switch 1 of the teleporting corridor: when the player (the object named "player") walks in,
// moves the corridor to its first place and takes the player along.
#include "game/monsters/CorridorSwitch.h"

namespace game {

/// The first corridor switch: moves the corridor and makes the player ride it.
class SwitchMoveCorridor1 : public CorridorSwitch {
    SH_COMPONENT(SwitchMoveCorridor1)
public:
    /// Where this switch puts the corridor, in its parent's units.
    static constexpr glm::vec3 kCorridorLocal{12.4f, 111.6f, -77.9f};
    /// The corridor's world rotation after this switch, Euler degrees.
    static constexpr glm::vec3 kCorridorEuler{0, 0, 0};

    void Reflect(engine::Reflector& r) override;

protected:
    void MoveCorridor(engine::Transform& body, engine::CharacterController* mover) override;
    CorridorSwitch* PartnerOn(engine::GameObject& partnerObject) const override;
};

}  // namespace game
