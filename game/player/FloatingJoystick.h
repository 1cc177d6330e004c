#pragma once
// The HUD's movement stick with the game's additions: the step sound and the tools' walk
// animations follow the finger, and the base stays visible as a hint on a first play only.
#include "engine/ui/OnScreenStick.h"

namespace game {

class FloatingJoystick : public engine::OnScreenStick {
    SH_COMPONENT(FloatingJoystick)
public:
    /// After the stick's own set-up, hides the base unless this is a first play of chapter 1.
    void Start() override;
    /// Base to the finger; the step sound and the tools' walk start; then a drag.
    void OnPointerDown(const engine::PointerEventData& e) override;
    /// The hand walks unless it is busy with a gesture; then the deflection.
    void OnDrag(const engine::PointerEventData& e) override;
    /// Base hidden, tools back at rest, step sound stopped, input zero.
    void OnPointerUp(const engine::PointerEventData& e) override;

    /// Sets the hand tool's "RunPlayer" to true.
    void SetAnimRunPlayer();
    /// Sets the hand tool's "RunPlayer" to false.
    void SetAnimIdlePlayer();

private:
    bool Holds(int pointerId) const { return held() && heldPointerId() == pointerId; }
};

}  // namespace game
