#pragma once
// The large monster's script: it stands up, roars and then runs to its point.
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "game/monsters/EnemyController.h"

namespace game {

/// The Thudra's stand-up, roar and run, called from scene data.
class SetThudra : public engine::Component {
    SH_COMPONENT(SetThudra)
public:
    /// Seconds from AnimRun to the start of the run.
    static constexpr float kRunDelay = 1.0f;

    /// Its monster controller.
    engine::Ref<EnemyController> enemyController;
    /// Its animation controller (bools "StandUp" and "Roar").
    engine::Ref<engine::Animator> animatorThudra;

    void Reflect(engine::Reflector& r) override { r("enemyController", enemyController)("animatorThudra", animatorThudra); }
    /// Bool "StandUp" true.
    void AnimStandUp();
    /// The roar line and bool "Roar" true.
    void AnimRoar();
    /// After kRunDelay: runs to pointMove[0] as a stand-still monster.
    void AnimRun();
    /// Plays "ThudraRun".
    void AudioRunThudra();
    /// Plays "ThudraRoar".
    void AudioRoarThudra();
    /// Plays "ThudraKill".
    void AudioThudraKill();
    /// Plays "ThudraFall".
    void AudioFallThudra();

    /// A run that a loss cut short is set off at once.
    void OnDisable() override;

private:
    engine::Routine IEAnimRun();
    void Run();
    bool runPending_ = false;
};

}  // namespace game
