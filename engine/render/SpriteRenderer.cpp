/*
 * Lists a sprite component in its world's RenderWorld while it is enabled, and works out the
 * rectangle it covers; bounds() builds on drawSize() and the sprite's pivot.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/render/RenderWorld.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

void SpriteRenderer::Reflect(Reflector& r) {
    Renderer::Reflect(r);
    r("sprite", sprite)("color", color)("drawMode", drawMode)("size", size)("flipX", flipX)("flipY", flipY)(
        "sortingOrder", sortingOrder);
}

std::string SpriteRenderer::CheckFields() const {
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x < 0 || size.y < 0)
        return "size must be finite and not negative";
    return {};
}

void SpriteRenderer::OnEnable() { RenderWorld::Of(world()).sprites.Add(this); }

// Uses FindService and a null check, so disabling still works in a world that has no RenderWorld.
void SpriteRenderer::OnDisable() {
    if (auto* rw = world().FindService<RenderWorld>()) rw->sprites.Remove(this);
}

glm::vec2 SpriteRenderer::drawSize() const {
    if (drawMode == DrawMode::Sliced) return size;
    return sprite ? sprite->size() : glm::vec2(0.0f);
}

// The centre is the pivot's offset from the middle: size (2, 1) with pivot (0, 0) gives (1, 0.5),
// and flipX turns that into (-1, 0.5).
Bounds SpriteRenderer::bounds() const {
    const glm::vec2 s = drawSize();
    const glm::vec2 pivot = sprite ? sprite->pivot : glm::vec2(0.5f);
    // Flipping mirrors the picture about its pivot.
    const glm::vec3 center((0.5f - pivot.x) * s.x * (flipX ? -1.0f : 1.0f), (0.5f - pivot.y) * s.y * (flipY ? -1.0f : 1.0f),
                           0.0f);
    return Bounds{center, {s.x, s.y, 0.0f}}.Transformed(transform()->localToWorldMatrix());
}

}  // namespace engine

SH_REGISTER_COMPONENT(engine::SpriteRenderer);
