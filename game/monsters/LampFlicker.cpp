#include "game/monsters/LampFlicker.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

namespace game {

namespace {
// One stutter every kCycle seconds, at a point of the cycle set by the lamp's rhythm.
constexpr double kCycle = 5.3;
// The dips of a stutter: start, end (seconds into it) and the level held between.
struct Dip {
    double from, to;
    float level;
};
constexpr Dip kDips[] = {{0.0, 0.06, 0.2f}, {0.12, 0.17, 0.55f}, {0.25, 0.33, 0.05f}, {0.5, 0.56, 0.6f}};
}  // namespace

std::string LampFlicker::CheckFields() const {
    if (!std::isfinite(depth) || depth < 0 || depth > 1) return "depth must be between 0 and 1";
    return {};
}

float LampFlicker::Level(double t, float phase) {
    const double at = std::fmod(std::fmod(t + phase, kCycle) + kCycle, kCycle);
    for (const Dip& d : kDips)
        if (at >= d.from && at < d.to) return d.level;
    return 1.0f;
}

void LampFlicker::Start() {
    light_ = gameObject()->GetComponent<engine::Light>();
    if (!light_) return;
    steady_ = light_->intensity;
    // Lamps a few metres apart stutter seconds apart, with no per-lamp data to keep.
    const glm::vec3 p = transform()->position();
    phase_ = static_cast<float>(std::fmod(std::abs(p.x * 0.37f + p.z * 0.61f), kCycle));
}

void LampFlicker::Update() {
    if (!light_) return;
    const float level = Level(engine::Time::time(), phase_);
    light_->SetIntensity(steady_ * (1.0f - depth * (1.0f - level)));
}

void LampFlicker::OnDisable() {
    if (light_) light_->SetIntensity(steady_);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::LampFlicker);
