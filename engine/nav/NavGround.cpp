/*
 * Answers how high the source floor is at a horizontal point. The constructor lists each triangle
 * in every grid cell its bounding rectangle touches, packed into one index array with a start
 * offset per cell. HeightNear then tests just the triangles of the cell under the point and
 * interpolates their height there. The grid is not changed after construction.
 */
#include "engine/nav/NavGround.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

NavGround::NavGround(std::vector<glm::vec3> triangleCorners, float cellSize)
    : corners_(std::move(triangleCorners)), cell_(std::max(cellSize, 0.01f)) {
    const size_t tris = corners_.size() / 3;
    // Drops an incomplete last triangle: 8 corners leave 2 triangles and 6 corners.
    corners_.resize(tris * 3);
    if (tris == 0) return;
    float minX = std::numeric_limits<float>::max(), minZ = minX;
    float maxX = -minX, maxZ = -minX;
    for (const glm::vec3& c : corners_) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minZ = std::min(minZ, c.z), maxZ = std::max(maxZ, c.z);
    }
    originX_ = minX;
    originZ_ = minZ;
    // A bound on the grid keeps a stray huge triangle from allocating the world.
    const float span = std::max(maxX - minX, maxZ - minZ);
    // Limits each side to about 1025 cells. A span of 5120 m raises a 0.3 m cell to 5 m.
    cell_ = std::max(cell_, span / 1024.0f);
    cellsX_ = static_cast<int>((maxX - minX) / cell_) + 1;
    cellsZ_ = static_cast<int>((maxZ - minZ) / cell_) + 1;

    auto cellRange = [&](size_t t, int& x0, int& x1, int& z0, int& z1) {
        const glm::vec3* v = &corners_[t * 3];
        float tminX = std::min({v[0].x, v[1].x, v[2].x}), tmaxX = std::max({v[0].x, v[1].x, v[2].x});
        float tminZ = std::min({v[0].z, v[1].z, v[2].z}), tmaxZ = std::max({v[0].z, v[1].z, v[2].z});
        x0 = std::clamp(static_cast<int>((tminX - originX_) / cell_), 0, cellsX_ - 1);
        x1 = std::clamp(static_cast<int>((tmaxX - originX_) / cell_), 0, cellsX_ - 1);
        z0 = std::clamp(static_cast<int>((tminZ - originZ_) / cell_), 0, cellsZ_ - 1);
        z1 = std::clamp(static_cast<int>((tmaxZ - originZ_) / cell_), 0, cellsZ_ - 1);
    };
    // First of two passes: count the entries per cell, then fill. The extra last element stays 0
    // and gives cellStart_ its closing offset.
    std::vector<int> counts(static_cast<size_t>(cellsX_) * cellsZ_ + 1, 0);
    for (size_t t = 0; t < tris; ++t) {
        int x0, x1, z0, z1;
        cellRange(t, x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) ++counts[static_cast<size_t>(z) * cellsX_ + x];
    }
    cellStart_.assign(counts.size(), 0);
    // Running sum of the counts: 2, 0, 3 for three cells gives the starts 0, 2, 2, 5, so cell i
    // owns the entries from start i up to start i + 1.
    for (size_t i = 1; i < counts.size(); ++i) cellStart_[i] = cellStart_[i - 1] + counts[i - 1];
    cellTris_.assign(static_cast<size_t>(cellStart_.back()), 0);
    // A separate write cursor per cell, so that cellStart_ survives the filling. Both passes must
    // use the same cellRange, or entries would spill into a neighbouring cell.
    std::vector<int> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t t = 0; t < tris; ++t) {
        int x0, x1, z0, z1;
        cellRange(t, x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                cellTris_[static_cast<size_t>(fill[static_cast<size_t>(z) * cellsX_ + x]++)] = static_cast<int>(t);
    }
}

std::optional<float> NavGround::HeightNear(float x, float z, float nearY, float below, float above) const {
    if (cellsX_ == 0 || !std::isfinite(x) || !std::isfinite(z)) return std::nullopt;
    // Floor rather than a plain cast, which would turn -0.5 into cell 0 and accept points just
    // outside the grid.
    const int cx = static_cast<int>(std::floor((x - originX_) / cell_));
    const int cz = static_cast<int>(std::floor((z - originZ_) / cell_));
    if (cx < 0 || cz < 0 || cx >= cellsX_ || cz >= cellsZ_) return std::nullopt;
    const size_t cellIndex = static_cast<size_t>(cz) * cellsX_ + cx;
    std::optional<float> best;
    constexpr float kEdge = 1e-4f;  // points on a shared edge belong to both triangles
    for (int i = cellStart_[cellIndex]; i < cellStart_[cellIndex + 1]; ++i) {
        const glm::vec3* v = &corners_[static_cast<size_t>(cellTris_[static_cast<size_t>(i)]) * 3];
        // Barycentric coordinates in the horizontal plane.
        const float d = (v[1].z - v[2].z) * (v[0].x - v[2].x) + (v[2].x - v[1].x) * (v[0].z - v[2].z);
        if (std::fabs(d) < 1e-12f) continue;  // vertical triangle
        // The weights of corners 0 and 1; dividing by the signed d makes the winding irrelevant. A
        // point is inside when no weight is negative beyond the edge tolerance.
        const float a = ((v[1].z - v[2].z) * (x - v[2].x) + (v[2].x - v[1].x) * (z - v[2].z)) / d;
        const float b = ((v[2].z - v[0].z) * (x - v[2].x) + (v[0].x - v[2].x) * (z - v[2].z)) / d;
        const float c = 1.0f - a - b;
        if (a < -kEdge || b < -kEdge || c < -kEdge) continue;
        const float y = a * v[0].y + b * v[1].y + c * v[2].y;
        if (y < nearY - below || y > nearY + above) continue;
        // Where floors overlap, the one closest to nearY wins: with floors at 0 and 3 both in
        // range, nearY = 0.4 gives 0.
        if (!best || std::fabs(y - nearY) < std::fabs(*best - nearY)) best = y;
    }
    return best;
}

}  // namespace engine
