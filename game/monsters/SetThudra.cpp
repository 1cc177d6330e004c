/*
 * Scripts a large monster's stand-up, roar and run as separate steps that scene data calls by
 * their registered names. The first two only set animator bools, the roar also showing a speech
 * line, while the run goes through a delayed routine that hands the monster to its path agent. The
 * flag runPending_ links that routine to OnDisable, so a run still waiting when the component is
 * switched off starts at once.
 */
#include "game/monsters/SetThudra.h"

#include "engine/data/ContentCheckRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"

namespace game {

void SetThudra::AnimStandUp() {
    if (engine::Animator* a = animatorThudra.get()) a->SetBool(PreConsts::ANIM_STANDUP, true);
}

void SetThudra::AnimRoar() {
    ShowHudSpeech(PreConsts::SPEECH_THTHUDRATOVINNowayRUN);
    if (engine::Animator* a = animatorThudra.get()) a->SetBool(PreConsts::ANIM_ROAR, true);
}

void SetThudra::AnimRun() { StartRoutine(IEAnimRun(), "IEAnimRun"); }

engine::Routine SetThudra::IEAnimRun() {
    // Set before the wait, so a disable 0.4 s into the 1 s delay finds it true and calls Run
    // without the remaining 0.6 s.
    runPending_ = true;
    co_await engine::WaitForSeconds(kRunDelay);
    Run();
}

void SetThudra::OnDisable() {
    // A loss in the second before the run still sets the monster running after the revive.
    if (runPending_ && !gameObject()->isDestroyPending()) Run();
}

void SetThudra::Run() {
    // Cleared before the controller check, so a later OnDisable does not start the run again, even
    // when there was no controller to move.
    runPending_ = false;
    EnemyController* monster = enemyController.get();
    if (!monster) return;
    if (engine::PathAgent* agent = monster->pathAgent.get()) agent->canMove = true;
    if (engine::DestinationSetter* dest = monster->destinationSetter.get())
        dest->target = engine::At(monster->pointMove, 0, "pointMove");
    if (engine::Animator* a = animatorThudra.get()) a->SetBool(PreConsts::ANIM_STANDUP, false);
    monster->monsterName = MonsterName::STANDSTILL;
}

void SetThudra::AudioRunThudra() { PlayNamedSound(PreConsts::AUDIO_THUDRARUN); }
void SetThudra::AudioRoarThudra() { PlayNamedSound(PreConsts::AUDIO_THUDRAROAR); }
void SetThudra::AudioThudraKill() { PlayNamedSound(PreConsts::AUDIO_THUDRAKILL); }
void SetThudra::AudioFallThudra() { PlayNamedSound(PreConsts::AUDIO_THUDRAFALL); }

// The run goes to the monster's first point.
SH_REGISTER_CONTENT_CHECK("thudra run", [](engine::ContentCheckContext& ctx) {
    for (SetThudra* thudra : ctx.root()->GetComponentsInChildren<SetThudra>(true)) {
        EnemyController* monster = thudra->enemyController.get();
        // The empty test must precede pointMove[0], which would otherwise index past the end of an
        // empty list.
        if (!monster || monster->pointMove.empty() || !monster->pointMove[0])
            ctx.Report(*thudra, "enemyController with a pointMove[0] is required for the run");
    }
});

}  // namespace game

SH_REGISTER_COMPONENT(game::SetThudra, .Method("AnimStandUp", &game::SetThudra::AnimStandUp)
                                           .Method("AnimRoar", &game::SetThudra::AnimRoar)
                                           .Method("AnimRun", &game::SetThudra::AnimRun)
                                           .Method("AudioRunThudra", &game::SetThudra::AudioRunThudra)
                                           .Method("AudioRoarThudra", &game::SetThudra::AudioRoarThudra)
                                           .Method("AudioThudraKill", &game::SetThudra::AudioThudraKill)
                                           .Method("AudioFallThudra", &game::SetThudra::AudioFallThudra));
