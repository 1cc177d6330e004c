/*
 * The component side of sound playback: it checks its fields and turns calls and lifecycle events
 * into requests to the world's AudioMixer. The source keeps no voice state of its own; the mixer
 * finds its voices by the component's handle, and the queries ask the mixer each time. Starting a
 * sound needs an active, enabled source, while stopping, pausing and querying do not, and they do
 * nothing or return zero or false when the world has no mixer.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/base/Debug.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

std::string AudioSource::CheckFields() const {
    // Comparisons with NaN are false, so the range tests alone would let it through; isfinite
    // rejects it first. Only the first bad field is reported.
    if (!std::isfinite(volume) || volume < 0 || volume > 1) return "volume must be within 0..1";
    if (!std::isfinite(pitch) || pitch < AudioMixer::kMinPitch || pitch > AudioMixer::kMaxPitch)
        return "pitch must be within 0.1..3";
    if (!std::isfinite(spatialBlend) || spatialBlend < 0 || spatialBlend > 1) return "spatialBlend must be within 0..1";
    if (!std::isfinite(minDistance) || minDistance <= 0) return "minDistance must be above 0";
    // minDistance has passed its own check by now, so this also keeps maxDistance above 0.
    if (!std::isfinite(maxDistance) || maxDistance < minDistance) return "maxDistance must be at least minDistance";
    return {};
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Debug::Log(DebugName() + ": " + what + " on a disabled or inactive audio source does nothing");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    AudioMixer& mixer = world().Service<AudioMixer>();
    // Without a clip the old voice ends as Stopped, because nothing follows it; with one it ends
    // as Restarted. The false leaves one-shots running.
    mixer.StopVoices(handle(), clip ? VoiceEnd::Restarted : VoiceEnd::Stopped, false);
    // Lifts an earlier Pause before the new voice starts.
    mixer.PauseVoices(handle(), false);
    if (clip) mixer.StartVoice(*this, clip.shared(), false, 1.0f);
}

void AudioSource::Stop() {
    if (AudioMixer* mixer = world().FindService<AudioMixer>()) mixer->StopVoices(handle(), VoiceEnd::Stopped);
}

void AudioSource::Pause() {
    if (AudioMixer* mixer = world().FindService<AudioMixer>()) mixer->PauseVoices(handle(), true);
}

void AudioSource::UnPause() {
    if (AudioMixer* mixer = world().FindService<AudioMixer>()) mixer->PauseVoices(handle(), false);
}

void AudioSource::PlayOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!oneShot) {
        Debug::LogError(DebugName() + ": PlayOneShot without a clip");
        return;
    }
    // A NaN or infinite scale becomes 0, so the one-shot still starts but is silent; 1.5 is cut to
    // 1.
    const float scale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.0f, 1.0f) : 0.0f;
    world().Service<AudioMixer>().StartVoice(*this, oneShot.shared(), true, scale);
}

bool AudioSource::isPlaying() const {
    const AudioMixer* mixer = world().FindService<AudioMixer>();
    return mixer && mixer->IsPlaying(handle());
}

float AudioSource::time() const {
    const AudioMixer* mixer = world().FindService<AudioMixer>();
    return mixer ? static_cast<float>(mixer->PlayTime(handle())) : 0.0f;
}

int AudioSource::voiceCount() const {
    const AudioMixer* mixer = world().FindService<AudioMixer>();
    return mixer ? mixer->VoiceCount(handle()) : 0;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

// Disabling also happens on the way to destruction, so the object's pending flag decides which end
// reason listeners get.
void AudioSource::OnDisable() {
    if (AudioMixer* mixer = world().FindService<AudioMixer>())
        mixer->StopVoices(handle(), gameObject()->isDestroyPending() ? VoiceEnd::Destroyed : VoiceEnd::Disabled);
}

void AudioSource::OnDestroy() {
    if (AudioMixer* mixer = world().FindService<AudioMixer>()) mixer->StopVoices(handle(), VoiceEnd::Destroyed);
}

}  // namespace engine

// Makes the four calls that take no arguments available by name; PlayOneShot is not among them.
SH_REGISTER_COMPONENT(engine::AudioSource, .Method("Play", &engine::AudioSource::Play)
                                               .Method("Stop", &engine::AudioSource::Stop)
                                               .Method("Pause", &engine::AudioSource::Pause)
                                               .Method("UnPause", &engine::AudioSource::UnPause));
