/*
 * Gives drawn elements their shared behaviour: waking guarantees a rectangle, hit testing relies
 * on that rectangle, and colours stay as written until they are read for drawing.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Reflect(Reflector& r) { r("color", color)("raycastTarget", raycastTarget); }

// An existing rectangle is kept, so the layout set on it survives.
void Graphic::Awake() {
    if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

Color Graphic::drawColor() const {
    auto c01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return {c01(color.r), c01(color.g), c01(color.b), c01(color.a)};
}

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

// Without a rectangle the answer is false rather than a failure.
bool Graphic::HitTest(glm::vec2 screenPoint) const {
    const RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(screenPoint);
}

}  // namespace engine
