#pragma once
#include <array>

#include "engine/physics/Collider.h"

namespace engine {

/// An oriented box: `size` along the object's local axes, around `center`.
class BoxCollider : public Collider {
    SH_COMPONENT(BoxCollider)
public:
    /// Full edge lengths in local units.
    glm::vec3 size{1, 1, 1};

    void Reflect(Reflector& r) override;
    /// Refuses non-positive or non-finite sizes with the reason.
    std::string CheckFields() const override;
    ColliderShape WorldShape(const glm::vec3& lossyScale) const override;
    /// The eight corners in world space (for baking navigation from boxes).
    std::array<glm::vec3, 8> WorldCorners() const;
};

}  // namespace engine
