#pragma once
// A rectangle of a texture drawn as a flat picture, with a pivot and, for sliced (nine-patch)
// drawing, a border that keeps its pixel size while the middle stretches.
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Texture.h"
#include "engine/scene/Asset.h"

namespace engine {

class Sprite : public Asset {
public:
    static constexpr const char* Kind = "Sprite";
    const char* kind() const override { return Kind; }

    AssetRef<Texture> texture;
    /// x, y, width, height in texture pixels from the bottom-left; a zero size takes the whole
    /// texture.
    glm::vec4 rect{0.0f};
    /// The point the sprite is placed and turned about, 0..1 across the rect (centre default).
    glm::vec2 pivot{0.5f, 0.5f};
    /// Sliced-drawing border in pixels: left, bottom, right, top.
    glm::vec4 border{0.0f};
    /// Texture pixels per world unit.
    float pixelsPerUnit = 100.0f;

    void Reflect(Reflector& r) override;
    std::string OnLoaded() override { return Check(); }
    /// Why the sprite cannot be drawn (no texture, a rect outside it, a border wider than the
    /// rect), or "".
    std::string Check() const;

    /// The rect in pixels with the zero-size default resolved (zero without a texture).
    glm::vec4 textureRect() const;
    /// The rect as texture coordinates: u0, v0, u1, v1.
    glm::vec4 uvRect() const;
    /// Size in world units at scale 1.
    glm::vec2 size() const;
};

}  // namespace engine
