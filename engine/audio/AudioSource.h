#pragma once
// AudioSource: plays clips on its object. Its Play voice is one clip at a time (Play again
// restarts it); PlayOneShot adds voices that overlap it and each other. The fields are read by
// the mixer every frame, so changing volume, pitch, loop or mute acts on what is playing;
// a new clip takes effect at the next Play.
//
// Lifecycle: a source plays only while it is active and enabled; Play and PlayOneShot on a
// disabled or inactive source do nothing but log a line. Disabling it, deactivating its object
// or destroying it stops every voice it has (they do not resume when it comes back).
// playOnAwake means "play when enabled": each time the source becomes active and enabled
// (creation, SetActive(true), SetEnabled(true)) it calls Play() if it has a clip.
//
// Position: spatialBlend 0 (the default) plays flat, as interface and music sources should; 1
// places the sound in the world, heard from the main camera: full volume within minDistance,
// then falling as minDistance / distance (held at its maxDistance value beyond), and panned
// towards the side it comes from. Values between blend the two. A placed sound also loses its
// top with distance, and `occlusion` (0..1, set at run time by whatever knows the walls: the
// game's SoundOcclusion) muffles it and sends it into the echo, as a sound behind a wall.
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

/// Plays clips on its object through the world's AudioMixer.
class AudioSource : public Component {
    SH_COMPONENT(AudioSource)
public:
    AssetRef<AudioClip> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback rate, AudioMixer::kMinPitch..kMaxPitch
    bool loop = false;    // the Play voice starts over at its end
    bool mute = false;    // silent, but time goes on
    bool playOnAwake = true;
    float spatialBlend = 0.0f;  // 0 flat .. 1 placed in the world
    float minDistance = 1.0f;   // metres of full volume
    float maxDistance = 50.0f;  // metres beyond which it grows no quieter
    /// How much a wall stands between it and the listener, 0..1; not scene data.
    float occlusion = 0.0f;

    void Reflect(Reflector& r) override {
        r("clip", clip)("volume", volume)("pitch", pitch)("loop", loop)("mute", mute)("playOnAwake", playOnAwake);
        r("spatialBlend", spatialBlend)("minDistance", minDistance)("maxDistance", maxDistance);
    }
    std::string CheckFields() const override;

    /// Plays `clip` from its start, ending the Play voice if one was playing (one-shots go on)
    /// and resuming paused one-shots.
    void Play();
    /// Ends every voice of this source, one-shots included.
    void Stop();
    /// Holds every voice of this source where it is.
    void Pause();
    /// Resumes the voices Pause held.
    void UnPause();
    /// Plays a clip once over whatever plays, at volume × volumeScale (0..1); never loops.
    void PlayOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale = 1.0f);

    /// True while any voice of this source plays (muted counts; paused does not).
    bool isPlaying() const;
    /// Seconds into the Play voice's clip (0 when none).
    float time() const;
    /// Voices of this source, paused ones included.
    int voiceCount() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool CanPlay(const char* what) const;
};

}  // namespace engine
