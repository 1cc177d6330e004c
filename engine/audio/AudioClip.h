#pragma once
// AudioClip: a mono sound synthesised from a short recipe when it loads, so content carries no
// binary sound files. A recipe is a few layers (a tone or a noise, each with its own envelope,
// start delay and length) summed, scaled by the clip's gain and clamped to [-1, 1].
//
//     { "kind": "AudioClip", "name": "ButtonClick", "duration": 0.08, "gain": 0.7,
//       "layers": [ { "wave": "Square", "frequency": 1800, "sweepTo": 900,
//                     "envelope": { "attack": 0.001, "decay": 0.05, "sustain": 0, "release": 0.02 } } ] }
//
// A clip with a `voice` is a spoken line: the build speaks it (tools/voices) into
// <voice folder>/<name>.wav, and the clip takes those samples when the file is there. Without
// the file (no speech synthesiser at build time) the recipe plays, and one plain log line says so.
//
// A clip with a `file` ("sounds/DoorOpen.ogg", inside the built assets) is a recorded sound
// converted at build time (tools/sounds): the clip decodes it when it loads, and the recipe stays
// as the stand-in for a build made without the converters' packages.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/scene/Enum.h"
#include "engine/scene/Reflect.h"

namespace engine {

/// A mono clip synthesised from its recipe fields when it loads.
class AudioClip : public Asset {
public:
    /// The kind content recipes name.
    static constexpr const char* Kind = "AudioClip";
    const char* kind() const override { return Kind; }

    /// Samples per second of every clip (mono); the mixer resamples to the device rate.
    static constexpr int kSampleRate = 22050;
    /// Recipe limits: OnLoaded refuses anything outside them.
    static constexpr float kMinDuration = 0.01f;
    static constexpr float kMaxDuration = 60.0f;
    static constexpr float kMinFrequency = 20.0f;
    static constexpr float kMaxFrequency = 10000.0f;
    static constexpr int kMaxLayers = 16;

    /// The shape of a layer: four tones and two noises (brown is white noise integrated, darker).
    SH_NESTED_ENUM(Wave, Sine, Square, Saw, Triangle, WhiteNoise, BrownNoise)

    /// Attack from 0 to 1, decay to the sustain level, hold, release to 0 at the layer's end.
    struct Envelope {
        float attack = 0.005f;
        float decay = 0.0f;
        float sustain = 1.0f;
        float release = 0.005f;
        void Reflect(Reflector& r) { r("attack", attack)("decay", decay)("sustain", sustain)("release", release); }
        /// The level at t seconds into a span whose last sample is at `last` seconds.
        float LevelAt(float t, float last) const;
    };

    /// One voice of the recipe.
    struct Layer {
        Wave wave = Wave::Sine;
        float frequency = 440.0f;  // Hz, tones only
        float sweepTo = 0.0f;      // Hz reached at the layer's end (exponential glide); 0 = none
        float gain = 1.0f;         // 0..1
        float delay = 0.0f;        // seconds from the clip's start
        float length = 0.0f;       // seconds; 0 = to the clip's end
        float cutoff = 0.0f;       // one-pole low-pass in Hz; 0 = unfiltered
        int32_t seed = 1;          // noise sequence
        Envelope envelope;
        void Reflect(Reflector& r) {
            r("wave", wave)("frequency", frequency)("sweepTo", sweepTo)("gain", gain)("delay", delay)(
                "length", length)("cutoff", cutoff)("seed", seed)("envelope", envelope);
        }
    };

    /// How a spoken clip is made at build time; the clip reads only `line` (empty = not spoken).
    SH_NESTED_ENUM(VoiceFilter, None, Radio)
    struct Voice {
        std::string line;         // the text-table key of the words
        std::string speaker = "en";  // the synthesiser's voice name
        int32_t speed = 150;      // words per minute
        int32_t pitch = 45;       // 0..99
        VoiceFilter filter = VoiceFilter::None;  // Radio: a loudspeaker's band, drive and echo
        void Reflect(Reflector& r) {
            r("line", line)("speaker", speaker)("speed", speed)("pitch", pitch)("filter", filter);
        }
    };

    // Recipe fields (refused by OnLoaded outside the limits above).
    float duration = 1.0f;  // seconds
    float gain = 1.0f;      // 0..1, applied to the sum of the layers
    std::vector<Layer> layers;
    Voice voice;
    /// An Ogg Vorbis file inside the built assets that takes the recipe's place; empty = none.
    std::string file;

    void Reflect(Reflector& r) override {
        r("duration", duration)("gain", gain)("layers", layers)("voice", voice)("file", file);
    }
    /// Where spoken clips are looked for: $SHIVERHALL_VOICE_DIR, else the build's voice folder.
    static std::filesystem::path VoiceDir();
    /// True when the samples came from the spoken file rather than the recipe.
    bool spoken() const { return spoken_; }
    /// True when the samples came from the built `file` rather than the recipe.
    bool recorded() const { return recorded_; }
    /// Checks the recipe and synthesises the samples; on a bad recipe returns why and leaves the
    /// clip empty (length 0, which plays as nothing).
    std::string OnLoaded() override;

    /// The samples (mono, kSampleRate); empty until a recipe loaded.
    const std::vector<float>& samples() const { return *samples_; }
    /// The same buffer, shared: the mixer keeps it alive while a voice reads it.
    std::shared_ptr<const std::vector<float>> sampleBuffer() const { return samples_; }
    int sampleCount() const { return static_cast<int>(samples_->size()); }
    /// Length in seconds.
    float length() const { return static_cast<float>(samples_->size()) / kSampleRate; }

private:
    std::string CheckRecipe() const;
    bool LoadSpoken();
    bool LoadRecorded();
    bool spoken_ = false;
    bool recorded_ = false;
    std::shared_ptr<const std::vector<float>> samples_ = std::make_shared<const std::vector<float>>();
};

}  // namespace engine
