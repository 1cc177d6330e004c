#pragma once
// The base of every drawn interface element (images, texts): a colour, and whether pointers
// stop on it. Pointer routing sees only graphics: a control without one cannot be pressed.
#include <glm/vec2.hpp>

#include "engine/scene/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    static constexpr const char* TypeName = "Graphic";

    /// The tint. Stored as written (scene data and code may write 255 for 1); the drawing
    /// clamps it, see drawColor().
    Color color = Color::white();
    /// Whether pointers stop on it (and go to the handlers on it or above it).
    bool raycastTarget = true;

    void Reflect(Reflector& r) override;
    /// Gives the object a RectTransform if scene data or code left it without one.
    void Awake() override;

    /// The colour as drawn: each channel clamped to [0, 1].
    Color drawColor() const;
    /// Its rectangle (nullptr only before Awake on an object without one).
    RectTransform* rectTransform() const;
    /// The nearest canvas at or above it, or nullptr when it is not under a canvas.
    Canvas* canvas() const;
    /// Whether a screen point falls on it; the whole rectangle counts, whatever the colour.
    virtual bool HitTest(glm::vec2 screenPoint) const;
};

}  // namespace engine
