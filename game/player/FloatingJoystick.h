#pragma once
// The HUD's movement stick with the game's additions: the step sound and the tools' walk
// animations follow the finger, and the base stays visible as a hint on a first play only.
// The player's comfort settings choose its side of the screen and may replace its dead zone
// (the laid out `deadZone` stays as the stick's own).
#include "engine/ui/OnScreenStick.h"
#include "game/player/ScreenHalf.h"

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

    /// Moves the stick to the half of the screen the comfort settings name.
    void Update() override;
    /// The standard response with the comfort dead zone (or the stick's own while none is chosen).
    glm::vec2 ShapeInput(glm::vec2 raw) const override;

    /// Sets the hand tool's "RunPlayer" to true.
    void SetAnimRunPlayer();
    /// Sets the hand tool's "RunPlayer" to false.
    void SetAnimIdlePlayer();

private:
    ScreenHalf half_;
    bool Holds(int pointerId) const { return held() && heldPointerId() == pointerId; }
};

}  // namespace game
