/*
 * Turns queued voice commands into mixed, interleaved float output with an optional shared echo.
 * Commands gather in a private batch, Publish moves them to the locked queue, and Render swaps
 * that queue out and applies it before mixing. Render then splits the request into chunks;
 * MixChunk resamples, filters, ramps and pans each voice, collects the echo sends, and adds the
 * echo last. Voices live in a fixed array where id 0 marks a free slot, and they read sample
 * memory they do not own.
 */
#include "engine/audio/AudioRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/AudioClip.h"

namespace engine {

AudioRenderer::AudioRenderer() {
    batch_.reserve(256);
    queue_.reserve(1024);
    taken_.reserve(1024);
    echoLine_.assign(static_cast<size_t>(std::ceil(kEchoSeconds * kMaxRate)) + 1, 0.0f);
    echoSend_.assign(kChunk, 0.0f);
}

// An empty batch still takes a number. The number is stored under the same lock as the commands,
// so whoever takes the queue gets a matching pair.
uint64_t AudioRenderer::Publish() {
    const uint64_t seq = nextBatch_++;
    std::lock_guard lock(queueMutex_);
    queue_.insert(queue_.end(), batch_.begin(), batch_.end());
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
            // MixChunk reads a sample before it checks for the end, so a voice with no samples
            // must never get a slot.
            if (c.count == 0 || !c.samples) return;
            // Looking up id 0 finds a free slot.
            Voice* v = FindVoice(0);
            if (!v) return;  // the mixer keeps the count within kMaxVoices; this is a backstop
            *v = Voice{};
            v->id = c.voice;
            v->samples = c.samples;
            v->count = c.count;
            v->gain = v->targetGain = c.gain;
            v->pan = v->targetPan = c.pan;
            v->pitch = c.pitch;
            v->cutoff = c.cutoff;
            v->echo = v->targetEcho = c.echo;
            v->loop = c.loop;
            v->paused = c.paused;
            return;
        }
        case Command::Type::Stop:
            if (Voice* v = FindVoice(c.voice)) *v = Voice{};
            return;
        case Command::Type::Set:
            if (Voice* v = FindVoice(c.voice)) {
                // Gain, pan and echo only get new targets here, and MixChunk ramps to them. Pitch,
                // cutoff, loop and pause act from the next chunk.
                v->targetGain = c.gain;
                v->targetPan = c.pan;
                v->pitch = c.pitch;
                v->cutoff = c.cutoff;
                v->targetEcho = c.echo;
                v->loop = c.loop;
                v->paused = c.paused;
            }
            return;
    }
}

void AudioRenderer::PanGains(float pan, float& left, float& right) {
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    // A pan of 0.5 gives left 0.5 and right 1; a pan that is not finite counts as centre.
    left = std::min(1.0f, 1.0f - p);
    right = std::min(1.0f, 1.0f + p);
}

void AudioRenderer::Render(float* out, int frames) {
    if (frames < 0) frames = 0;
    {
        std::unique_lock lock(queueMutex_, std::try_to_lock);
        if (lock.owns_lock()) {
            // taken_ is empty here, so the swap leaves an empty queue with its capacity kept for
            // later batches.
            taken_.swap(queue_);
            const uint64_t upTo = queuedUpTo_;
            lock.unlock();
            for (const Command& c : taken_) Apply(c);
            taken_.clear();
            // Stored only after every Apply, so a reader that sees this number knows the stopped
            // voices have dropped their sample pointers.
            applied_.store(upTo, std::memory_order_release);
        }
    }

    const int channels = std::clamp(format_.channels, 1, 2);
    std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
    int live = 0;
    for (const Voice& v : voices_) live += v.id != 0;
    live_.store(live, std::memory_order_relaxed);
    // Leaving only now means commands are applied and acknowledged even while paused, and the
    // buffer is already silent.
    if (paused_.load(std::memory_order_relaxed) || frames == 0) return;

    for (int done = 0; done < frames;) {
        const int n = std::min(kChunk, frames - done);
        MixChunk(out + static_cast<size_t>(done) * channels, n, channels);
        done += n;
    }

    const float master = master_.load(std::memory_order_relaxed);
    for (size_t i = 0, n = static_cast<size_t>(frames) * channels; i < n; ++i)
        out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
}

namespace {

// The one-pole low-pass's coefficient for a cutoff at an output rate; 1 lets everything through.
float LowPassCoefficient(float cutoff, int rate) {
    // The negated test also catches NaN. At 48000 Hz, cutoffs from 21600 Hz up count as open.
    if (!(cutoff > 0) || cutoff >= 0.45f * static_cast<float>(rate)) return 1.0f;
    return 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoff / static_cast<float>(rate));
}

}  // namespace

