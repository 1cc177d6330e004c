#pragma once
// The HUD's look pad: how far the finger that went down on it travelled since the last frame.
#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace game {

class FixedTouchField : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IDragHandler,
                        public engine::IPointerUpHandler {
    SH_COMPONENT(FixedTouchField)
public:
    /// Finger travel since the last frame, in screen pixels; zero while not pressed.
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
};

}  // namespace game
