// Pictures through the GL renderer in a hidden window: the settings popup's first page with its
// MORE button, its comfort page, and the HUD's caption strip over play with the speech panel below it. Runs only when
// SHIVERHALL_SCREENSHOTS names a folder and a display is there (for example under xvfb-run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/common/SdlWindow.h"
#include "e2e/GameSceneFixture.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "game/audio/AudioManager.h"
#include "game/core/ComfortPrefs.h"
#include "game/core/Prefs.h"
#include "game/ui/ChooseChapter.h"
#include "game/ui/ComfortSettings.h"
#include "game/ui/HomeUI.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/PopupManager.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/UIManager.h"

namespace {

class ComfortScreenshots : public e2e::GameSceneTest {
protected:
    /// Renders a few frames with the GL backend and writes the last one.
    void Shoot(const std::string& file) {
        auto& screen = engine::ScreenSize::Of(*world);
        auto backend = std::make_unique<engine::GlRenderBackend>(*world);
        backend->SetViewport(screen.width(), screen.height());
        engine::GlRenderBackend* gl = backend.get();
        engine::RenderWorld::Of(*world).SetBackend(std::move(backend));
        for (int i = 0; i < 3; ++i) world->Step(frameTime);
        int w = 0, h = 0;
        std::vector<uint8_t> rgba = gl->ReadPixels(w, h);
        std::string error;
        EXPECT_TRUE(engine::WritePng(file, w, h, rgba, error)) << file << ": " << error;
        engine::RenderWorld::Of(*world).SetBackend(nullptr);
        std::printf("[ comfort ] screenshot %s\n", file.c_str());
    }
};

}  // namespace

TEST_F(ComfortScreenshots, TheComfortPageAndACaptionOnScreen) {
    const char* dir = std::getenv("SHIVERHALL_SCREENSHOTS");
    if (!dir || !*dir) GTEST_SKIP() << "set SHIVERHALL_SCREENSHOTS to a folder to take the pictures";
    if (!app::SdlWindow::DisplayAvailable()) GTEST_SKIP() << "no display to render on";
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    std::filesystem::create_directories(dir);
    app::SdlWindow window;
    std::string error;
    auto& screen = engine::ScreenSize::Of(*world);
    if (!window.Open("comfort screenshots", screen.width(), screen.height(), false, error))
        GTEST_SKIP() << "no GL window: " << error;
    const std::filesystem::path out(dir);

    game::Prefs::LEVEL = 1;  // past the first-run tutorial
    ASSERT_TRUE(Play(R"({"waitScreen": "HomeUI", "timeout": 20})").passed());
    game::ComfortPrefs::SetCaptions(true);
    game::ComfortPrefs::SetDeadZonePercent(15);
    game::PopupManager::ins->ShowPopup(game::PopupUI::Settings);
    world->Step(frameTime);
    auto* page = game::PopupManager::ins->settingsPopup->gameObject()->GetComponent<game::ComfortSettings>();
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < 30; ++i) world->Step(frameTime);
    Shoot((out / "comfort-settings-first-page.png").string());
    page->ShowPage();
    for (int i = 0; i < 30; ++i) world->Step(frameTime);
    Shoot((out / "comfort-settings.png").string());
    page->HidePage();
    game::PopupManager::ins->ShowPopup(game::PopupUI::None);

    game::ChooseChapter* button = game::UIManager::ins->homeUI->chooseChapter.at(0).get();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(Play("{\"tap\": \"" + button->gameObject()->path() + "\"}, {\"waitScreen\": \"GamePlay\"}").passed());
    for (int i = 0; i < 60; ++i) world->Step(frameTime);
    game::UIManager::ins->gamePlay->UpdateTextSpeech("I should find a way out of here.", "");
    game::AudioManager::ins->PlayOther("OpenDoorNotKey");
    for (int i = 0; i < 20; ++i) world->Step(frameTime);
    game::AudioManager::ins->PlayOther("ThudraRoar");
    for (int i = 0; i < 20; ++i) world->Step(frameTime);
    game::AudioManager::ins->PlayOther("ThudraRun");
    for (int i = 0; i < 10; ++i) world->Step(frameTime);
    Shoot((out / "comfort-caption.png").string());
}
