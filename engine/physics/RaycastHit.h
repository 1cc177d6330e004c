#pragma once
// The first thing a ray met.
#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    /// The collider hit (absent once it is destroyed).
    Ref<Collider> collider;
    /// Where the ray met the surface, in world space.
    glm::vec3 point{0};
    /// The surface normal there, unit length, facing the ray's origin.
    glm::vec3 normal{0};
    /// Distance from the ray's origin to `point`.
    float distance = 0;

    /// The hit collider's transform, or nullptr.
    Transform* transform() const;
    /// The hit collider's object, or nullptr.
    GameObject* gameObject() const;
    /// The hit collider's rigid body, or nullptr.
    Rigidbody* rigidbody() const;
};

}  // namespace engine
