/*
 * Describes a sphere to the physics code as a single radius, already scaled to world size, in
 * dims.x.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/FieldChecks.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

SH_REGISTER_COMPONENT(engine::SphereCollider);

void SphereCollider::Reflect(Reflector& r) {
    ReflectCommon(r);
    r("radius", radius);
}

std::string SphereCollider::CheckFields() const {
    return fieldcheck::First(fieldcheck::Positive("radius", radius), CheckCenter());
}

ColliderShape SphereCollider::WorldShape(const glm::vec3& s) const {
    ColliderShape shape;
    shape.type = ColliderShape::Type::Sphere;
    // Absolute values keep a mirrored scale from giving a negative radius: 0.5 under scale (1, -3,
    // 2) becomes 1.5.
    shape.dims.x = radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    return shape;
}

}  // namespace engine
