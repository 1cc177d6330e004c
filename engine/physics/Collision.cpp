/*
 * Derives the object, transform and rigid body of a collision from its collider reference, each
 * null when that yields no collider.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
GameObject* ObjectOf(const Ref<Collider>& c) {
    Collider* col = c.get();
    return col ? col->gameObject() : nullptr;
}
}  // namespace

GameObject* Collision::gameObject() const { return ObjectOf(collider); }
Transform* Collision::transform() const {
    GameObject* g = gameObject();
    return g ? &g->transform : nullptr;
}
Rigidbody* Collision::rigidbody() const {
    Collider* c = collider.get();
    // The body may sit on a parent, so its object can differ from gameObject().
    return c ? c->attachedRigidbody() : nullptr;
}

}  // namespace engine
