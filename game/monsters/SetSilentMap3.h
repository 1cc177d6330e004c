#pragma once
// The captain monster of map 3: it runs, or attacks and ends the game, when the player
// walks into its volume.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "game/monsters/AnimSilent.h"

namespace engine {
class Collider;
}

namespace game {

/// The captain monster's walk-in volume.
class SetSilentMap3 : public engine::Component {
    SH_COMPONENT(SetSilentMap3)
public:
    /// Its animation controller (bools "Run" and "Attack").
    engine::Ref<engine::Animator> anim;
    /// Run or attack.
    AnimSilent animSilent = AnimSilent::AnimRun;
    /// The attack's camera object.
    engine::Ref<engine::GameObject> cam;
    /// Its sound source, off until the run starts.
    engine::Ref<engine::AudioSource> audioCaptainQuorrin;

    void Reflect(engine::Reflector& r) override {
        r("anim", anim)("animSilent", animSilent)("cam", cam)("audioCaptainQuorrin", audioCaptainQuorrin);
    }
    /// The player walking in starts the run or the attack; the volume goes off.
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine IEAttackSilent();
};

}  // namespace game
