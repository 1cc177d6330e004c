#pragma once
// A failing tube: the light on its object holds its intensity and now and then stutters, a few
// quick dips in a row, each lamp out of step with the others.
#include "engine/render/Light.h"
#include "engine/scene/Component.h"

namespace game {

class LampFlicker : public engine::Component {
    SH_COMPONENT(LampFlicker)
public:
    /// How far the dips fall, as a share of the steady intensity: 0 keeps the lamp steady.
    float depth = 0.8f;

    void Reflect(engine::Reflector& r) override { r("depth", depth); }
    std::string CheckFields() const override;
    /// Takes the light's intensity as the steady one and the lamp's place as its rhythm.
    void Start() override;
    void Update() override;
    /// Gives the light its steady intensity back, so a hidden map never keeps a lamp dimmed.
    void OnDisable() override;

    /// The share of the steady intensity at game time `t` for a lamp of rhythm `phase`
    /// (seconds), before `depth`: 1 most of the time, lower inside a stutter.
    static float Level(double t, float phase);

private:
    engine::Light* light_ = nullptr;
    float steady_ = 0.0f;
    float phase_ = 0.0f;
};

}  // namespace game
