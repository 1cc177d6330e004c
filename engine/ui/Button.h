#pragma once
// A pressable control. It clicks when a pointer goes down on it and comes up on it while it
// is interactable and its own enabled switch is on (switching the component off is how
// screens lock a button). Pointers reach it through a raycast target on its object or below
// it, normally its Image; a locked button's image still stops taps beneath it.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/MethodBinding.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
    SH_COMPONENT(Button)
public:
    SH_NESTED_ENUM(State, Normal, Pressed, Disabled)

    /// Whether it responds to pointers (and Press).
    bool interactable = true;
    /// Methods called on a click, in order, before the C++ listeners.
    std::vector<MethodBinding> onClick;
    /// C++ listeners called on a click, after the bindings.
    UiEvent<> clicked;

    void Reflect(Reflector& r) override;
    /// Forgets any press in progress.
    void OnDisable() override;

    /// Interactable, enabled and on an active object.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    /// How the drawing should show it.
    State state() const;
    /// Clicks it as a tap would, if it is interactable.
    void Press();

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

private:
    static constexpr int kNoPointer = -1000;
    int pressedBy_ = kNoPointer;  // held down now
    int armedBy_ = kNoPointer;    // went down while interactable; its up may click
};

}  // namespace engine
