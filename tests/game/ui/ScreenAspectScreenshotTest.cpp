// Pictures through the GL renderer in a hidden window of every screen and popup at a short wide
// phone, the reference landscape, a tablet and a 21:9 phone, with the ad banner up, to judge the
// layout by eye. Runs only when SHIVERHALL_SCREENSHOTS names a folder and a display is there
// (for example under xvfb-run); the geometry itself is checked by GameSceneTest.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Screen.h"
#include "game/core/Prefs.h"
#include "game/ui/PopupManager.h"
#include "game/ui/UIManager.h"
#include "support/ScreenshotSceneFixture.h"

namespace {

using ScreenAspectScreenshots = testsupport::ScreenshotSceneTest;

TEST_F(ScreenAspectScreenshots, EveryScreenAtFourAspects) {
    engine::ScreenSize::Of(*world).Set(2340, 1080);  // the window is opened as large as the largest picture
    if (const std::string why = OpenScreenshots("aspects"); !why.empty()) GTEST_SKIP() << why;
    game::Prefs::LEVEL = 1;  // past the first-run tutorial
    ASSERT_TRUE(Play(R"({"waitScreen": "HomeUI", "timeout": 20})").passed());
    StepFrames(90);  // the banner loads
    struct Size {
        int w, h;
    };
    struct View {
        const char* name;
        game::MenuUI menu;
        game::PopupUI popup;
    };
    const View views[] = {{"home", game::MenuUI::HomeUI, game::PopupUI::None},
                          {"hud", game::MenuUI::GamePlay, game::PopupUI::None},
                          {"pause", game::MenuUI::GamePlay, game::PopupUI::Pause},
                          {"settings", game::MenuUI::HomeUI, game::PopupUI::Settings},
                          {"rewards", game::MenuUI::GamePlay, game::PopupUI::ItemRewards},
                          {"win", game::MenuUI::WinUI, game::PopupUI::None},
                          {"winall", game::MenuUI::WinFullChapterUI, game::PopupUI::None},
                          {"lose", game::MenuUI::LoseUI, game::PopupUI::None},
                          {"tutorial", game::MenuUI::TutorialsUI, game::PopupUI::None}};
    for (Size size : {Size{844, 390}, Size{1280, 720}, Size{1024, 768}, Size{2340, 1080}}) {
        engine::ScreenSize::Of(*world).Set(size.w, size.h);
        for (const View& v : views) {
            game::UIManager::ins->ShowUI(v.menu);
            game::PopupManager::ins->ShowPopup(v.popup);
            StepFrames(20);
            Shoot((out / (std::string(v.name) + "-" + std::to_string(size.w) + "x" + std::to_string(size.h) + ".png")).string());
            game::PopupManager::ins->ShowPopup(game::PopupUI::None);
        }
    }
}

}  // namespace
