#pragma once
// AudioRenderer: the audio-thread half of the mixer. It holds voices as raw sample pointers and
// play heads and mixes them; the main thread changes them only through commands.
//
// Hand-over: the main thread queues commands into its own batch and, once per frame, appends
// the batch to a shared queue under a mutex held for an append. Render takes the shared queue
// with try_lock and a vector swap (no allocation, no waiting); if the main thread holds the
// lock at that instant the commands wait for the next callback. Every batch has a sequence
// number and Render publishes the newest one it applied, so the main thread knows when no
// voice can still read a sample buffer and only then lets it go: the audio thread never frees
// memory, never allocates and never blocks.
//
// Colour: each voice has a one-pole low-pass (distance and walls darken a sound) and a send into
// one shared echo (a feedback delay with a dark repeat): a sound heard round a corner comes back
// from the hall. Both buffers are fixed at construction; Render mixes in chunks that fit them.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// Mixes the voices the main thread described, on whichever thread pulls.
class AudioRenderer {
public:
    /// Voices the audio side can hold; the mixer never asks for more.
    static constexpr int kMaxVoices = 64;
    /// The echo's delay and how much of each repeat comes back; its repeats lose their top.
    static constexpr float kEchoSeconds = 0.23f;
    static constexpr float kEchoFeedback = 0.45f;
    static constexpr float kEchoDamp = 1800.0f;  // Hz
    /// The highest output rate the echo's line is sized for (SetOutputFormat clamps to it).
    static constexpr int kMaxRate = 192000;
    /// Frames mixed per pass: the echo's send buffer holds one chunk.
    static constexpr int kChunk = 1024;

    /// One change to the audio side's voices.
    struct Command {
        enum class Type : uint8_t { Start, Stop, Set };
        Type type = Type::Set;
        uint32_t voice = 0;
        const float* samples = nullptr;  // Start: kept alive by the main thread until retired
        uint32_t count = 0;
        float gain = 0;    // volume after mute, source volume and one-shot scale
        float pitch = 1;   // playback rate (1 = the clip's own rate)
        float pan = 0;     // -1 left .. 1 right; 0 both channels at full gain
        float cutoff = 0;  // low-pass in Hz; 0 = open
        float echo = 0;    // share of the voice sent into the echo, 0..1
        bool loop = false;
        bool paused = false;
    };

    AudioRenderer();

    // --- main thread ---
    /// Queues a command into the current batch.
    void Push(const Command& c) { batch_.push_back(c); }
    /// Hands the current batch to the audio side; returns its sequence number.
    uint64_t Publish();
    /// The newest batch the audio side has applied.
    uint64_t appliedBatch() const { return applied_.load(std::memory_order_acquire); }
    /// Only while nothing calls Render (before a device starts pulling).
    void SetFormat(const AudioFormat& f) { format_ = f; }
    const AudioFormat& format() const { return format_; }
    /// Silences the output and holds every play head while on.
    void SetPaused(bool paused) { paused_.store(paused, std::memory_order_relaxed); }
    /// Scales the whole output.
    void SetMasterVolume(float v) { master_.store(v, std::memory_order_relaxed); }

    /// The left and right gains of a pan (-1..1): the centre keeps both at 1, a side lowers the
    /// other channel only, so a flat sound mixes exactly as before panning existed.
    static void PanGains(float pan, float& left, float& right);

    // --- audio thread (or the main thread when no device thread exists) ---
    /// Applies the queued commands and mixes `frames` interleaved frames into out (overwritten).
    void Render(float* out, int frames);
    /// Voices currently held by the audio side; for tests.
    int liveVoices() const { return live_.load(std::memory_order_relaxed); }

private:
    struct Voice {
        uint32_t id = 0;  // 0: free slot
        const float* samples = nullptr;
        uint32_t count = 0;
        double position = 0;  // in clip samples
        float gain = 0;       // the gain reached at the end of the last block
        float targetGain = 0; // ramped towards within one block, so a change never clicks
        float pan = 0;        // likewise ramped towards targetPan
        float targetPan = 0;
        float pitch = 1;
        float cutoff = 0;     // Hz, 0 = open
        float filtered = 0;   // the low-pass's state
        float echo = 0;       // the send reached at the end of the last chunk
        float targetEcho = 0;
        bool loop = false;
        bool paused = false;
    };

    void MixChunk(float* out, int frames, int channels);
    void Apply(const Command& c);
    Voice* FindVoice(uint32_t id);

    // main thread only
    std::vector<Command> batch_;
    uint64_t nextBatch_ = 1;
    AudioFormat format_;

    // shared, under queueMutex_
    std::mutex queueMutex_;
    std::vector<Command> queue_;
    uint64_t queuedUpTo_ = 0;

    // audio thread only
    std::vector<Command> taken_;
    std::array<Voice, kMaxVoices> voices_{};
    std::vector<float> echoLine_;   // mono, fixed length (kEchoSeconds at kMaxRate)
    std::vector<float> echoSend_;   // one chunk of what the voices send
    size_t echoAt_ = 0;
    float echoDamped_ = 0;
    int64_t echoRinging_ = 0;  // frames the repeats may still be heard

    std::atomic<uint64_t> applied_{0};
    std::atomic<bool> paused_{false};
    std::atomic<float> master_{1.0f};
    std::atomic<int> live_{0};
};

}  // namespace engine
