#pragma once
// SdlAudioBackend: the mixer's output on the SDL audio device. Open() claims the device (paused)
// before the backend is handed to the mixer, so a machine without sound is found out with one
// log line and the null backend simply stays; Start then tells the mixer the device's rate and
// channels and lets the device pull. The device's own thread calls AudioMixer::Render, which
// never blocks or allocates.
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// Sound through SDL's audio device (float samples, 1 or 2 channels).
class SdlAudioBackend final : public AudioBackend {
public:
    /// Samples per channel of one device callback (about 21 ms at 48 kHz).
    static constexpr int kBufferFrames = 1024;

    SdlAudioBackend() = default;
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    /// Initialises SDL audio and opens the default output device, paused; false with the reason
    /// in `error` when there is none (no sound card, no server, a dummy machine).
    bool Open(std::string& error);
    /// True once Open succeeded.
    bool isOpen() const { return device_ != 0; }
    /// The device's actual format (valid once open).
    const AudioFormat& deviceFormat() const { return format_; }
    /// The driver SDL picked ("pulseaudio", "alsa", "dummy", ...), empty before Open.
    const std::string& driver() const { return driver_; }

    /// Sets the mixer's format to the device's and unpauses the device; false when not open.
    bool Start(AudioMixer& mixer) override;
    /// Pauses the device; SDL holds the device lock while pausing, so no callback runs after.
    void Stop() override;

    /// Frames the device has pulled so far (any thread).
    int64_t framesPulled() const { return pulled_.load(std::memory_order_relaxed); }

private:
    static void Callback(void* self, uint8_t* stream, int len);

    uint32_t device_ = 0;
    bool subsystem_ = false;
    AudioFormat format_;
    std::string driver_;
    std::atomic<AudioMixer*> mixer_{nullptr};
    std::atomic<int64_t> pulled_{0};
};

}  // namespace engine
