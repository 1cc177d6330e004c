#pragma once
// The built-in meshes a MeshRenderer draws. Sizes at scale 1: Box and Sphere span 1 on every
// axis; Cylinder and Capsule are 1 wide and 2 tall along Y; Quad is 1 x 1 in the XY plane,
// facing -Z (seen by a camera looking along +Z); Plane is 10 x 10 in the XZ plane, facing +Y.
#include <algorithm>
#include <cstddef>

#include "engine/render/Bounds.h"
#include "engine/scene/Enum.h"

namespace engine {

SH_ENUM(PrimitiveMesh, Box, Sphere, Cylinder, Capsule, Quad, Plane)

/// Parts a built-in mesh splits into when its renderer has more than one material: part 0 takes
/// slot 0, part 1 (the indicator lamp: a framed panel on each flat face, the top cap of a round
/// mesh) takes slot 1. With a single material the whole surface takes slot 0.
constexpr int kMeshParts = 2;

/// How many of a renderer's material slots are drawn; slots past the mesh's parts are not.
inline int DrawnSlots(size_t materialCount) { return static_cast<int>(std::min<size_t>(materialCount, kMeshParts)); }

/// The mesh's box in its own space.
inline Bounds LocalBoundsOf(PrimitiveMesh mesh) {
    switch (mesh) {
    case PrimitiveMesh::Box:
    case PrimitiveMesh::Sphere:
        return {{0, 0, 0}, {1, 1, 1}};
    case PrimitiveMesh::Cylinder:
    case PrimitiveMesh::Capsule:
        return {{0, 0, 0}, {1, 2, 1}};
    case PrimitiveMesh::Quad:
        return {{0, 0, 0}, {1, 1, 0}};
    case PrimitiveMesh::Plane:
        return {{0, 0, 0}, {10, 0, 10}};
    }
    return {};
}

}  // namespace engine
