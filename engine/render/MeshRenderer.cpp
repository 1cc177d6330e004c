/*
 * Keeps the component in its world's list of mesh renderers while it is enabled, and gets the
 * world box by transforming the local one.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderWorld.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

void MeshRenderer::Reflect(Reflector& r) {
    Renderer::Reflect(r);
    r("mesh", mesh)("meshAsset", meshAsset);
}

void MeshRenderer::OnEnable() { RenderWorld::Of(world()).meshes.Add(this); }

void MeshRenderer::OnDisable() {
    // The lookup may give null, in which case there is no list to leave.
    if (auto* rw = world().FindService<RenderWorld>()) rw->meshes.Remove(this);
}

Bounds MeshRenderer::bounds() const { return localBounds().Transformed(transform()->localToWorldMatrix()); }

}  // namespace engine

SH_REGISTER_COMPONENT(engine::MeshRenderer);
