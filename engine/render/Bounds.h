#pragma once
#include <cmath>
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
    /// The box around this box's eight corners after the affine transform m (every model
    /// matrix is one). The centre moves with m and each half-size is the sum of the extents
    /// scaled by the absolute column entries: the same box the eight corners span, at an
    /// eighth of the work, which the planner pays for every mesh in every frame.
    Bounds Transformed(const glm::mat4& m) const {
        const float e[3] = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
        const float c[3] = {center.x, center.y, center.z};
        Bounds out;
        for (int r = 0; r < 3; ++r) {
            float wc = m[3][r], we = 0.0f;
            for (int k = 0; k < 3; ++k) {
                wc += m[k][r] * c[k];
                we += std::abs(m[k][r]) * e[k];
            }
            out.center[r] = wc;
            out.size[r] = 2.0f * we;
        }
        return out;
    }
};

}  // namespace engine
