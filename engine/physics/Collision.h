#pragma once
// What OnCollisionEnter receives: the other collider and where the two touch. The pointers it
// hands out are valid during the call only.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point where two colliders touch.
struct ContactPoint {
    glm::vec3 point{0};
    /// Points from the other collider towards the receiver.
    glm::vec3 normal{0};
    /// Negative when the shapes overlap.
    float separation = 0;
};

struct Collision {
    /// The other collider (absent once it is destroyed).
    Ref<Collider> collider;
    /// The other body's velocity minus the receiver's.
    glm::vec3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;

    /// The other collider's object, or nullptr.
    GameObject* gameObject() const;
    /// The other collider's transform, or nullptr.
    Transform* transform() const;
    /// The other collider's rigid body, or nullptr.
    Rigidbody* rigidbody() const;
};

}  // namespace engine
