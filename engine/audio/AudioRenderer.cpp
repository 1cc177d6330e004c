/*
 * Turns queued voice commands into mixed, interleaved float samples. Publish moves the main
 * thread's batch into the shared queue; Render swaps that queue out, applies it to the voice slots
 * and then adds the voices that are not paused into the output. Commands are applied before the
 * pause check, so a Stop still takes effect, and its batch number is still published, while output
 * is paused.
 */
#include "engine/audio/AudioRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

AudioRenderer::AudioRenderer() {
    batch_.reserve(256);
    // Render swaps queue_ and taken_, so both get the same capacity; either one may be the vector
    // Publish appends to next.
    queue_.reserve(1024);
    taken_.reserve(1024);
}

uint64_t AudioRenderer::Publish() {
    const uint64_t seq = nextBatch_++;
    std::lock_guard lock(queueMutex_);
    queue_.insert(queue_.end(), batch_.begin(), batch_.end());
    // If Render missed earlier batches, they are still in queue_ ahead of this one, so the newest
    // number covers them all.
    queuedUpTo_ = seq;
    batch_.clear();
    return seq;
}

AudioRenderer::Voice* AudioRenderer::FindVoice(uint32_t id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void AudioRenderer::Apply(const Command& c) {
    switch (c.type) {
        case Command::Type::Start: {
            if (c.count == 0 || !c.samples) return;
            // Id 0 marks a free slot, so this search finds room for the new voice.
            Voice* v = FindVoice(0);
            if (!v) return;  // the mixer keeps the count within kMaxVoices; this is a backstop
            *v = Voice{c.voice, c.samples, c.count, 0.0, c.gain, c.gain, c.pan, c.pan, c.pitch, c.loop, c.paused};
            return;
        }
        case Command::Type::Stop:
            if (Voice* v = FindVoice(c.voice)) *v = Voice{};
            return;
        case Command::Type::Set:
            if (Voice* v = FindVoice(c.voice)) {
                v->targetGain = c.gain;
                v->targetPan = c.pan;
                v->pitch = c.pitch;
                v->loop = c.loop;
                v->paused = c.paused;
            }
            return;
    }
}

void AudioRenderer::PanGains(float pan, float& left, float& right) {
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    left = std::min(1.0f, 1.0f - p);
    right = std::min(1.0f, 1.0f + p);
}

void AudioRenderer::Render(float* out, int frames) {
    if (frames < 0) frames = 0;
    {
        std::unique_lock lock(queueMutex_, std::try_to_lock);
        if (lock.owns_lock()) {
            // taken_ was cleared after the last use, so the swap leaves an empty queue with its
            // storage kept for Publish.
            taken_.swap(queue_);
            const uint64_t upTo = queuedUpTo_;
            lock.unlock();
            for (const Command& c : taken_) Apply(c);
            taken_.clear();
            // Stored only after every command has run; the release pairs with the acquire in
            // appliedBatch, so a main thread that sees this number also knows its Stops are done.
            applied_.store(upTo, std::memory_order_release);
        }
    }

    const int channels = std::clamp(format_.channels, 1, 2);
    std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
    int live = 0;
    for (const Voice& v : voices_) live += v.id != 0;
    live_.store(live, std::memory_order_relaxed);
    if (paused_.load(std::memory_order_relaxed) || frames == 0) return;

    const double rateRatio = static_cast<double>(AudioClip::kSampleRate) / std::max(1, format_.sampleRate);
    for (Voice& v : voices_) {
        if (v.id == 0 || v.paused) continue;
        const double step = rateRatio * v.pitch;
        const float g0 = v.gain;
        // Gain going from 0 to 1 over 4 frames uses 0, 0.25, 0.5, 0.75; the target itself is set
        // after the loop and starts the next block.
        const float dg = (v.targetGain - v.gain) / static_cast<float>(frames);
        // A mono output has no sides: panning applies to stereo only.
        float l0 = 1, r0 = 1, l1 = 1, r1 = 1;
        if (channels == 2) {
            PanGains(v.pan, l0, r0);
            PanGains(v.targetPan, l1, r1);
        }
        const float dl = (l1 - l0) / static_cast<float>(frames), dr = (r1 - r0) / static_cast<float>(frames);
        const double end = static_cast<double>(v.count);
        for (int f = 0; f < frames; ++f) {
            const auto i = static_cast<uint32_t>(v.position);
            const float frac = static_cast<float>(v.position - i);
            const float s0 = v.samples[i];
            // The last sample has no successor: a loop blends into its first sample, a one-time
            // voice into silence.
            const float s1 = i + 1 < v.count ? v.samples[i + 1] : (v.loop ? v.samples[0] : 0.0f);
            const float ff = static_cast<float>(f);
            const float s = (s0 + (s1 - s0) * frac) * (g0 + dg * ff);
            float* frame = out + static_cast<size_t>(f) * channels;
            if (channels == 2) {
                frame[0] += s * (l0 + dl * ff);
                frame[1] += s * (r0 + dr * ff);
            } else {
                frame[0] += s;
            }
            v.position += step;
            if (v.position >= end) {
                if (!v.loop) {
                    v = Voice{};
                    break;
                }
                // With 100 samples, position 101.5 wraps to 1.5; keeping the fraction avoids a
                // timing slip at each loop, and fmod also copes with a step longer than the clip.
                v.position = std::fmod(v.position, end);
            }
        }
        if (v.id != 0) {
            v.gain = v.targetGain;
            v.pan = v.targetPan;
        }
    }

    const float master = master_.load(std::memory_order_relaxed);
    for (size_t i = 0, n = static_cast<size_t>(frames) * channels; i < n; ++i)
        out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
}

}  // namespace engine
