#pragma once
// A mesh made at build time (the monsters' segments), read from the built-assets folder. A
// MeshRenderer that names one draws it instead of its built-in mesh. When the file is missing
// or broken the mesh is a unit box (said once in the log), so a build without it still plays.
#include <cstdint>
#include <string>

#include "engine/render/Bounds.h"
#include "engine/render/gl/PrimitiveGeometry.h"
#include "engine/scene/Asset.h"

namespace engine {

class Mesh : public Asset {
public:
    static constexpr const char* Kind = "Mesh";
    const char* kind() const override { return Kind; }

    /// Ids below this are the built-in meshes (PrimitiveMesh); each Mesh takes the next free one.
    static constexpr int kFirstId = 6;

    /// The file's path inside the built-assets folder, e.g. "meshes/Thudra_Head.mesh".
    std::string file;

    Mesh();
    void Reflect(Reflector& r) override;
    /// Reads the file; refuses only a path that leaves the built folder (a content mistake).
    std::string OnLoaded() override;

    /// Vertices, indices and the index runs of the whole surface and its two parts.
    const PrimitiveGeometry& geometry() const { return geometry_; }
    /// The box around the vertices, in the mesh's own space.
    const Bounds& localBounds() const { return bounds_; }
    /// False while the stand-in box is drawn.
    bool loadedFromFile() const { return loadedFromFile_; }
    /// Unique in the process and never reused, so backends may key their copies by it.
    int id() const { return id_; }
    /// Bumped whenever the geometry is replaced, so a GPU copy can tell it is stale.
    uint32_t version() const { return version_; }

private:
    void StandIn(const std::string& why);

    PrimitiveGeometry geometry_;
    Bounds bounds_;
    bool loadedFromFile_ = false;
    int id_;
    uint32_t version_ = 0;
};

}  // namespace engine
