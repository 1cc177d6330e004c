#pragma once
// Puts a source that lives outside the audio manager's lists (a chapter's drone, a monster's
// breathing) under the music or the sound switch: it follows the switch's state every frame,
// so a source created after the player toggled it starts the way the switch says.
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"

namespace game {

class SoundSwitch : public engine::Component {
    SH_COMPONENT(SoundSwitch)
public:
    /// The source to mute; absent = the audio source on this object.
    engine::Ref<engine::AudioSource> source;
    /// True: the music switch; false: the sound switch.
    bool music = false;

    void Reflect(engine::Reflector& r) override { r("source", source)("music", music); }
    void OnEnable() override { Follow(); }
    void Update() override { Follow(); }

private:
    void Follow();
};

}  // namespace game
