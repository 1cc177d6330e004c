/*
 * Leaves one screen visible by calling Show on each linked screen, passing true just for the one
 * that matches the requested menu. Start goes through the same path to open the home screen.
 */
#include "game/ui/UIManager.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/HomeUI.h"
#include "game/ui/LoseUI.h"
#include "game/ui/TutorialsUI.h"
#include "game/ui/WinFullChapterUI.h"
#include "game/ui/WinUI.h"

namespace game {

void UIManager::Reflect(engine::Reflector& r) {
    UIControl::Reflect(r);
    r("gamePlay", gamePlay)("tutorialsUI", tutorialsUI)("homeUI", homeUI)("loseUI", loseUI)("winUI", winUI)(
        "winFullChapterUI", winFullChapterUI);
}

void UIManager::Start() { ShowUI(MenuUI::HomeUI); }

void UIManager::ShowUI(MenuUI menu) {
    // The fixed order decides whose activation and deactivation steps run first.
    auto show = [](UIControl* screen, bool value) {
        if (screen) screen->Show(value);
    };
    // Going from WinUI to GamePlay, this line shows the gameplay screen before the win screen is
    // told to hide, so for a moment both are active.
    show(gamePlay.get(), menu == MenuUI::GamePlay);
    show(homeUI.get(), menu == MenuUI::HomeUI);
    show(loseUI.get(), menu == MenuUI::LoseUI);
    show(winUI.get(), menu == MenuUI::WinUI);
    show(winFullChapterUI.get(), menu == MenuUI::WinFullChapterUI);
    show(tutorialsUI.get(), menu == MenuUI::TutorialsUI);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::UIManager);
