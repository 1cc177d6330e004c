#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A sphere of `radius` around `center`; scales with the largest axis of the object's scale.
class SphereCollider : public Collider {
    SH_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;

    void Reflect(Reflector& r) override;
    /// Refuses non-positive or non-finite sizes with the reason.
    std::string CheckFields() const override;
    ColliderShape WorldShape(const glm::vec3& lossyScale) const override;
};

}  // namespace engine
