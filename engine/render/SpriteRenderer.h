#pragma once
// Draws a sprite in its object's XY plane, facing -Z, tinted by `color`. Simple mode draws
// the sprite at its own size; Sliced mode stretches it to `size`, keeping the border's pixels.
// Material slots are optional: slot 0, when set, replaces the default sprite material.
#include <glm/vec2.hpp>

#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
    SH_COMPONENT(SpriteRenderer)
public:
    SH_NESTED_ENUM(DrawMode, Simple, Sliced)

    AssetRef<Sprite> sprite;
    Color color = Color::white();
    DrawMode drawMode = DrawMode::Simple;
    /// Drawn size in world units in Sliced mode.
    glm::vec2 size{1.0f, 1.0f};
    bool flipX = false;
    bool flipY = false;
    /// Among sprites, a higher order is drawn later, on top.
    int32_t sortingOrder = 0;

    void Reflect(Reflector& r) override;
    std::string CheckFields() const override;
    void OnEnable() override;
    void OnDisable() override;

    void SetSprite(const AssetRef<Sprite>& s) { sprite = s; }
    void SetColor(const Color& c) { color = c; }
    /// The size it draws at in world units before the transform's scale (zero without a sprite
    /// in Simple mode).
    glm::vec2 drawSize() const;
    /// The world-space box around the drawn rectangle.
    Bounds bounds() const override;

private:
    template <class>
    friend class RenderList;
    RenderSlot renderSlot_;
};

}  // namespace engine
