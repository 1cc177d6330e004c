#pragma once
// A sprite-size test bar: while the space key is held its sliced sprite grows and the new size
// is logged. No game code uses it.
#include <string>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"

namespace game {

class CircularFillBar : public engine::Component {
    SH_COMPONENT(CircularFillBar)
public:
    /// The sprite asset given to the own object's sprite renderer before the first frame.
    static constexpr const char* kSpriteName = "image256x128";

    /// The renderer that is drawn sliced and grows.
    engine::Ref<engine::SpriteRenderer> sprRend;

    void Reflect(engine::Reflector& r) override { r("sprRend", sprRend); }
    /// Switches sprRend to sliced drawing.
    void Awake() override;
    /// Gives the own object's sprite renderer the sprite named kSpriteName.
    void Start() override;
    /// While space is held: sprRend grows by (0.05, 0.01) and "Sprite size: (w, h)" is logged.
    void Update() override;
};

}  // namespace game
