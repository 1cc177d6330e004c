#pragma once
// A distance field's zero surface as a mesh: sampled on a grid, cut into triangles by marching
// tetrahedra (each cube split into six), welded, simplified with meshoptimizer to a triangle
// budget, split into the field's two parts and ordered for the vertex cache. Vertices are
// given relative to `pivot`, where the segment's object sits and turns.
#include <cstddef>

#include "Sdf.h"
#include "engine/render/MeshFile.h"

namespace mesher {

struct SurfaceStats {
    size_t rawTriangles = 0;
    size_t triangles = 0;
    size_t vertices = 0;
    float error = 0;
};

engine::MeshFileData MeshSurface(const Field& field, const glm::vec3& pivot, float cell, size_t targetTriangles,
                                 SurfaceStats* stats = nullptr);

}  // namespace mesher
