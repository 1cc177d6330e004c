/*
 * Resolves the object, transform and rigid body of a hit from its collider reference at each call,
 * so all three come back null once that reference is empty.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? c->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    GameObject* g = gameObject();
    return g ? &g->transform : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

}  // namespace engine
