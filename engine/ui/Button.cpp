/*
 * Turns pointer events into clicks: a down taken while interactable arms the pointer, and that
 * pointer's click event then runs Press, which tests interactable again before calling bindings
 * and listeners.
 */
#include "engine/ui/Button.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UiBindings.h"

namespace engine {

SH_REGISTER_COMPONENT(engine::Button, .Method("Press", &engine::Button::Press));

void Button::Reflect(Reflector& r) { r("interactable", interactable)("onClick", onClick); }

// Clearing both ids keeps an earlier press from showing or clicking after the button is enabled
// again.
void Button::OnDisable() { pressedBy_ = armedBy_ = kNoPointer; }

Button::State Button::state() const {
    if (!IsInteractable()) return State::Disabled;
    return pressedBy_ != kNoPointer ? State::Pressed : State::Normal;
}

void Button::Press() {
    if (!IsInteractable()) return;
    InvokeBindings(*this, onClick, "onClick");
    clicked.Raise([this](auto&& fn) { world().Guard(this, "clicked", fn); });
}

void Button::OnPointerDown(const PointerEventData& e) {
    if (IsInteractable()) pressedBy_ = armedBy_ = e.pointerId;
}

void Button::OnPointerUp(const PointerEventData& e) {
    // armedBy_ stays set, since the click event follows the up.
    if (e.pointerId == pressedBy_) pressedBy_ = kNoPointer;
}

void Button::OnPointerClick(const PointerEventData& e) {
    // Only a press it accepted can click: a tap that began while it was locked does not.
    if (e.pointerId != armedBy_) return;
    armedBy_ = kNoPointer;
    Press();
}

}  // namespace engine
