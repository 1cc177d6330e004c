#pragma once
#include "engine/physics/Collider.h"
#include "engine/scene/Enum.h"

namespace engine {

/// The local axis a capsule runs along.
SH_ENUM(CapsuleDirection, X, Y, Z)

/// A capsule of `radius` whose full length (caps included) is `height` along `direction`. A
/// height below twice the radius makes it a sphere.
class CapsuleCollider : public Collider {
    SH_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;
    CapsuleDirection direction = CapsuleDirection::Y;

    void Reflect(Reflector& r) override;
    /// Refuses non-positive or non-finite sizes with the reason.
    std::string CheckFields() const override;
    ColliderShape WorldShape(const glm::vec3& lossyScale) const override;
};

}  // namespace engine
