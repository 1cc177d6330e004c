#include "game/player/FixedTouchField.h"

#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void FixedTouchField::Update() {
    if (!Pressed) {
        TouchDist = glm::vec2(0.0f);
        return;
    }
    // The finger is looked up by its id: the touch list is in landing order, so an id used as
    // an index would read another finger (the stick's) once an earlier finger lifts.
    glm::vec2 now = engine::Input::mousePosition();
    for (const engine::Touch& t : engine::Input::touches())
        if (t.fingerId == PointerId) {
            now = t.position;
            break;
        }
    TouchDist = now - PointerOld;
    PointerOld = now;
}

void FixedTouchField::OnPointerDown(const engine::PointerEventData& e) {
    PointerId = e.pointerId;
    PointerOld = e.position;
}

void FixedTouchField::OnDrag(const engine::PointerEventData&) { Pressed = true; }

void FixedTouchField::OnPointerUp(const engine::PointerEventData&) { Pressed = false; }

void FixedTouchField::OnDisable() {
    Pressed = false;
    TouchDist = glm::vec2(0.0f);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::FixedTouchField);
