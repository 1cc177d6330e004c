/*
 * Turns one finger's position into a movement vector and a knob position. A press claims the
 * stick, places a floating base and then runs the drag code, which measures the offset from the
 * base's pivot, moves the knob and passes the offset through ShapeInput to SetInput. Release and
 * disabling both return it to rest. The pointer_ and ignored_ fields decide which finger's events
 * count.
 */
#include "engine/ui/OnScreenStick.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

SH_REGISTER_COMPONENT(engine::OnScreenStick, .Method("CentreHandle", &engine::OnScreenStick::CentreHandle));

void OnScreenStick::Reflect(Reflector& r) {
    r("background", background)("handle", handle)("handleRange", handleRange)("deadZone", deadZone)("floating",
                                                                                                   floating);
}

std::string OnScreenStick::CheckFields() const {
    if (!(handleRange > 0.0f) || !std::isfinite(handleRange)) return "handleRange must be a positive number";
    if (!(deadZone >= 0.0f && deadZone < 1.0f)) return "deadZone must lie in [0, 1)";
    return {};
}

void OnScreenStick::Start() { CentreHandle(); }

void OnScreenStick::OnDisable() {
    input_ = glm::vec2(0.0f);
    pointer_ = kNoPointer;
    ignored_.clear();
    CentreHandle();
}

void OnScreenStick::SetInput(glm::vec2 value) {
    // Replaced before the length is taken, since one NaN axis would spoil both.
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) value = glm::vec2(0.0f);
    float len = glm::length(value);
    input_ = len > 1.0f ? value / len : value;
}

void OnScreenStick::CentreHandle() {
    if (RectTransform* h = handle.get()) h->anchoredPosition = glm::vec2(0.0f);
}

void OnScreenStick::ShowBackground(bool show) {
    if (RectTransform* b = background.get()) b->gameObject()->SetActive(show);
}

RectTransform* OnScreenStick::Base() const {
    if (RectTransform* b = background.get()) return b;
    return gameObject()->GetComponent<RectTransform>();
}

bool OnScreenStick::Ignored(int pointerId) const {
    return std::find(ignored_.begin(), ignored_.end(), pointerId) != ignored_.end();
}

void OnScreenStick::OnPointerDown(const PointerEventData& e) {
    if (held() && e.pointerId != pointer_) {
        if (!Ignored(e.pointerId)) ignored_.push_back(e.pointerId);
        return;
    }
    pointer_ = e.pointerId;
    if (floating) {
        if (RectTransform* b = background.get()) {
            b->SetScreenPosition(e.position);
            b->gameObject()->SetActive(true);
        }
    }
    // Comes after the base has moved, so the offset is measured from its new place.
    OnDrag(e);
}

void OnScreenStick::OnDrag(const PointerEventData& e) {
    // A subclass may drive a drag without the base's down: the finger is adopted then, unless
    // it went down while another finger held the stick.
    if ((held() && e.pointerId != pointer_) || Ignored(e.pointerId)) return;
    pointer_ = e.pointerId;
    RectTransform* base = Base();
    if (!base) return;
    UiLayout l = base->Layout();
    glm::vec3 pivot3 = l.toScreen * glm::vec3(0.0f, 0.0f, 1.0f);
    glm::vec2 centre(pivot3.x, pivot3.y);
    // Code may write a handleRange of zero, and the floor keeps the division below valid. With a
    // base 200 pixels wide and a range of 1, a finger 50 pixels to the right gives raw.x = 0.5.
    glm::vec2 reach = base->screenRect().size() * 0.5f * std::max(handleRange, 1e-4f);
    if (!(reach.x > 0.0f && reach.y > 0.0f)) return;  // a base scaled to nothing has no reach
    glm::vec2 raw = (e.position - centre) / reach;

    float len = glm::length(raw);
    glm::vec2 knob = len > 1.0f ? raw / len : raw;
    // Uses the base's own rectangle, not its screen size, because anchoredPosition is not in
    // screen pixels.
    if (RectTransform* h = handle.get()) h->anchoredPosition = knob * l.rect.size() * 0.5f * handleRange;
    SetInput(ShapeInput(raw));
}

void OnScreenStick::OnPointerUp(const PointerEventData& e) {
    // Tested before the holder check, which would return with the id still listed; a later touch
    // reusing that id could then claim the stick but have its drags ignored.
    if (Ignored(e.pointerId)) {
        std::erase(ignored_, e.pointerId);
        return;
    }
    if (held() && e.pointerId != pointer_) return;
    pointer_ = kNoPointer;
    input_ = glm::vec2(0.0f);
    CentreHandle();
    if (floating) ShowBackground(false);
}

glm::vec2 OnScreenStick::ShapeInput(glm::vec2 raw) const { return ApplyDeadZone(raw, deadZone); }

glm::vec2 OnScreenStick::ApplyDeadZone(glm::vec2 raw, float deadZone) {
    float dz = std::clamp(deadZone, 0.0f, 0.999f);
    float len = glm::length(raw);
    // The negated test also catches NaN and, with no dead zone, a zero length that would be
    // divided by below.
    if (!(len > dz) || !std::isfinite(len)) return glm::vec2(0.0f);
    // With a dead zone of 0.2, a length of 0.6 becomes 0.4 / 0.8 = 0.5.
    float scaled = std::min(1.0f, (len - dz) / (1.0f - dz));
    return raw / len * scaled;
}

}  // namespace engine