void AudioRenderer::MixChunk(float* out, int frames, int channels) {
    const int rate = std::clamp(format_.sampleRate, 1, kMaxRate);
    const double rateRatio = static_cast<double>(AudioClip::kSampleRate) / rate;
    std::fill(echoSend_.begin(), echoSend_.begin() + frames, 0.0f);
    bool sending = false;
    for (Voice& v : voices_) {
        if (v.id == 0 || v.paused) continue;
        // Clip samples advanced per output frame: at an output rate twice the clip's, pitch 1
        // gives 0.5.
        const double step = rateRatio * v.pitch;
        const float g0 = v.gain;
        const float dg = (v.targetGain - v.gain) / static_cast<float>(frames);
        const float e0 = v.echo;
        const float de = (v.targetEcho - v.echo) / static_cast<float>(frames);
        const bool send = e0 > 0 || v.targetEcho > 0;
        sending = sending || send;
        const float a = LowPassCoefficient(v.cutoff, rate);
        // A mono output has no sides: panning applies to stereo only.
        float l0 = 1, r0 = 1, l1 = 1, r1 = 1;
        if (channels == 2) {
            PanGains(v.pan, l0, r0);
            PanGains(v.targetPan, l1, r1);
        }
        const float dl = (l1 - l0) / static_cast<float>(frames), dr = (r1 - r0) / static_cast<float>(frames);
        const double end = static_cast<double>(v.count);
        float y = v.filtered;
        for (int f = 0; f < frames; ++f) {
            // Linear interpolation: position 2.25 takes sample 2 plus a quarter of the way to
            // sample 3. The position stays below count because the end check follows every step.
            const auto i = static_cast<uint32_t>(v.position);
            const float frac = static_cast<float>(v.position - i);
            const float s0 = v.samples[i];
            const float s1 = i + 1 < v.count ? v.samples[i + 1] : (v.loop ? v.samples[0] : 0.0f);
            const float ff = static_cast<float>(f);
            y += a * ((s0 + (s1 - s0) * frac) - y);
            const float s = y * (g0 + dg * ff);
            // The send is taken after gain but before pan, so the echo is mono and fades with the
            // voice.
            if (send) echoSend_[static_cast<size_t>(f)] += s * (e0 + de * ff);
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
                    // This frees the slot and sets id to 0, which the check after the loop relies
                    // on.
                    v = Voice{};
                    break;
                }
                // Keeps the overshoot so the loop stays in time: with 100 samples, 100.5 becomes
                // 0.5.
                v.position = std::fmod(v.position, end);
            }
        }
        if (v.id != 0) {
            v.gain = v.targetGain;
            v.pan = v.targetPan;
            v.echo = v.targetEcho;
            // A non-finite filter state would feed into every later sample, so it restarts from 0.
            v.filtered = std::isfinite(y) ? y : 0.0f;
        }
    }

    // The echo: each frame reads what was sent kEchoSeconds ago, darkened, and feeds it back.
    const size_t delay = std::min(echoLine_.size() - 1, static_cast<size_t>(std::lround(kEchoSeconds * rate)));
    const size_t size = delay + 1;
    // After the last send the repeats ring for a while (kEchoFeedback^40 is far below hearing);
    // then the line is cleared once and left alone until something is sent again.
    if (sending) echoRinging_ = static_cast<int64_t>(size) * 40;
    if (echoRinging_ <= 0) return;
    echoRinging_ -= frames;
    const float damp = LowPassCoefficient(kEchoDamp, rate);
    for (int f = 0; f < frames; ++f) {
        // With one slot more than the delay, the next slot is the oldest: for a delay of 3 and
        // size 4, writing slot 0 reads slot 1, written 3 frames earlier.
        const size_t read = (echoAt_ + 1) % size;
        echoDamped_ += damp * (echoLine_[read] - echoDamped_);
        const float wet = echoDamped_;
        echoLine_[echoAt_] = echoSend_[static_cast<size_t>(f)] + wet * kEchoFeedback;
        echoAt_ = read;
        float* frame = out + static_cast<size_t>(f) * channels;
        for (int c = 0; c < channels; ++c) frame[c] += wet;
    }
    if (echoRinging_ <= 0) {
        std::fill(echoLine_.begin(), echoLine_.end(), 0.0f);
        echoDamped_ = 0;
        echoAt_ = 0;
    }
}

}  // namespace engine
