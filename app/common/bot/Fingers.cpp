/*
 * Turns requests for three fingers into touch events, with an optional per finger that is set
 * while it is down and keeps its last pushed position. BeginFrame must run before a frame's other
 * calls, since it clears the lifted flags and ends the previous tap. A finger lifted later in the
 * frame raises its flag and cannot land again until the next BeginFrame.
 */
#include "app/common/bot/Fingers.h"

#include "engine/input/Input.h"
#include "engine/scene/World.h"

namespace app::bot {

void Fingers::Push(int finger, glm::vec2 p, engine::TouchPhase phase) { world_.input.PushTouch(finger, p, phase); }

void Fingers::LiftTap() {
    if (!tap_) return;
    lifted_ = true;
    Push(kTapFinger, *tap_, engine::TouchPhase::Ended);
    tap_.reset();
}

void Fingers::BeginFrame() {
    // Cleared before LiftTap, which raises lifted_ again if a tap ends now; canTap() then stays
    // false for this whole frame.
    lifted_ = stickLifted_ = lookLifted_ = false;
    LiftTap();
}

void Fingers::HoldStick(glm::vec2 origin, glm::vec2 offset) {
    if (!stick_) {
        if (stickLifted_) return;
        stick_ = Held{origin, origin};
        Push(kStickFinger, origin, engine::TouchPhase::Began);
        return;  // the deflection follows from the next frame
    }
    // Measured from the landing point, so the `origin` argument is ignored while the finger is
    // down. Landing at (100, 100) with offset (30, 0) moves to (130, 100); repeating that offset
    // pushes nothing.
    glm::vec2 p = stick_->origin + offset;
    if (p != stick_->position) {
        stick_->position = p;
        Push(kStickFinger, p, engine::TouchPhase::Moved);
    }
}

void Fingers::ReleaseStick() {
    if (!stick_) return;
    Push(kStickFinger, stick_->position, engine::TouchPhase::Ended);
    stick_.reset();
    stickLifted_ = true;
}

void Fingers::Drag(glm::vec2 origin, glm::vec2 delta, glm::vec2 boundsMin, glm::vec2 boundsMax) {
    if (look_) {
        // Unlike the stick's offset, delta adds to the last position.
        glm::vec2 p = look_->position + delta;
        if (p.x < boundsMin.x || p.y < boundsMin.y || p.x > boundsMax.x || p.y > boundsMax.y) {
            // Out of room on the pad: lift, and land again at the origin next frame.
            ReleaseLook();
            return;
        }
        if (delta != glm::vec2(0.0f)) {
            look_->position = p;
            Push(kLookFinger, p, engine::TouchPhase::Moved);
        }
        return;
    }
    if (lookLifted_) return;
    look_ = Held{origin, origin};
    Push(kLookFinger, origin, engine::TouchPhase::Began);
}

void Fingers::ReleaseLook() {
    if (!look_) return;
    Push(kLookFinger, look_->position, engine::TouchPhase::Ended);
    look_.reset();
    lookLifted_ = true;
}

void Fingers::Tap(glm::vec2 p) {
    if (!canTap()) return;
    tap_ = p;
    Push(kTapFinger, p, engine::TouchPhase::Began);
}

void Fingers::ReleaseAll() {
    ReleaseStick();
    ReleaseLook();
    LiftTap();
}

}  // namespace app::bot
