#pragma once
// NullAudioBackend: output for headless runs and tests. It mixes on the main thread once per
// frame (so the audio side is exercised exactly as a device would), records every voice start
// and end, and can keep the mixed samples and their peak for a test to read.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// Output that records instead of sounding.
class NullAudioBackend : public AudioBackend {
public:
    bool Start(AudioMixer& mixer) override;
    void Stop() override { running_ = false; }
    void MixBlock(AudioMixer& mixer, int frames) override;
    void VoiceStarted(const VoiceEvent& e) override { Record(e); }
    void VoiceStopped(const VoiceEvent& e) override { Record(e); }

    /// Every voice start and end, oldest first (at most maxEvents; older ones are dropped).
    const std::vector<VoiceEvent>& events() const { return events_; }
    /// Events dropped because of maxEvents.
    size_t droppedEvents() const { return dropped_; }
    /// How many events are kept.
    size_t maxEvents = 100000;
    /// Starts of the clip (every clip when empty).
    int StartsOf(std::string_view clip = {}) const;
    /// Ends of the clip (every clip when empty).
    int StopsOf(std::string_view clip = {}) const;
    /// Forgets the events so far.
    void ClearEvents() { events_.clear(); }

    /// While on, the mixed output is appended to captured().
    bool capture = false;
    /// Interleaved frames mixed while capture was on.
    const std::vector<float>& captured() const { return captured_; }
    /// The largest absolute sample mixed since the last ResetOutput.
    float peak() const { return peak_; }
    /// Forgets the captured samples and the peak.
    void ResetOutput();
    /// Frames mixed since start.
    int64_t framesMixed() const { return framesMixed_; }

private:
    void Record(const VoiceEvent& e);

    std::vector<VoiceEvent> events_;
    std::vector<float> captured_;
    std::vector<float> scratch_;
    size_t dropped_ = 0;
    int64_t framesMixed_ = 0;
    float peak_ = 0;
    bool running_ = false;
};

}  // namespace engine
