#pragma once
// The neutral input of a navigation bake: world-space oriented boxes and loose triangles.
// Nothing here knows about colliders, so a bake can be fed from anything.
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// A solid box: `size` around `center` in the local space that `toWorld` maps to the world.
struct NavBox {
    glm::mat4 toWorld{1.0f};
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
};

/// Everything a bake rasterizes. Triangles face the side from which
/// cross(b - a, c - a) points (up for a floor seen from above).
struct NavBuildInput {
    std::vector<NavBox> boxes;
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle

    /// Adds an axis-aligned box given by its centre and full size.
    void AddBox(const glm::vec3& center, const glm::vec3& size) { boxes.push_back({glm::mat4(1.0f), center, size}); }
    /// True when there is nothing to rasterize.
    bool empty() const { return boxes.empty() && triangles.empty(); }
};

}  // namespace engine
