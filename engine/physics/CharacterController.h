#pragma once
// The capsule mover: Move(delta) sweeps an upright capsule through the solid colliders,
// sliding along walls and floors and climbing steps up to stepOffset; it never passes
// through a wall however far one call moves. It is also the body's collider for triggers and
// always solid (isTrigger is ignored).
#include <cstdint>

#include "engine/physics/Collider.h"
#include "engine/physics/MovingBody.h"

namespace engine {

/// Which sides the capsule touched during the last Move.
enum CollisionFlags : uint32_t { CollidedNone = 0, CollidedSides = 1, CollidedAbove = 2, CollidedBelow = 4 };

class CharacterController : public Collider, public MovingBody {
    SH_COMPONENT(CharacterController)
public:
    /// Full height of the capsule, caps included.
    float height = 2;
    float radius = 0.5f;
    /// Highest ledge it walks onto without jumping.
    float stepOffset = 0.3f;
    /// Steepest floor it stands and walks on, in degrees.
    float slopeLimit = 45;
    /// Gap it keeps from surfaces; a floor up to twice this far below the feet still counts.
    float skinWidth = 0.02f;
    /// Shorter moves are ignored.
    float minMoveDistance = 0.001f;

    /// Moves by `motion` (world units) with collision; returns the CollisionFlags touched.
    /// Does nothing while the mover is disabled or its object inactive.
    uint32_t Move(const glm::vec3& motion);
    /// True when the last Move ended standing on a walkable floor.
    bool isGrounded() const { return grounded_; }
    /// The velocity of the last Move (distance moved over the frame time).
    glm::vec3 velocity() const { return velocity_; }
    /// What the last Move touched.
    uint32_t collisionFlags() const { return flags_; }

    void Reflect(Reflector& r) override;
    /// Refuses non-positive or non-finite sizes with the reason.
    std::string CheckFields() const override;
    ColliderShape WorldShape(const glm::vec3& lossyScale) const override;
    bool followsRotation() const override { return false; }

private:
    bool grounded_ = false;
    glm::vec3 velocity_{0};
    uint32_t flags_ = CollidedNone;
};

}  // namespace engine
