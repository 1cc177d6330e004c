#pragma once
// The Grisk of map 2 that is flung up when it appears and glides after the player.
#include <glm/vec3.hpp>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"

namespace game {

/// A gliding Grisk that keeps its height and faces where the player looks.
class GriskMoveMap2 : public engine::Component {
    SH_COMPONENT(GriskMoveMap2)
public:
    /// The point it moves to this frame.
    glm::vec3 wayPointPos{0};
    /// The player.
    engine::Ref<engine::Transform> targetPlayer;
    /// Gliding speed, units per second.
    float speed = 1;
    /// The rigid body flung upwards on activation.
    engine::Ref<engine::Rigidbody> rb;
    /// Gliding is on.
    bool checkMove = false;

    void Reflect(engine::Reflector& r) override {
        r("wayPointPos", wayPointPos)("targetPlayer", targetPlayer)("speed", speed)("rb", rb)("checkMove", checkMove);
    }
    /// Takes the player as target.
    void Start() override;
    /// Flings the body up (when there is one) and takes the player again.
    void OnEnable() override;
    /// Glides towards the player in X and Z while checkMove.
    void Update() override;
};

}  // namespace game
