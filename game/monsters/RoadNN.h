#pragma once
// A road mesh that blinks: shown and hidden for equal spells of 0.3 to 0.4 seconds, the spell
// drawn afresh for every blink, while its object is active.
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"

namespace game {

class RoadNN : public engine::Component {
    SH_COMPONENT(RoadNN)
public:
    /// Shortest and longest spell of one blink, in seconds of game time.
    static constexpr float kMinSpell = 0.3f;
    static constexpr float kMaxSpell = 0.4f;

    /// The renderer that blinks.
    engine::Ref<engine::MeshRenderer> meshRenderer;
    /// The spell of the blink drawn last, in seconds (not data).
    float ranId = 0;

    void Reflect(engine::Reflector& r) override { r("meshRenderer", meshRenderer); }
    /// Refuses a missing meshRenderer.
    std::string CheckFields() const override;
    /// Starts a blinker each time the component becomes active.
    void OnEnable() override;
    /// Stops every running blinker, leaving the renderer as it is.
    void OnDisable() override;

    /// Starts one more blinking routine beside any running one (they interleave).
    void NhapNhayMesh();
    /// Blinks: waits a spell, shows the renderer, waits the same spell, hides it, and again
    /// with a new spell while the object is active.
    engine::Routine IENhapNhay();
};

}  // namespace game
