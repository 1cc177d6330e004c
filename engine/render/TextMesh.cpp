/*
 * Lists a text component in its world's RenderWorld from OnEnable to OnDisable, and rejects sizes
 * that cannot be laid out.
 */
#include "engine/render/TextMesh.h"

#include <cmath>

#include "engine/render/RenderWorld.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

void TextMesh::Reflect(Reflector& r) {
    r("text", text)("characterSize", characterSize)("lineSpacing", lineSpacing)("color", color)("anchor", anchor)(
        "alignment", alignment);
}

std::string TextMesh::CheckFields() const {
    if (!std::isfinite(characterSize) || characterSize <= 0) return "characterSize must be above 0";
    // Unlike characterSize, lineSpacing may be zero or negative; it just has to be finite.
    if (!std::isfinite(lineSpacing)) return "lineSpacing must be finite";
    return {};
}

void TextMesh::OnEnable() { RenderWorld::Of(world()).texts.Add(this); }

void TextMesh::OnDisable() {
    if (auto* rw = world().FindService<RenderWorld>()) rw->texts.Remove(this);
}

}  // namespace engine

SH_REGISTER_COMPONENT(engine::TextMesh);
