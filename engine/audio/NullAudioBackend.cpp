/*
 * A silent output that mixes on request and keeps what a test may want to inspect. MixBlock pulls
 * samples from the mixer into a scratch buffer, then updates the frame count, the peak and, if
 * asked, the capture. Voice events go separately through Record into a bounded list, which
 * StartsOf and StopsOf count.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"

namespace engine {

bool NullAudioBackend::Start(AudioMixer& mixer) {
    running_ = true;
    return true;
}

void NullAudioBackend::MixBlock(AudioMixer& mixer, int frames) {
    if (!running_) return;
    // Even a zero-frame block applies the handed-over commands, which lets retired buffers go.
    const size_t n = static_cast<size_t>(std::max(0, frames)) * mixer.format().channels;
    scratch_.resize(n);
    mixer.Render(scratch_.data(), std::max(0, frames));
    framesMixed_ += std::max(0, frames);
    for (float s : scratch_) peak_ = std::max(peak_, std::abs(s));
    if (capture) captured_.insert(captured_.end(), scratch_.begin(), scratch_.end());
}

void NullAudioBackend::Record(const VoiceEvent& e) {
    if (maxEvents == 0) {
        ++dropped_;
        return;
    }
    if (events_.size() >= maxEvents) {
        // Long headless runs keep the newest events; drop the oldest tenth at once.
        size_t drop = std::max<size_t>(1, maxEvents / 10);
        drop = std::min(drop, events_.size());
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(drop));
        dropped_ += drop;
    }
    events_.push_back(e);
}

// Counts only events still held, so dropped or cleared starts are missing from the result.
int NullAudioBackend::StartsOf(std::string_view clip) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const VoiceEvent& e) {
        return e.started && (clip.empty() || e.clip == clip);
    }));
}

int NullAudioBackend::StopsOf(std::string_view clip) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const VoiceEvent& e) {
        return !e.started && (clip.empty() || e.clip == clip);
    }));
}

void NullAudioBackend::ResetOutput() {
    captured_.clear();
    peak_ = 0;
}

}  // namespace engine
