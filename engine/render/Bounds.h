#pragma once
#include <limits>

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// An axis-aligned box in world space, as centre and full size.
struct Bounds {
    glm::vec3 center{0.0f};
    /// Full size along each axis.
    glm::vec3 size{0.0f};

    /// Half the size.
    glm::vec3 extents() const { return size * 0.5f; }
    /// The lowest corner.
    glm::vec3 min() const { return center - extents(); }
    /// The highest corner.
    glm::vec3 max() const { return center + extents(); }
    /// True when p lies inside or on the box.
    bool Contains(const glm::vec3& p) const {
        glm::vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    /// The box spanning two corners.
    static Bounds FromMinMax(const glm::vec3& lo, const glm::vec3& hi) { return {(lo + hi) * 0.5f, hi - lo}; }
    /// The box around this box's eight corners after the transform m.
    Bounds Transformed(const glm::mat4& m) const {
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        const glm::vec3 e = extents();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner = center + glm::vec3(i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z);
            const glm::vec3 w(m * glm::vec4(corner, 1.0f));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        return FromMinMax(lo, hi);
    }
};

}  // namespace engine
