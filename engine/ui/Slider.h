#pragma once
// A value between minValue and maxValue, set by code or by pressing and dragging along its
// track. The track is the rectangle that holds the handle (the handle's parent), else the
// one that holds the fill, else the slider's own; the fill and the handle are moved by
// anchors to show the value.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Enum.h"
#include "engine/scene/MethodBinding.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Slider : public Component, public IPointerDownHandler, public IDragHandler {
    SH_COMPONENT(Slider)
public:
    SH_NESTED_ENUM(Direction, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

    /// The range; scene data must not put minValue above maxValue.
    float minValue = 0.0f;
    float maxValue = 1.0f;
    /// Values are rounded to the nearest whole number (halves away from zero).
    bool wholeNumbers = false;
    /// Whether pointers move it (code always can).
    bool interactable = true;
    /// Which way the value grows along the track.
    Direction direction = Direction::LeftToRight;
    /// Stretched from the track's start to the value.
    Ref<RectTransform> fillRect;
    /// Placed at the value.
    Ref<RectTransform> handleRect;
    /// Methods called after each change, in order; one taking a float receives the new value
    /// (its stored argument, which scene data must still give, is not used).
    std::vector<MethodBinding> onValueChanged;
    /// C++ listeners called with the new value after the bindings.
    UiEvent<float> valueChanged;

    void Reflect(Reflector& r) override;
    std::string CheckFields() const override;
    /// Constrains the loaded value and places the fill and the handle.
    void Awake() override;

    /// The value, always within [minValue, maxValue] (and whole when asked).
    float value() const { return Constrain(value_); }
    /// Sets the value (constrained); a change calls the bindings and listeners.
    void SetValue(float v);
    /// Sets the value (constrained) without calling anyone.
    void SetValueWithoutNotify(float v);
    /// The value as a fraction of the range (0 when the range is empty).
    float normalizedValue() const;
    /// Sets the value from a fraction of the range (clamped to 0..1), notifying a change.
    void SetNormalizedValue(float t);

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

private:
    float Constrain(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(glm::vec2 screenPoint);
    RectTransform* Track() const;

    float value_ = 0.0f;
};

}  // namespace engine
