/*
 * Keeps a body's velocity readable and settable whether or not the simulation holds it. Enabling
 * and disabling add and remove the body in the physics world, and velocity_ holds the value while
 * it is outside. AddForce turns its vector into a velocity change and goes through velocity() and
 * SetVelocity, so it works in both states.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/FieldChecks.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

SH_REGISTER_COMPONENT(engine::Rigidbody);

void Rigidbody::Reflect(Reflector& r) {
    r("mass", mass)("drag", drag)("angularDrag", angularDrag)("useGravity", useGravity)("isKinematic", isKinematic)(
        "freezeRotation", freezeRotation);
}

std::string Rigidbody::CheckFields() const {
    return fieldcheck::First(fieldcheck::Positive("mass", mass), fieldcheck::NotNegative("drag", drag),
                             fieldcheck::NotNegative("angularDrag", angularDrag));
}

void Rigidbody::OnEnable() { world().Service<PhysicsWorld>().AddRigidbody(this); }

void Rigidbody::OnDisable() {
    if (auto* physics = world().FindService<PhysicsWorld>()) {
        physics->RemoveRigidbody(this);  // keeps the simulated velocity for the next enable
    }
}

glm::vec3 Rigidbody::velocity() const {
    // Stays unset unless GetBodyVelocity returns true, so it must not be returned on the other
    // paths.
    glm::vec3 v;
    if (gameObject()) {
        if (auto* physics = world().FindService<PhysicsWorld>(); physics && physics->GetBodyVelocity(*this, &v))
            return v;
    }
    return velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    // Stored first, so the value is kept even when no simulated body takes it.
    velocity_ = v;
    auto* physics = gameObject() ? world().FindService<PhysicsWorld>() : nullptr;
    if (physics) physics->SetBodyVelocity(*this, v);
}

void Rigidbody::AddForce(const glm::vec3& v, ForceMode mode) {
    float step = gameObject() ? world().time.fixedDeltaTime : 0.02f;
    float m = mass > 0 ? mass : 1;
    glm::vec3 dv{0};
    switch (mode) {
        // Force 10 on mass 2 with a step of 0.02 adds 0.1; as an Impulse the same vector adds 5.
        case ForceMode::Force: dv = v * step / m; break;
        case ForceMode::Acceleration: dv = v * step; break;
        case ForceMode::Impulse: dv = v / m; break;
        case ForceMode::VelocityChange: dv = v; break;
    }
    if (isKinematic) return;  // the transform moves a kinematic body, not forces
    SetVelocity(velocity() + dv);
}

}  // namespace engine
