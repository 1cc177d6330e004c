#pragma once
// Clips built in code and a world whose mixer records into its null backend.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "support/WorldFixture.h"

namespace audiotest {

/// A steady tone (no envelope ramps) of the given length.
inline std::shared_ptr<engine::AudioClip> Tone(const std::string& name, float seconds, float frequency = 441.0f,
                                               float gain = 1.0f) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->duration = seconds;
    engine::AudioClip::Layer layer;
    layer.frequency = frequency;
    layer.gain = gain;
    layer.envelope = {0, 0, 1, 0};
    clip->layers = {layer};
    EXPECT_EQ(clip->OnLoaded(), "");
    return clip;
}

class AudioTest : public testsupport::WorldTest {
protected:
    engine::AudioMixer& mixer() { return world->Service<engine::AudioMixer>(); }
    engine::NullAudioBackend& rec() { return dynamic_cast<engine::NullAudioBackend&>(mixer().backend()); }

    /// An active object "name" with a source holding the clip (not playing).
    engine::AudioSource* Source(const std::string& name, std::shared_ptr<engine::AudioClip> clip,
                                engine::GameObject* parent = nullptr) {
        engine::GameObject* go = Make(name, parent);
        auto* src = go->AddComponent<engine::AudioSource>();
        src->clip = std::move(clip);
        return src;
    }

    /// The last recorded end of a voice.
    const engine::VoiceEvent* LastStop() {
        const auto& ev = rec().events();
        for (auto it = ev.rbegin(); it != ev.rend(); ++it)
            if (!it->started) return &*it;
        return nullptr;
    }
};

}  // namespace audiotest
