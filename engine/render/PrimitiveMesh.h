#pragma once
// The built-in meshes a MeshRenderer draws. Sizes at scale 1: Box and Sphere span 1 on every
// axis; Cylinder and Capsule are 1 wide and 2 tall along Y; Quad is 1 x 1 in the XY plane,
// facing -Z (seen by a camera looking along +Z); Plane is 10 x 10 in the XZ plane, facing +Y.
#include "engine/render/Bounds.h"
#include "engine/scene/Enum.h"

namespace engine {

SH_ENUM(PrimitiveMesh, Box, Sphere, Cylinder, Capsule, Quad, Plane)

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
