#pragma once
// The on-screen movement stick. Its object's rectangle (with a raycast target, normally a
// clear Image) is the area that takes the finger; `background` is the base and `handle` the
// knob inside it.
//
// Floating (the default): the base jumps to where the finger lands and shows; on release it
// hides. Deflection: the finger's offset from the base's pivot, in units of the base's
// half-size times handleRange (so 1 is reached at handleRange × the base's radius, per axis);
// its length is clamped to 1; inside deadZone it is zero, and outside it is rescaled so that
// it grows from 0 at the dead zone's edge to 1 at full reach. The knob follows the finger up
// to full reach. One finger drives it at a time: a finger that lands while another holds it
// is ignored for its whole touch.
//
// The pointer hooks and Start are virtual so a game can add behaviour before or after them;
// ShapeInput can be replaced to change the response curve. Code can also write the input.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class OnScreenStick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
    SH_COMPONENT(OnScreenStick)
public:
    /// The base; hidden and shown by deactivating and activating its object.
    Ref<RectTransform> background;
    /// The knob, a child of the base anchored at its centre.
    Ref<RectTransform> handle;
    /// Full deflection (and the knob's reach) as a multiple of the base's half-size.
    float handleRange = 1.0f;
    /// Deflections shorter than this (0..1) read as zero.
    float deadZone = 0.0f;
    /// Whether the base moves to the finger on touch and hides on release.
    bool floating = true;

    void Reflect(Reflector& r) override;
    std::string CheckFields() const override;
    /// Centres the knob. A subclass that overrides it should call it first.
    void Start() override;
    /// Lets go: zero input, knob centred, no finger held.
    void OnDisable() override;

    /// The current input, each axis in -1..1, its length at most 1.
    glm::vec2 input() const { return input_; }
    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    glm::vec2 Direction() const { return input_; }
    /// Overwrites the input (its length clamped to 1); the knob is not moved.
    void SetInput(glm::vec2 value);
    /// Puts the knob back at the base's centre.
    void CentreHandle();
    /// Shows or hides the base.
    void ShowBackground(bool show);
    /// True while a finger drives it.
    bool held() const { return pointer_ != kNoPointer; }
    int heldPointerId() const { return pointer_; }

    /// Floating: moves the base to the finger and shows it; then handles it as a drag.
    void OnPointerDown(const PointerEventData& e) override;
    /// Computes the deflection and places the knob.
    void OnDrag(const PointerEventData& e) override;
    /// Zero input, knob centred; floating: hides the base.
    void OnPointerUp(const PointerEventData& e) override;

    /// The deflection for a raw offset (1 = full reach): clamp and dead zone, as described above.
    virtual glm::vec2 ShapeInput(glm::vec2 raw) const;
    /// The standard response: zero within deadZone, rescaled beyond it, length at most 1.
    static glm::vec2 ApplyDeadZone(glm::vec2 raw, float deadZone);

protected:
    static constexpr int kNoPointer = -1000;
    glm::vec2 input_{0.0f};
    int pointer_ = kNoPointer;

private:
    RectTransform* Base() const;
    bool Ignored(int pointerId) const;
    std::vector<int> ignored_;  // fingers that went down while another held it
};

}  // namespace engine
