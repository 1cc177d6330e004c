// Pictures through the GL renderer in a hidden window: the settings popup's first page with its
// MORE button, its comfort page, and the HUD's caption strip over play with the speech panel below it. Runs only when
// SHIVERHALL_SCREENSHOTS names a folder and a display is there (for example under xvfb-run).
#include <gtest/gtest.h>

#include <string>

#include "game/audio/AudioManager.h"
#include "game/audio/Caption.h"
#include "game/core/ComfortPrefs.h"
#include "game/core/PreConsts.h"
#include "game/core/Prefs.h"
#include "game/ui/ChooseChapter.h"
#include "game/ui/ComfortSettings.h"
#include "game/ui/HomeUI.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/PopupManager.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/UIManager.h"
#include "support/ScreenshotSceneFixture.h"

namespace {

using ComfortScreenshots = testsupport::ScreenshotSceneTest;

TEST_F(ComfortScreenshots, TheComfortPageAndACaptionOnScreen) {
    if (const std::string why = OpenScreenshots("comfort"); !why.empty()) GTEST_SKIP() << why;

    game::Prefs::LEVEL = 1;  // past the first-run tutorial
    ASSERT_TRUE(Play(R"({"waitScreen": "HomeUI", "timeout": 20})").passed());
    game::ComfortPrefs::SetCaptions(true);
    game::ComfortPrefs::SetDeadZonePercent(15);
    game::PopupManager::ins->ShowPopup(game::PopupUI::Settings);
    world->Step(frameTime);
    auto* page = game::PopupManager::ins->settingsPopup->gameObject()->GetComponent<game::ComfortSettings>();
    ASSERT_NE(page, nullptr);
    StepFrames(30);
    Shoot((out / "comfort-settings-first-page.png").string());
    page->ShowPage();
    StepFrames(30);
    Shoot((out / "comfort-settings.png").string());
    page->HidePage();
    game::PopupManager::ins->ShowPopup(game::PopupUI::None);

    game::ChooseChapter* button = game::UIManager::ins->homeUI->chooseChapter.at(0).get();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(Play("{\"tap\": \"" + button->gameObject()->path() + "\"}, {\"waitScreen\": \"GamePlay\"}").passed());
    StepFrames(60);
    game::UIManager::ins->gamePlay->UpdateTextSpeech(game::PreConsts::SPEECH_Aretherankimageonthewallrelatedtothesedesks, "");
    game::AudioManager::ins->PlayOther("LoudSpeakers");
    StepFrames(20);
    game::AudioManager::ins->PlayOther("OpenDoorNotKey", game::Caption::DeskButtonRight);
    StepFrames(20);
    game::AudioManager::ins->PlayOther("ThudraRun");
    StepFrames(10);
    Shoot((out / "comfort-caption.png").string());
}

}  // namespace
