#pragma once
// A link of the map-2 Grisk scares: walking in makes a peeking Grisk look, or shows it with a
// scare the first time, and arms the next volume.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

/// A volume that shows or animates a peeking Grisk.
class BoxCheckGriskLookAndDie : public engine::Component {
    SH_COMPONENT(BoxCheckGriskLookAndDie)
public:
    /// The Grisk plays its look (true) or is shown (false).
    bool checkActiveGrisk = false;
    /// The next volume; without one the volume does nothing.
    engine::Ref<engine::GameObject> box;
    /// The peeking Grisk (carries a GriskLook).
    engine::Ref<engine::GameObject> grisk;

    void Reflect(engine::Reflector& r) override {
        r("checkActiveGrisk", checkActiveGrisk)("box", box)("grisk", grisk);
    }
    /// "Player", while box is set: the look or the shown Grisk, the next volume armed, the object off.
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // The scare sound and line play once per component lifetime (never cleared).
    bool checkAudioGrisk = false;
};

}  // namespace game
