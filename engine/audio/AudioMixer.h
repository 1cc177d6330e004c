#pragma once
// AudioMixer: the world's sound service. It owns every voice (one playing clip of a source) on
// the main thread, where its state is the truth that sources report (isPlaying, time), and
// mirrors it to the AudioRenderer that a device pulls from its own thread.
//
// Clocks: voices advance by real time, not game time: a time scale of 0 (the game hidden
// behind an overlay) leaves sound playing, as the pause popup, which does not touch the time
// scale, does too. While the application is paused (sent to the background, or an ad over it)
// or SetPaused(true), every voice holds its place and the output is silent.
//
// One frame: at the start of the input phase voices advance by the frame's real time and
// non-looping ones that reached their length end; sources start and stop voices during the
// frame; at the end of the render phase the voices' volume, pitch, loop and pause are sent to
// the audio side, the frame's commands are handed over, and the backend mixes if it has no
// thread of its own. A voice started in a frame thus reads time() 0 in that frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioRenderer.h"
#include "engine/scene/Handle.h"
#include "engine/scene/World.h"

namespace engine {

class AudioClip;
class AudioSource;

/// How a placed source sounds from the listener.
struct SpatialMix {
    float gain = 1;    // multiplies the source's volume
    float pan = 0;     // -1 left .. 1 right
    float cutoff = 0;  // low-pass in Hz; 0 = open
    float echo = 0;    // share sent into the echo
};

/// The world's voices and their hand-over to the audio output.
class AudioMixer : public WorldService {
public:
    /// Most voices at once; a new voice beyond it ends the oldest one-shot (else the oldest voice).
    static constexpr int kMaxVoices = AudioRenderer::kMaxVoices;
    /// Pitch is held within these bounds.
    static constexpr float kMinPitch = 0.1f;
    static constexpr float kMaxPitch = 3.0f;

    /// The furthest a placed sound pans: the far ear still hears a little, as a real one does.
    static constexpr float kMaxPan = 0.8f;
    /// A placed sound at its maxDistance keeps only what is below this (air and rooms take the top).
    static constexpr float kFarCutoff = 2500.0f;
    /// Below this a placed sound is not filtered at all.
    static constexpr float kOpenCutoff = 16000.0f;
    /// A sound behind a wall (AudioSource::occlusion 1): muffled to this, softer, and heard
    /// mostly as the hall's echo.
    static constexpr float kOccludedCutoff = 500.0f;
    static constexpr float kOccludedGain = 0.55f;
    static constexpr float kOccludedEcho = 0.6f;

    /// Distance and side of a source heard by a listener at (position, rotation); a blend of 0
    /// gives {1, 0, open}. See AudioSource for the rolloff; the low-pass closes from kOpenCutoff at
    /// minDistance to kFarCutoff at maxDistance, evenly in octaves.
    static SpatialMix Spatialize(const glm::vec3& source, const glm::vec3& listener, const glm::quat& listenerRotation,
                                 float spatialBlend, float minDistance, float maxDistance);
    /// The mix through a wall: occlusion 0 leaves it, 1 muffles it to kOccludedCutoff, lowers it
    /// by kOccludedGain and sends kOccludedEcho of it into the echo (values between blend).
    static SpatialMix Occlude(SpatialMix m, float occlusion);

    /// Starts with a NullAudioBackend; the application installs a device backend.
    explicit AudioMixer(World& world);
    ~AudioMixer() override;

    /// Stops the current backend and starts this one; returns it, or nullptr when it could not
    /// start (a null backend then takes its place, with a log line).
    template <class B>
    B* SetBackend(std::unique_ptr<B> backend) {
        B* ref = backend.get();
        return InstallBackend(std::move(backend)) ? ref : nullptr;
    }
    AudioBackend& backend() const { return *backend_; }

    /// The output format the audio side mixes to.
    const AudioFormat& format() const { return renderer_.format(); }
    /// For a backend's Start, before its device pulls: the format it actually got.
    void SetOutputFormat(const AudioFormat& f);
    /// Mixes `frames` interleaved frames into out: the device callback's entry, safe on the
    /// audio thread (never blocks, never allocates).
    void Render(float* out, int frames) { renderer_.Render(out, frames); }

    /// Holds every voice and silences the output while on (besides the application pause).
    void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_ || world_.applicationPaused(); }
    /// Scales everything, 0..1.
    void SetMasterVolume(float v);
    float masterVolume() const { return master_; }

    // --- voices, used by AudioSource ---
    /// Starts a voice of the clip on the source; returns its id (0 when the clip is empty).
    uint32_t StartVoice(AudioSource& source, const std::shared_ptr<AudioClip>& clip, bool oneShot, float volumeScale);
    /// Ends the source's voices (only its Play voice when oneShotsToo is false).
    void StopVoices(Handle source, VoiceEnd reason, bool oneShotsToo = true);
    /// Pauses or resumes every voice of the source.
    void PauseVoices(Handle source, bool pause);
    /// True while the source has a voice that is not paused.
    bool IsPlaying(Handle source) const;
    /// Seconds into the clip of the source's Play voice (0 when none).
    double PlayTime(Handle source) const;
    /// The source's voices, paused ones included.
    int VoiceCount(Handle source) const;
    /// Every voice.
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    /// The audio side, for tests.
    const AudioRenderer& renderer() const { return renderer_; }

private:
    struct Voice {
        uint32_t id = 0;
        Handle source;
        std::shared_ptr<AudioClip> clip;
        std::shared_ptr<const std::vector<float>> samples;
        std::string path;
        double length = 0;    // seconds
        double position = 0;  // seconds into the clip
        float volumeScale = 1;
        bool oneShot = false;
        bool paused = false;
        // what the audio side was last told
        float sentGain = -1, sentPitch = -1, sentPan = 0, sentCutoff = 0, sentEcho = 0;
        bool sentLoop = false, sentPaused = false;
    };

    // Where the sound is heard from: the main camera, when there is one.
    struct Listener {
        bool present = false;
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
    };

    bool InstallBackend(std::unique_ptr<AudioBackend> backend);
    void Advance();
    void Flush();
    void End(size_t index, VoiceEnd reason);
    /// The listener now (found once per batch of voices, not per voice).
    Listener FindListener() const;
    /// The gain and pan a voice of the source should have now (volume, mute, scale, position).
    SpatialMix MixOf(const AudioSource& source, float volumeScale, const Listener& listener) const;
    VoiceEvent EventOf(const Voice& v, bool started, VoiceEnd reason) const;
    AudioSource* SourceOf(const Voice& v) const;

    World& world_;
    AudioRenderer renderer_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    // Sample buffers of ended voices, kept until the audio side applied the batch that stops them.
    struct Retired {
        uint64_t batch;
        std::shared_ptr<const std::vector<float>> samples;
    };
    std::vector<std::shared_ptr<const std::vector<float>>> retiring_;
    std::vector<Retired> retired_;
    uint32_t nextVoice_ = 1;
    double lastRealtime_ = 0;
    double frameSeconds_ = 0;
    double frameCarry_ = 0;
    float master_ = 1;
    bool paused_ = false;
    int advanceHook_ = 0;
    int flushHook_ = 0;
};

}  // namespace engine
