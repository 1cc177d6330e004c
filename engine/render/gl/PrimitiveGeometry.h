#pragma once
// Vertices and triangles of the built-in meshes (sizes as PrimitiveMesh.h gives them), GL-free.
// Triangles wind counter-clockwise around their outward normal in world axes; seen from
// outside through the left-handed camera that is clockwise on screen, so the GL backend
// treats clockwise as front-facing. Flat faces carry texture coordinates 0..1 across each face.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/PrimitiveMesh.h"

namespace engine {

struct PrimitiveVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec2 uv{0.0f};
};

/// A run of a geometry's indices.
struct IndexRange {
    uint32_t first = 0;
    uint32_t count = 0;
};

struct PrimitiveGeometry {
    std::vector<PrimitiveVertex> vertices;
    std::vector<uint16_t> indices;
    /// The whole surface, for a renderer with one material.
    IndexRange whole;
    /// The same surface in the parts material slots 0 and 1 draw (see PrimitiveMesh.h).
    IndexRange parts[kMeshParts];

    /// The geometry of a built-in mesh.
    static PrimitiveGeometry Of(PrimitiveMesh mesh);
};

}  // namespace engine
