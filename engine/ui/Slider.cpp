/*
 * Keeps a number inside a range and shows it through the anchors of a fill and a handle. Calls
 * from code and pointer input both end in Set, which constrains the value, moves the visuals and
 * only then notifies. Pointer input gets there by turning a screen point into a fraction of the
 * track. Reversed directions mirror that fraction both when drawing and when reading the pointer,
 * so the two agree.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/UiBindings.h"

namespace engine {

SH_REGISTER_COMPONENT(engine::Slider, .Method("SetValue", &engine::Slider::SetValue));

void Slider::Reflect(Reflector& r) {
    r("minValue", minValue)("maxValue", maxValue)("wholeNumbers", wholeNumbers)("value", value_)(
        "interactable", interactable)("direction", direction)("fillRect", fillRect)("handleRect", handleRect)(
        "onValueChanged", onValueChanged);
}

std::string Slider::CheckFields() const {
    if (!std::isfinite(minValue) || !std::isfinite(maxValue) || !std::isfinite(value_))
        return "minValue, maxValue and value must be finite numbers";
    if (minValue > maxValue) return "minValue must not exceed maxValue";
    return {};
}

// Writes the field directly instead of going through Set, so loading notifies nobody.
void Slider::Awake() {
    value_ = Constrain(value_);
    UpdateVisuals();
}

float Slider::Constrain(float v) const {
    // Code can still set minValue above maxValue, and std::clamp requires ordered bounds.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (!wholeNumbers) return v;
    float whole = std::round(v);
    // Rounding can step outside a fractional range: in 0.4 to 2.6, the value 0.4 rounds to 0 and
    // is raised to 1, while 2.6 rounds to 3 and is lowered to 2.
    if (whole < lo) whole = std::ceil(lo);
    if (whole > hi) whole = std::floor(hi);
    // A range holding no whole number keeps the clamped value rather than leave the range.
    return whole >= lo && whole <= hi ? whole : v;
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    // NaN would pass through the clamp and compare unequal to everything; infinities simply clamp
    // to an end.
    if (std::isnan(v)) {
        Debug::LogError(DebugName() + ": refused a value that is not a number");
        return;
    }
    // Read through value(), so the comparison uses the present range. If 8 was stored and maxValue
    // has since dropped to 5, setting 5 is no change.
    float before = value();
    value_ = Constrain(v);
    UpdateVisuals();
    if (!notify || value_ == before || !gameObject()) return;
    // A bound method may set the slider again; the copy keeps this round's number for the
    // listeners.
    float now = value_;
    InvokeBindings(*this, onValueChanged, "onValueChanged", now);
    valueChanged.Raise([this](auto&& fn) { world().Guard(this, "valueChanged", fn); }, now);
}

float Slider::normalizedValue() const {
    float range = maxValue - minValue;
    return range > 0.0f ? (value() - minValue) / range : 0.0f;
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::UpdateVisuals() {
    if (!gameObject()) return;
    float t = normalizedValue();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    // Only the sliding axis is written. At t = 0.3 reversed, the fill spans 0.7 to 1 and the
    // handle sits at 0.7.
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        fill->anchorMax[axis] = reversed ? 1.0f : t;
    }
    if (RectTransform* handle = handleRect.get()) {
        float at = reversed ? 1.0f - t : t;
        handle->anchorMin[axis] = at;
        handle->anchorMax[axis] = at;
    }
}

// The handle's anchors are fractions of its parent, so the pointer has to be measured in that same
// rectangle.
RectTransform* Slider::Track() const {
    for (const Ref<RectTransform>* part : {&handleRect, &fillRect})
        if (RectTransform* rt = part->get())
            if (GameObject* parent = rt->gameObject()->parent())
                if (RectTransform* track = parent->GetComponent<RectTransform>()) return track;
    return gameObject()->GetComponent<RectTransform>();
}

void Slider::SetFromPointer(glm::vec2 screenPoint) {
    if (!interactable) return;
    RectTransform* track = Track();
    if (!track) return;
    auto local = track->ScreenToLocal(screenPoint);
    if (!local) return;
    UiRect r = track->rect();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    float length = r.max[axis] - r.min[axis];
    if (!(length > 0.0f)) return;
    // On a track from -80 to 80, a local 40 gives 120 / 160 = 0.75. Dragging past an end holds the
    // value there.
    float t = std::clamp(((*local)[axis] - r.min[axis]) / length, 0.0f, 1.0f);
    SetNormalizedValue(reversed ? 1.0f - t : t);
}

void Slider::OnPointerDown(const PointerEventData& e) { SetFromPointer(e.position); }
void Slider::OnDrag(const PointerEventData& e) { SetFromPointer(e.position); }

}  // namespace engine
