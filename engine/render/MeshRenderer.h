#pragma once
// Draws one of the built-in meshes, or a Mesh asset made at build time, with its material slots
// (see Renderer.h for shared and per-renderer materials).
#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
    SH_COMPONENT(MeshRenderer)
public:
    /// Which built-in mesh it draws.
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    /// When set, drawn instead of `mesh`.
    AssetRef<Mesh> meshAsset;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The mesh's box in the object's own space.
    Bounds localBounds() const { return meshAsset ? meshAsset->localBounds() : LocalBoundsOf(mesh); }
    /// The world-space box around the transformed mesh.
    Bounds bounds() const override;

private:
    template <class>
    friend class RenderList;
    RenderSlot renderSlot_;
};

}  // namespace engine
