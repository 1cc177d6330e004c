#pragma once
// One entry of the audio manager's named-sound catalogue.
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Reflect.h"

namespace game {

/// A named sound: its clip and how its own source plays it.
struct Sound {
    /// The name Parts play it by (its clip's name when built by CreateSound).
    std::string name;
    /// Index in AudioManager::sounds, and of its source in audioSourceOncePlay.
    int32_t number = 0;
    engine::AssetRef<engine::AudioClip> clip;
    /// Given to the source at each play.
    float volume = 1;
    /// Kept with the entry; play does not apply it.
    float pitch = 1;
    /// Given to the source at each play.
    bool loop = false;
    /// Kept with the entry; play does not apply it.
    bool playAwake = false;

    /// An empty entry.
    Sound() = default;
    /// An entry for a clip at full volume and normal pitch.
    Sound(std::string name, engine::AssetRef<engine::AudioClip> clip, bool loop)
        : name(std::move(name)), clip(std::move(clip)), loop(loop) {}

    void Reflect(engine::Reflector& r) {
        r("name", name)("number", number)("clip", clip)("volume", volume)("pitch", pitch)("loop", loop)(
            "playAwake", playAwake);
    }
};

}  // namespace game
