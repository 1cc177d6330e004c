/*
 * Ends a lost chapter in one of two ways. A revive waits for the video's callback and keeps the
 * map, while refusing destroys the map before the home screen appears.
 */
#include "game/ui/LoseUI.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/ui/ScreenSteps.h"

namespace game {

void LoseUI::OnEnable() {
    ShowLight();
    SetCanvasMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
    ScreenSteps::LogLevelEvent(PreConsts::FB_LOSE_LEVEL);
    StopNamedSound(PreConsts::AUDIO_STEP);
    PlayNamedSound(PreConsts::AUDIO_LOSESCREEN);
}

void LoseUI::Revive() {
    ScreenSteps::RequestRewarded(*this, [this] { RevivePlayer(); });
}

void LoseUI::RevivePlayer() {
    ScreenSteps::Click();
    ScreenSteps::ShowUI(MenuUI::GamePlay);
    // The HUD's activation runs inside ShowUI, so it has already happened when PlayAgain starts.
    if (GameController* gc = GameController::ins.get()) gc->PlayAgain();
}

void LoseUI::NoThanks() {
    ScreenSteps::Click();
    ScreenSteps::DestroyChapterMap();
    ScreenSteps::RequestInterstitial();
    ScreenSteps::ShowUI(MenuUI::HomeUI);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::LoseUI, .Method("Revive", &game::LoseUI::Revive)
                                        .Method("NoThanks", &game::LoseUI::NoThanks));
