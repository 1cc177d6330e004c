/*
 * Checks a capsule's fields and scales them to world units along whichever local axis it runs.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/FieldChecks.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

SH_REGISTER_COMPONENT(engine::CapsuleCollider);

void CapsuleCollider::Reflect(Reflector& r) {
    ReflectCommon(r);
    r("radius", radius)("height", height)("direction", direction);
}

std::string CapsuleCollider::CheckFields() const {
    int axis = static_cast<int>(direction);
    return fieldcheck::First(fieldcheck::Positive("radius", radius), fieldcheck::Positive("height", height),
                             axis >= 0 && axis <= 2 ? std::string() : "direction must be X, Y or Z", CheckCenter());
}

ColliderShape CapsuleCollider::WorldShape(const glm::vec3& s) const {
    ColliderShape shape;
    shape.type = ColliderShape::Type::Capsule;
    // The axis indexes a vector below, so an out-of-range direction is clamped even though
    // CheckFields refuses it.
    int axis = std::clamp(static_cast<int>(direction), 0, 2);
    glm::vec3 a = glm::abs(s);
    // The cross-section stays round, so the larger of the two cross scales applies. Radius 0.5 and
    // height 2 along Y at scale (1, 2, 3) give 1.5 and 4.
    float across = axis == 0 ? std::max(a.y, a.z) : axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
    shape.dims = glm::vec3(radius * across, height * a[axis], 0);
    shape.axis = axis;
    return shape;
}

}  // namespace engine
