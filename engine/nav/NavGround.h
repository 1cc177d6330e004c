#pragma once
// The walkable source triangles of a bake, bucketed on a horizontal grid. The navigation mesh
// only knows heights to within a voxel; agents stand on the true floor by asking this.
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

/// Heights of a bake's walkable source triangles.
class NavGround {
public:
    /// No triangles: every height query finds nothing.
    NavGround() = default;
    /// Buckets the triangles (three corners each, facing up) on cells of `cellSize` metres.
    NavGround(std::vector<glm::vec3> triangleCorners, float cellSize);

    /// The height of the source floor under (x, z) closest to `nearY` within [nearY - below,
    /// nearY + above], if there is one.
    std::optional<float> HeightNear(float x, float z, float nearY, float below, float above) const;
    /// Triangles held.
    size_t triangleCount() const { return corners_.size() / 3; }

private:
    std::vector<glm::vec3> corners_;
    std::vector<int> cellStart_;  // size cellsX*cellsZ + 1, into cellTris_
    std::vector<int> cellTris_;
    float cell_ = 1.0f;
    float originX_ = 0, originZ_ = 0;
    int cellsX_ = 0, cellsZ_ = 0;
};

}  // namespace engine
