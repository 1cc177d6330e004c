#pragma once
// A sound volume: the player walking in plays a named sound or starts or stops the large
// monster's noises; a monster walking in breaks the door it stands for, or just disarms it.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/monsters/NameSound.h"

namespace engine {
class Collider;
}

namespace game {

/// A volume that plays or switches sound on entry.
class BoxAudio : public engine::Component {
    SH_COMPONENT(BoxAudio)
public:
    /// What firing does.
    NameSound nameSound = NameSound::WINSCREEN;
    /// Shown when the door-break sound plays.
    std::vector<engine::Ref<engine::GameObject>> objActiveTrue;
    /// Hidden when the door-break sound plays.
    std::vector<engine::Ref<engine::GameObject>> objActivefalse;

    void Reflect(engine::Reflector& r) override {
        r("nameSound", nameSound)("objActiveTrue", objActiveTrue)("objActivefalse", objActivefalse);
    }
    /// "Player": the sound of nameSound, then the object goes off (the door impact ignores the
    /// player). "Enemy": the door impact plays and the object goes off; every value disables the volume.
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
