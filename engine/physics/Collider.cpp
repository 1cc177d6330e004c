/*
 * Ties a collider to its world's PhysicsWorld: enabling registers it, disabling removes it and
 * Changed reports edited fields. The last two look the service up with FindService and do nothing
 * when there is none.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/FieldChecks.h"
#include "engine/physics/MovingBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

// Searches the collider's own object first and then each parent, so the nearest MovingBody wins
// over one further up.
Component* Collider::attachedBody() const {
    for (const GameObject* g = gameObject(); g; g = g->parent())
        for (const auto& c : g->components())
            if (dynamic_cast<const MovingBody*>(c.get())) return c.get();
    return nullptr;
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject()->GetComponentInParent<Rigidbody>(); }

glm::vec3 Collider::worldCenter() const { return transform()->TransformPoint(center); }

void Collider::OnEnable() { world().Service<PhysicsWorld>().AddCollider(this); }

void Collider::OnDisable() {
    if (auto* physics = world().FindService<PhysicsWorld>()) physics->RemoveCollider(this);
}

void Collider::Changed() {
    if (auto* physics = world().FindService<PhysicsWorld>()) physics->ColliderChanged(*this);
}

void Collider::ReflectCommon(Reflector& r) { r("isTrigger", isTrigger)("center", center)("navigationStatic", navigationStatic); }

std::string Collider::CheckCenter() const { return fieldcheck::Finite("center", center); }

}  // namespace engine
