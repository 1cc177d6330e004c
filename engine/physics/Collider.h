#pragma once
// Base of every collider: a solid shape or a trigger volume on its object, on the object's
// layer. While the collider is enabled and its object active, the physics world holds it.
#include <string>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;

/// A collider's geometry in world units (the object's scale applied).
struct ColliderShape {
    enum class Type : uint8_t { Box, Sphere, Capsule };
    Type type = Type::Box;
    /// Box: half extents. Sphere: x = radius. Capsule: x = radius, y = full height (caps included).
    glm::vec3 dims{0};
    /// Capsule axis: 0 = X, 1 = Y, 2 = Z.
    int axis = 1;
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    /// A trigger reports overlaps and never blocks anything.
    bool isTrigger = false;
    /// Centre of the shape in the object's local space.
    glm::vec3 center{0};
    /// Marks static geometry that the navigation mesh bakes from.
    bool navigationStatic = false;

    /// The moving body this collider belongs to (a MovingBody component on its object or a
    /// parent: rigid body, character mover, path agent), or nullptr for static geometry.
    Component* attachedBody() const;
    /// The nearest rigid body on its object or a parent, or nullptr.
    Rigidbody* attachedRigidbody() const;

    /// The shape for an object whose world scale is `lossyScale`.
    virtual ColliderShape WorldShape(const glm::vec3& lossyScale) const = 0;
    /// False for shapes that stay upright whatever the object's rotation (the character mover).
    virtual bool followsRotation() const { return true; }
    /// The shape's centre in world space.
    glm::vec3 worldCenter() const;

    /// Call after changing a field in place (isTrigger, center, the shape's size) or the
    /// object's layer while the collider is in the world: static colliders are re-read only
    /// when something tells the physics world they changed. Moving them needs no call.
    void Changed();

    /// Enters the physics world (built at the next sync, query or step).
    void OnEnable() override;
    /// Leaves the physics world at once; its trigger pairs end with the next step's exits.
    void OnDisable() override;

protected:
    Collider() = default;
    Collider(const Collider&) = default;
    /// Lists isTrigger, center and navigationStatic.
    void ReflectCommon(Reflector& r);
    /// "" when center is finite, else the reason.
    std::string CheckCenter() const;
};

}  // namespace engine
