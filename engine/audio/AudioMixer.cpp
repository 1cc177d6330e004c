/*
 * Keeps the main thread's record of one world's playing voices and turns changes to it into
 * commands for the renderer. Early in each frame Advance moves the play heads by real time and
 * ends finished voices; at the end Flush recomputes each voice's mix, queues what changed,
 * publishes the batch and lets the backend mix. Starting and ending a voice queue commands for
 * that same batch. The renderer gets raw sample pointers, so an ended voice's buffer passes
 * through retiring_ and retired_ until the renderer reports its batch applied.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/Debug.h"
#include "engine/scene/ListenerPose.h"

namespace engine {

AudioMixer::AudioMixer(World& world) : world_(world), backend_(std::make_unique<NullAudioBackend>()) {
    voices_.reserve(kMaxVoices);
    // Starting from the current time keeps the first Advance from counting the time before the
    // mixer existed.
    lastRealtime_ = world_.time.realtimeSinceStartup;
    // A null backend runs from the start and replaces any that fails, so backend_ is never null
    // between calls and its users need no check.
    backend_->Start(*this);
    // First in the frame, so sources see this frame's play heads; last, after everything that
    // could start or stop a voice.
    advanceHook_ = world_.AddPhaseHook(FramePhase::Input, [this](float) { Advance(); }, INT_MIN);
    flushHook_ = world_.AddPhaseHook(FramePhase::Render, [this](float) { Flush(); }, INT_MAX);
}

AudioMixer::~AudioMixer() {
    // The hooks capture this, so they go first. Voices end while the backend still exists, so it
    // hears of each one.
    world_.RemovePhaseHook(advanceHook_);
    world_.RemovePhaseHook(flushHook_);
    while (!voices_.empty()) End(voices_.size() - 1, VoiceEnd::Shutdown);
    // No Render runs once Stop returns, so the buffers may go with the mixer.
    backend_->Stop();
}

// The old output is stopped before the new one starts, so two never pull from the mixer at once.
// False means either a null argument, which leaves the current output running, or a failed start,
// which leaves the null backend. Playing voices are kept in each case.
bool AudioMixer::InstallBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return false;
    backend_->Stop();
    backend_ = std::move(backend);
    if (backend_->Start(*this)) return true;
    Debug::LogError("audio output could not start; sound is silent");
    backend_ = std::make_unique<NullAudioBackend>();
    backend_->Start(*this);
    return false;
}

void AudioMixer::SetOutputFormat(const AudioFormat& f) {
    AudioFormat checked;
    checked.sampleRate = std::clamp(f.sampleRate, 8000, 192000);
    checked.channels = std::clamp(f.channels, 1, 2);
    renderer_.SetFormat(checked);
}

// NaN is tested for separately because std::clamp would let it through.
void AudioMixer::SetMasterVolume(float v) { master_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Distance gain is minDistance over distance, then eased in by the blend. With minDistance 2,
// maxDistance 20 and a source 8 away, rolloff is 0.25; at blend 0.5 the gain is 0.625.
SpatialMix AudioMixer::Spatialize(const glm::vec3& source, const glm::vec3& listener, const glm::quat& listenerRotation,
                                  float spatialBlend, float minDistance, float maxDistance) {
    SpatialMix m;
    const float blend = std::isfinite(spatialBlend) ? std::clamp(spatialBlend, 0.0f, 1.0f) : 0.0f;
    if (blend == 0) return m;
    const float minD = std::isfinite(minDistance) && minDistance > 0 ? minDistance : 1.0f;
    // Raising maxD to at least minD keeps the range from being inverted; when the two are equal
    // the cutoff step below skips its division.
    const float maxD = std::isfinite(maxDistance) ? std::max(maxDistance, minD) : minD;
    const glm::vec3 offset = source - listener;
    const float d = glm::length(offset);
    if (!std::isfinite(d)) return m;
    // The distance is capped at maxD, so gain stops falling there and does not reach zero: 2 and
    // 20 level out at 0.1.
    const float rolloff = d <= minD ? 1.0f : minD / std::min(d, maxD);
    m.gain = 1.0f + (rolloff - 1.0f) * blend;
    // Octaves are how the ear hears a filter close, so the cutoff falls evenly in them.
    const float far = maxD > minD ? std::clamp((d - minD) / (maxD - minD), 0.0f, 1.0f) * blend : 0.0f;
    if (far > 0) m.cutoff = kOpenCutoff * std::pow(kFarCutoff / kOpenCutoff, far);
    // Left-handed, +X right: the side is the offset along the listener's right.
    if (d > 1e-4f) {
        // Straight to the listener's right the dot product is 1 and the pan full; straight ahead
        // or behind it is 0. Sources almost at the listener are skipped, having no usable
        // direction.
        const glm::vec3 right = listenerRotation * glm::vec3(1, 0, 0);
        m.pan = std::clamp(glm::dot(offset / d, right), -1.0f, 1.0f) * kMaxPan * blend;
    }
    return m;
}

SpatialMix AudioMixer::Occlude(SpatialMix m, float occlusion) {
    const float o = std::isfinite(occlusion) ? std::clamp(occlusion, 0.0f, 1.0f) : 0.0f;
    if (o == 0) return m;
    // A cutoff of 0 stands for no filter, so the slide starts from the open value.
    const float open = m.cutoff > 0 ? m.cutoff : kOpenCutoff;
    // Where distance has already closed the filter further, shut equals open and the cutoff stays
    // put, so occlusion cannot brighten a sound.
    const float shut = std::min(open, kOccludedCutoff);
    m.cutoff = open * std::pow(shut / open, o);
    m.gain *= 1.0f + (kOccludedGain - 1.0f) * o;
    m.echo = std::max(m.echo, kOccludedEcho * o);
    return m;
}

AudioMixer::Listener AudioMixer::FindListener() const {
    Listener l;
    if (const ListenerPose* ears = world_.FindService<ListenerPose>()) {
        const ListenerPose::Pose p = ears->Current();
        l.present = p.present;
        l.position = p.position;
        l.rotation = p.rotation;
    }
    return l;
}

// StartVoice and Flush both use this, so a voice that has not changed since its start compares
// equal in Flush. Mute only zeroes the gain; the voice keeps advancing.
SpatialMix AudioMixer::MixOf(const AudioSource& source, float volumeScale, const Listener& listener) const {
    SpatialMix m;
    if (source.spatialBlend > 0 && listener.present)
        m = Occlude(Spatialize(source.gameObject()->transform.position(), listener.position, listener.rotation,
                               source.spatialBlend, source.minDistance, source.maxDistance),
                    source.occlusion);
    // Without a listener a placed sound plays flat.
    float gain = source.mute ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f) * volumeScale * m.gain;
    // Catches a NaN volume or scale, which the clamp passes on.
    if (!std::isfinite(gain)) gain = 0;
    m.gain = gain;
    return m;
}

AudioSource* AudioMixer::SourceOf(const Voice& v) const {
    return dynamic_cast<AudioSource*>(world_.ResolveComponent(v.source));
}

// Path and clip come from the voice's own copies, so an end can be reported after its source is
// gone.
VoiceEvent AudioMixer::EventOf(const Voice& v, bool started, VoiceEnd reason) const {
    VoiceEvent e;
    e.started = started;
    e.voice = v.id;
    e.time = world_.time.time;
    e.realtime = world_.time.realtimeSinceStartup;
    e.source = v.path;
    e.clip = v.clip ? v.clip->name : std::string();
    e.oneShot = v.oneShot;
    e.reason = reason;
    return e;
}

uint32_t AudioMixer::StartVoice(AudioSource& source, const std::shared_ptr<AudioClip>& clip, bool oneShot,
                                float volumeScale) {
    // Refusing empty clips also keeps zero lengths out of the fmod in Advance.
    if (!clip || clip->sampleCount() == 0) return 0;
    if (voices_.size() >= static_cast<size_t>(kMaxVoices)) {
        // Voices stay in starting order, so this finds the oldest one-shot. With none, the oldest
        // voice of any kind gives way.
        auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.oneShot; });
        End(victim == voices_.end() ? 0 : static_cast<size_t>(victim - voices_.begin()), VoiceEnd::Stolen);
    }
    Voice v;
    v.id = nextVoice_++;
    if (nextVoice_ == 0) nextVoice_ = 1;  // 0 means "no voice"
    v.source = source.handle();
    v.clip = clip;
    v.samples = clip->sampleBuffer();
    v.path = source.gameObject()->path();
    v.length = clip->length();
    v.oneShot = oneShot;
    v.volumeScale = volumeScale;
    const SpatialMix mix = MixOf(source, volumeScale, FindListener());
    // Remembers what the Start command carries, so Flush sends a Set only once something differs.
    v.sentGain = mix.gain;
    v.sentPan = mix.pan;
    v.sentCutoff = mix.cutoff;
    v.sentEcho = mix.echo;
    v.sentPitch = std::isfinite(source.pitch) ? std::clamp(source.pitch, kMinPitch, kMaxPitch) : 1.0f;
    v.sentLoop = !oneShot && source.loop;

    AudioRenderer::Command c;
    c.type = AudioRenderer::Command::Type::Start;
    c.voice = v.id;
    // The command holds a bare pointer; v.samples is what keeps the buffer alive while the voice
    // plays.
    c.samples = v.samples->data();
    c.count = static_cast<uint32_t>(v.samples->size());
    c.gain = v.sentGain;
    c.pitch = v.sentPitch;
    c.pan = v.sentPan;
    c.cutoff = v.sentCutoff;
    c.echo = v.sentEcho;
    c.loop = v.sentLoop;
    renderer_.Push(c);

    voices_.push_back(std::move(v));
    backend_->VoiceStarted(EventOf(voices_.back(), true, VoiceEnd::Ended));
    return voices_.back().id;
}

void AudioMixer::End(size_t index, VoiceEnd reason) {
    // Moved out before the erase because the event and the buffer hand-over below still need it.
    Voice v = std::move(voices_[index]);
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
    AudioRenderer::Command c;
    c.type = AudioRenderer::Command::Type::Stop;
    c.voice = v.id;
    renderer_.Push(c);
    // The renderer may read this buffer until it has handled the Stop, so the buffer is parked
    // here instead of released.
    retiring_.push_back(std::move(v.samples));
    backend_->VoiceStopped(EventOf(v, false, reason));
}

void AudioMixer::StopVoices(Handle source, VoiceEnd reason, bool oneShotsToo) {
    // Walks backwards because End erases at i, which shifts only voices already visited.
    for (size_t i = voices_.size(); i-- > 0;) {
        const Voice& v = voices_[i];
        if (v.source == source && (oneShotsToo || !v.oneShot)) End(i, reason);
    }
}

void AudioMixer::PauseVoices(Handle source, bool pause) {
    // Sets a flag only: Advance then holds the play head, and the next Flush passes the change on.
    for (Voice& v : voices_)
        if (v.source == source) v.paused = pause;
}

// One-shots count too, but a source whose voices are all paused is not playing.
bool AudioMixer::IsPlaying(Handle source) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source && !v.paused; });
}

double AudioMixer::PlayTime(Handle source) const {
    for (const Voice& v : voices_)
        if (v.source == source && !v.oneShot) return v.position;
    return 0;
}

int AudioMixer::VoiceCount(Handle source) const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source; }));
}

void AudioMixer::Advance() {
    const double now = world_.time.realtimeSinceStartup;
    // Measured even while paused, because Flush mixes by it and because the paused stretch must
    // not be added to the play heads on resume.
    frameSeconds_ = std::max(0.0, now - lastRealtime_);
    lastRealtime_ = now;
    if (paused()) return;
    // Slack for float frame-time sums, as routine waits have: a 0.5 s clip at 1/60 s frames
    // ends on the 30th frame.
    constexpr double kSlack = 1e-6;
    for (size_t i = voices_.size(); i-- > 0;) {
        Voice& v = voices_[i];
        AudioSource* src = SourceOf(v);
        if (!src || !src->isActiveAndEnabled()) {  // a backstop: sources stop their voices themselves
            End(i, src ? VoiceEnd::Disabled : VoiceEnd::Destroyed);
            continue;
        }
        if (v.paused) continue;
        const float pitch = std::isfinite(src->pitch) ? std::clamp(src->pitch, kMinPitch, kMaxPitch) : 1.0f;
        // Position is in clip seconds, so at pitch 2 a 0.5 s clip lasts 15 frames of 1/60 s.
        v.position += frameSeconds_ * pitch;
        if (v.position + kSlack < v.length) continue;
        // The overshoot is kept so loops stay in time: a 0.5 s clip at 0.51 continues from 0.01.
        if (!v.oneShot && src->loop) v.position = std::fmod(v.position, v.length);
        else End(i, VoiceEnd::Ended);
    }
}

void AudioMixer::Flush() {
    const Listener listener = FindListener();
    for (Voice& v : voices_) {
        AudioSource* src = SourceOf(v);
        if (!src) continue;  // ends at the next advance
        const SpatialMix mix = MixOf(*src, v.volumeScale, listener);
        const float gain = mix.gain;
        const float pitch = std::isfinite(src->pitch) ? std::clamp(src->pitch, kMinPitch, kMaxPitch) : 1.0f;
        const bool loop = !v.oneShot && src->loop;
        // Exact comparison is enough, since unchanged inputs give identical results.
        if (gain == v.sentGain && mix.pan == v.sentPan && mix.cutoff == v.sentCutoff && mix.echo == v.sentEcho &&
            pitch == v.sentPitch && loop == v.sentLoop && v.paused == v.sentPaused)
            continue;
        v.sentGain = gain;
        v.sentPan = mix.pan;
        v.sentCutoff = mix.cutoff;
        v.sentEcho = mix.echo;
        v.sentPitch = pitch;
        v.sentLoop = loop;
        v.sentPaused = v.paused;
        AudioRenderer::Command c;
        c.type = AudioRenderer::Command::Type::Set;
        c.voice = v.id;
        c.gain = gain;
        c.pitch = pitch;
        c.pan = mix.pan;
        c.cutoff = mix.cutoff;
        c.echo = mix.echo;
        c.loop = loop;
        c.paused = v.paused;
        renderer_.Push(c);
    }
    renderer_.SetPaused(paused());
    renderer_.SetMasterVolume(master_);

    const uint64_t batch = renderer_.Publish();
    // Tagged with the batch just published, because the Stop commands for these buffers were
    // queued before it.
    for (auto& s : retiring_) retired_.push_back({batch, std::move(s)});
    retiring_.clear();

    // Whole frames of this frame's real time; the remainder carries into the next frame. A long
    // stall (the application in the background) is not owed: at most a second is mixed.
    const double exact = std::min(frameSeconds_, 1.0) * format().sampleRate + frameCarry_;
    const int frames = static_cast<int>(std::floor(exact));
    // At 48000 Hz and 144 frames a second each frame is owed 333.33, so the backend is asked for
    // 333, 333, then 334.
    frameCarry_ = exact - frames;
    backend_->MixBlock(*this, frames);

    // Read after MixBlock, so what a backend mixing on this thread has just applied can be
    // released in the same frame.
    const uint64_t applied = renderer_.appliedBatch();
    std::erase_if(retired_, [&](const Retired& r) { return r.batch <= applied; });
}

}  // namespace engine
