#include "game/monsters/SetThudra.h"

#include "engine/data/ContentCheckRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/audio/AudioManager.h"
#include "game/core/PreConsts.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

void Play(const char* sound) {
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlayOther(sound);
}

}  // namespace

void SetThudra::AnimStandUp() {
    if (engine::Animator* a = animatorThudra.get()) a->SetBool(PreConsts::ANIM_STANDUP, true);
}

void SetThudra::AnimRoar() {
    if (UIManager* ui = UIManager::ins.get())
        if (GamePlayUI* hud = ui->gamePlay.get()) hud->UpdateTextSpeech(PreConsts::SPEECH_THTHUDRATOVINNowayRUN, "");
    if (engine::Animator* a = animatorThudra.get()) a->SetBool(PreConsts::ANIM_ROAR, true);
}

void SetThudra::AnimRun() { StartRoutine(IEAnimRun(), "IEAnimRun"); }

engine::Routine SetThudra::IEAnimRun() {
    co_await engine::WaitForSeconds(kRunDelay);
    EnemyController* monster = enemyController.get();
    if (!monster) co_return;
    if (engine::PathAgent* agent = monster->pathAgent.get()) agent->canMove = true;
    if (engine::DestinationSetter* dest = monster->destinationSetter.get())
        dest->target = engine::At(monster->pointMove, 0, "pointMove");
    if (engine::Animator* a = animatorThudra.get()) a->SetBool(PreConsts::ANIM_STANDUP, false);
    monster->monsterName = MonsterName::STANDSTILL;
}

void SetThudra::AudioRunThudra() { Play(PreConsts::AUDIO_THUDRARUN); }
void SetThudra::AudioRoarThudra() { Play(PreConsts::AUDIO_THUDRAROAR); }
void SetThudra::AudioThudraKill() { Play(PreConsts::AUDIO_THUDRAKILL); }
void SetThudra::AudioFallThudra() { Play(PreConsts::AUDIO_THUDRAFALL); }

// The run goes to the monster's first point.
SH_REGISTER_CONTENT_CHECK("thudra run", [](engine::ContentCheckContext& ctx) {
    for (SetThudra* thudra : ctx.root()->GetComponentsInChildren<SetThudra>(true)) {
        EnemyController* monster = thudra->enemyController.get();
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
