#pragma once
// Muffles a placed sound when a wall stands between it and the listener: every few frames one
// ray goes from the listener (the main camera) to the source through the physics world, and the
// source's `occlusion` moves towards 1 (blocked) or 0 (clear) over `fadeTime`, so the mixer
// closes its low-pass and sends it into the hall's echo. The checks of different sources fall on
// different frames, and nothing is allocated per frame.
#include "engine/audio/AudioSource.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Component.h"

namespace game {

class SoundOcclusion : public engine::Component {
    SH_COMPONENT(SoundOcclusion)
public:
    /// The source to muffle; absent = the audio source on this object.
    engine::Ref<engine::AudioSource> source;
    /// Frames between two rays (1 = every frame).
    int32_t checkEvery = 4;
    /// Seconds (real time) from clear to fully muffled.
    float fadeTime = 0.3f;
    /// What stops sound: colliders on these layers (triggers never do).
    engine::LayerMask blockers;

    void Reflect(engine::Reflector& r) override {
        r("source", source)("checkEvery", checkEvery)("fadeTime", fadeTime)("blockers", blockers);
    }
    std::string CheckFields() const override;
    void OnEnable() override;
    void Update() override;

    /// True when the last ray met a wall before the source.
    bool blocked() const { return blocked_; }
    /// True once a ray was cast since the object became active (before that, blocked() means nothing).
    bool checked() const { return checked_; }
    /// Casts the ray now (Update does it every checkEvery frames).
    void Check();

private:
    engine::AudioSource* Source() const;
    int64_t frame_ = 0;
    bool blocked_ = false;
    bool checked_ = false;
};

}  // namespace game
