#include "game/player/FixedTouchField.h"

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ComfortPrefs.h"

namespace game {

glm::vec2 FixedTouchField::ComfortTravel(glm::vec2 pixels, float densityScale, bool invertLook, int frameCap) {
    glm::vec2 travel = pixels * densityScale;
    if (invertLook) travel.y = -travel.y;
    // The look turns by travel x frame time: at half the frames each frame's travel and time
    // both double, so half the travel keeps the angle per centimetre.
    if (frameCap == 30) travel *= 0.5f;
    return travel;
}

void FixedTouchField::Update() {
    // The pad takes the half the stick leaves.
    if (auto* rect = gameObject()->GetComponent<engine::RectTransform>()) half_.Apply(*rect, ComfortPrefs::StickRight());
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
    TouchDist = ComfortTravel(now - PointerOld, engine::ScreenSize::Of(world()).densityScale(),
                              ComfortPrefs::InvertLook(), ComfortPrefs::FrameCap());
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
