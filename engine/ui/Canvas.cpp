/*
 * Checks a canvas's fields, keeps it listed in the world's EventSystem while enabled, and answers
 * which canvases above it decide its sorting and scale. Sorting stops at the nearest canvas that
 * overrides it, while the scale factor comes from the root alone.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine {

SH_REGISTER_COMPONENT(engine::Canvas);

void Canvas::Reflect(Reflector& r) {
    r("renderMode", renderMode)("worldCamera", worldCamera)("planeDistance", planeDistance)("sortOrder", sortOrder)(
        "overrideSorting", overrideSorting)("scaleMode", scaleMode)("scaleFactor", scaleFactor)(
        "referenceResolution", referenceResolution)("matchWidthOrHeight", matchWidthOrHeight);
}

std::string Canvas::CheckFields() const {
    // Written as !(x > 0) because NaN fails every ordered comparison and is caught this way too.
    if (!(scaleFactor > 0.0f) || !std::isfinite(scaleFactor)) return "scaleFactor must be a positive number";
    if (scaleMode == ScaleMode::ScaleWithScreenSize &&
        !(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f && std::isfinite(referenceResolution.x) &&
          std::isfinite(referenceResolution.y)))
        return "referenceResolution must be positive in both axes";
    if (!(matchWidthOrHeight >= 0.0f && matchWidthOrHeight <= 1.0f)) return "matchWidthOrHeight must lie in [0, 1]";
    return {};
}

void Canvas::OnEnable() { world().Service<EventSystem>().AddCanvas(this); }

void Canvas::OnDisable() {
    // Without an EventSystem there is no list to leave.
    if (EventSystem* es = world().FindService<EventSystem>()) es->RemoveCanvas(this);
}

bool Canvas::isRootCanvas() const {
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    // Climbs past the first canvas found, so the last one kept is the highest.
    Canvas* root = const_cast<Canvas*>(this);
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (Canvas* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

const Canvas* Canvas::sortingCanvas() const {
    for (const GameObject* go = gameObject(); go; go = go->parent()) {
        const Canvas* c = go->GetComponent<Canvas>();
        if (!c) continue;
        // A nested canvas without overrideSorting is passed over, this one included.
        if (c->overrideSorting || c->isRootCanvas()) return c;
    }
    return this;
}

float Canvas::ScaleFactorFor(glm::vec2 screen) const {
    const Canvas* root = rootCanvas();
    // Broken values were reported by the loader; here they fall back to 1 so layout stays finite.
    if (root->scaleMode == ScaleMode::ScaleWithScreenSize) {
        glm::vec2 ref = root->referenceResolution;
        if (!(ref.x > 0.0f && ref.y > 0.0f)) return 1.0f;
        float match = std::clamp(root->matchWidthOrHeight, 0.0f, 1.0f);
        // Blending logs weighs doubling and halving alike. For reference 800x600, screen 1600x300
        // and match 0.5, logW is 1, logH is -1 and the factor is 2^0 = 1, where averaging 2 and
        // 0.5 would give 1.25.
        float logW = std::log2(screen.x / ref.x);
        float logH = std::log2(screen.y / ref.y);
        return std::exp2(logW + (logH - logW) * match);
    }
    return root->scaleFactor > 0.0f && std::isfinite(root->scaleFactor) ? root->scaleFactor : 1.0f;
}

float Canvas::EffectiveScaleFactor() const { return ScaleFactorFor(ScreenSizeOf(world())); }

}  // namespace engine
