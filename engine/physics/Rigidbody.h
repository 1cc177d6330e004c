#pragma once
// A body the simulation moves: it falls under gravity, collides through the first solid
// collider on its own object, and writes its pose back to the transform after every step.
// Kinematic, it is moved by its transform like any other moving body.
#include <glm/vec3.hpp>

#include "engine/physics/MovingBody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Enum.h"

namespace engine {

/// How AddForce reads its vector: a force over one step, an impulse, or a velocity change.
SH_ENUM(ForceMode, Force, Impulse, VelocityChange, Acceleration)

class Rigidbody : public Component, public MovingBody {
    SH_COMPONENT(Rigidbody)
public:
    /// Kilograms; above 0.
    float mass = 1;
    /// Linear damping per second (0 = none).
    float drag = 0;
    /// Angular damping per second.
    float angularDrag = 0.05f;
    bool useGravity = true;
    /// Moved by its transform instead of the simulation.
    bool isKinematic = false;
    /// Keeps the body from turning under contacts.
    bool freezeRotation = false;

    /// The body's velocity (the simulated one while it is dynamic and in the simulation).
    glm::vec3 velocity() const;
    /// Sets the velocity; a body not yet in the simulation takes it when it enters.
    void SetVelocity(const glm::vec3& v);
    /// Changes the velocity as the mode says (Force and Acceleration act over one physics step).
    void AddForce(const glm::vec3& v, ForceMode mode = ForceMode::Force);

    void Reflect(Reflector& r) override;
    std::string CheckFields() const override;
    /// Enters the simulation at the next sync, with the velocity it was last given.
    void OnEnable() override;
    /// Leaves the simulation at once, keeping its velocity for the next enable.
    void OnDisable() override;

    // --- for the physics world: the velocity kept while the body is outside the simulation ---
    glm::vec3 storedVelocity() const { return velocity_; }
    void StoreVelocity(const glm::vec3& v) { velocity_ = v; }

private:
    glm::vec3 velocity_{0};
};

}  // namespace engine
