/*
 * Runs a win screen's entry steps whenever it is enabled, and registers NoThanks by name so that a
 * button binding can call it.
 */
#include "game/ui/WinFullChapterUI.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/ui/ScreenSteps.h"

namespace game {

void WinFullChapterUI::OnEnable() {
    ShowLight();
    SetCanvasMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
    ScreenSteps::LogLevelEvent(PreConsts::FB_WIN_LEVEL);
    PlayNamedSound(PreConsts::AUDIO_WINSCREEN);
}

void WinFullChapterUI::NoThanks() {
    ScreenSteps::Click();
    // No result of the request is looked at; the home screen follows either way.
    ScreenSteps::RequestInterstitial();
    ScreenSteps::ShowUI(MenuUI::HomeUI);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::WinFullChapterUI, .Method("NoThanks", &game::WinFullChapterUI::NoThanks));
