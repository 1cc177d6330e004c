#pragma once
// The HUD's look pad: how far the finger that went down on it travelled since the last frame.
// The travel is handed on in reference pixels (see ScreenSize::densityScale), so one setting
// turns the view by the same angle per centimetre on any screen; the player's comfort settings
// may invert its vertical part, and a 30 fps cap halves it so the look keeps its speed (the
// look multiplies the travel by the frame time). The pad also takes the half of the screen the
// movement stick leaves.
#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "game/player/ScreenHalf.h"

namespace game {

class FixedTouchField : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IDragHandler,
                        public engine::IPointerUpHandler {
    SH_COMPONENT(FixedTouchField)
public:
    /// Finger travel since the last frame, in reference pixels with the comfort settings
    /// applied (exactly the screen pixels at the reference density and default settings);
    /// zero while not pressed.
    glm::vec2 TouchDist{0.0f};
    /// The finger's last position.
    glm::vec2 PointerOld{0.0f};
    /// Pointer id of the finger that went down on the pad (the mouse's is negative).
    int32_t PointerId = 0;
    /// True while that finger drags.
    bool Pressed = false;

    void Reflect(engine::Reflector& r) override {
        r("TouchDist", TouchDist)("PointerOld", PointerOld)("PointerId", PointerId)("Pressed", Pressed);
    }
    /// While pressed, measures the travel of the pad's finger (or of the mouse when that finger
    /// is not among the current touches).
    void Update() override;
    /// Remembers the finger and where it landed.
    void OnPointerDown(const engine::PointerEventData& e) override;
    /// Marks the pad pressed.
    void OnDrag(const engine::PointerEventData& e) override;
    /// Marks the pad released.
    void OnPointerUp(const engine::PointerEventData& e) override;
    /// Forgets a drag in progress, so a hidden pad turns nothing.
    void OnDisable() override;

    /// The look travel for a finger travel of `pixels`: times `densityScale`, the vertical
    /// part negated when `invertLook`, halved at a 30 fps cap.
    static glm::vec2 ComfortTravel(glm::vec2 pixels, float densityScale, bool invertLook, int frameCap);

private:
    ScreenHalf half_;
};

}  // namespace game
