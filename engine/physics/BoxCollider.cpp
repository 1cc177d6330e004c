/*
 * Turns a box given by full local edge lengths into world half extents for collision and world
 * corners for baking.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/physics/FieldChecks.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

SH_REGISTER_COMPONENT(engine::BoxCollider);

void BoxCollider::Reflect(Reflector& r) {
    ReflectCommon(r);
    r("size", size);
}

std::string BoxCollider::CheckFields() const {
    return fieldcheck::First(fieldcheck::Positive("size", size), CheckCenter());
}

ColliderShape BoxCollider::WorldShape(const glm::vec3& s) const {
    ColliderShape shape;
    shape.type = ColliderShape::Type::Box;
    // The absolute value keeps a mirrored scale from giving negative extents: size 2 at scale -3
    // gives 3.
    shape.dims = 0.5f * size * glm::abs(s);
    return shape;
}

std::array<glm::vec3, 8> BoxCollider::WorldCorners() const {
    std::array<glm::vec3, 8> out;
    const glm::vec3 h = 0.5f * size;
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks the side on one axis, so i = 5 is +x, -y, +z.
        glm::vec3 local = center + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        out[static_cast<size_t>(i)] = transform()->TransformPoint(local);
    }
    return out;
}

}  // namespace engine
