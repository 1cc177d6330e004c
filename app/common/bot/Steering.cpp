#include "app/common/bot/Steering.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/scene/GameObject.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/RectTransform.h"

namespace app::bot {
namespace {
constexpr float kDegrees = 57.29577951308232f;
}

float WrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d <= -180.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

glm::vec2 LookAnglesTo(const glm::vec3& eye, const glm::vec3& point) {
    glm::vec3 d = point - eye;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    float yaw = std::atan2(d.x, d.z) * kDegrees;
    float pitch = std::atan2(-d.y, flat) * kDegrees;  // positive pitch looks down
    return {pitch, yaw};
}

glm::vec2 LookDrag(float dPitch, float dYaw, float degreesPerPixel, float maxPixels) {
    if (!(std::fabs(degreesPerPixel) > 1e-6f)) return glm::vec2(0.0f);
    // Dragging right turns right; dragging up looks up (pitch goes down).
    glm::vec2 px(dYaw / degreesPerPixel, -dPitch / degreesPerPixel);
    px.x = std::clamp(px.x, -maxPixels, maxPixels);
    px.y = std::clamp(px.y, -maxPixels, maxPixels);
    // Whole pixels, as a finger on a screen moves; a sub-pixel rest is not worth a frame.
    return glm::vec2(std::round(px.x), std::round(px.y));
}

glm::vec2 StickOffset(const glm::vec3& dir, float bodyYaw, float amount, const engine::OnScreenStick& stick) {
    glm::vec3 flat(dir.x, 0.0f, dir.z);
    float len = glm::length(flat);
    if (len < 1e-5f || amount <= 0.0f) return glm::vec2(0.0f);
    flat /= len;
    float yaw = bodyYaw / kDegrees;
    glm::vec3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
    glm::vec3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
    glm::vec2 want(glm::dot(flat, right), glm::dot(flat, forward));
    // Past the dead zone the response grows linearly to full reach.
    float dz = std::clamp(stick.deadZone, 0.0f, 0.95f);
    float raw = dz + std::clamp(amount, 0.0f, 1.0f) * (1.0f - dz);
    glm::vec2 half(50.0f);
    if (const engine::RectTransform* base = stick.background.get()) half = base->screenRect().size() * 0.5f;
    if (const engine::RectTransform* area = stick.gameObject()->GetComponent<engine::RectTransform>();
        !stick.background && area)
        half = area->screenRect().size() * 0.25f;
    float range = stick.handleRange > 0 ? stick.handleRange : 1.0f;
    return want * raw * half * range;
}

}  // namespace app::bot
