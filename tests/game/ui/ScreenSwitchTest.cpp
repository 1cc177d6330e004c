/*
 * Checks how the screen manager and the popup manager show and hide their screens, and how each
 * shown screen sets the shared light and its own canvas. The fixture builds bare screens in code,
 * wires them into the two managers, runs one frame so that the home screen opens, then empties the
 * probe log. Tests drive ShowUI and ShowPopup and read the outcome back as names of visible roots,
 * as an ordered log of enable and disable events, or from the one light that the screens share.
 */
#include "engine/render/Light.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/HomeUI.h"
#include "game/ui/ItemRewardsPopup.h"
#include "game/ui/LoseUI.h"
#include "game/ui/PausePopup.h"
#include "game/ui/PopupManager.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/TutorialsUI.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinFullChapterUI.h"
#include "game/ui/WinUI.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace game;
using namespace testsupport;

namespace {
class ScreenSwitchTest : public WorldTest {
protected:
    // Activation is held back until the light, canvas and preset arrays are in place, so the
    // screen's hooks don't meet half-filled fields. The Probe takes the screen's name as its
    // label, which is what gives log entries such as "Home:OnDisable".
    template <class T>
    T* Screen(const char* name, bool active = true) {
        world->SuspendActivation();
        GameObject* go = Make(name, nullptr, active);
        T* s = go->AddComponent<T>();
        go->AddComponent<Probe>()->label = name;
        s->light = light;
        s->canvas = go->AddComponent<Canvas>();
        // Entry i holds red 0.1 * i and an x rotation of 10 * i degrees, so the light itself tells
        // which preset was applied: red 0.5 with 50 degrees means preset 5.
        for (int i = 0; i < 7; ++i) {
            s->colors.push_back(Color(0.1f * i, 0, 0, 1));
            s->rotationLight.push_back(glm::vec3(10.0f * i, 0, 0));
        }
        world->ResumeActivation();
        return s;
    }
    ScreenSwitchTest() {
        light = Make("Light")->AddComponent<Light>();
        world->SuspendActivation();
        ui = Make("UI")->AddComponent<UIManager>();
        popups = Make("Popups")->AddComponent<PopupManager>();
        world->ResumeActivation();
        ui->gamePlay = Screen<GamePlayUI>("GamePlay");
        ui->homeUI = Screen<HomeUI>("Home");
        ui->loseUI = Screen<LoseUI>("Lose");
        ui->winUI = Screen<WinUI>("Win");
        ui->winFullChapterUI = Screen<WinFullChapterUI>("WinFull");
        ui->tutorialsUI = Screen<TutorialsUI>("Tutorials");
        // Popups start hidden in the scene: their manager shows nothing by itself.
        popups->pausePopup = Screen<PausePopup>("Pause", false);
        popups->itemRewardsPopup = Screen<ItemRewardsPopup>("Rewards", false);
        popups->settingsPopup = Screen<SettingsPopup>("Settings", false);
        StepFrames(1);  // UIManager shows the home screen before its first frame
        // Building the scene and opening the home screen log events too; they are dropped so that
        // a test sees just the transitions it causes.
        ProbeEvents().clear();
    }
    std::vector<std::string> Visible() {
        std::vector<std::string> out;
        for (GameObject* r : world->roots())
            if (r->activeSelf() && r->GetComponent<UIControl>() && !r->GetComponent<UIManager>()) out.push_back(r->name);
        return out;
    }
    // Drains the log: a call returns the events since the previous call, in the order they ran.
    std::vector<std::string> Transitions() {
        std::vector<std::string> out;
        for (const auto& e : ProbeEvents())
            if (e.ends_with("OnEnable") || e.ends_with("OnDisable")) out.push_back(e);
        ProbeEvents().clear();
        return out;
    }
    Light* light = nullptr;
    UIManager* ui = nullptr;
    PopupManager* popups = nullptr;
};
}  // namespace

TEST_F(ScreenSwitchTest, GameOpensOnTheHomeScreenAlone) {
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Home"}));
}

TEST_F(ScreenSwitchTest, SwitchRunsHooksInTheFixedScreenOrder) {
    ui->ShowUI(MenuUI::LoseUI);
    EXPECT_EQ(Transitions(), (std::vector<std::string>{"Home:OnDisable", "Lose:OnEnable"}));
    // Home comes before Lose in the order: it is activated while Lose is still visible.
    ui->ShowUI(MenuUI::HomeUI);
    EXPECT_EQ(Transitions(), (std::vector<std::string>{"Home:OnEnable", "Lose:OnDisable"}));
    ui->ShowUI(MenuUI::HomeUI);  // the screen already shown: nothing runs
    EXPECT_TRUE(Transitions().empty());
    ui->ShowUI(MenuUI::None);
    EXPECT_TRUE(Visible().empty());
}

TEST_F(ScreenSwitchTest, ScreensAndPopupsAreIndependent) {
    popups->ShowPopup(PopupUI::Pause);
    ui->ShowUI(MenuUI::GamePlay);
    // The names follow the order in which the roots were made, not the order of showing: Pause was
    // opened first but was created after GamePlay.
    EXPECT_EQ(Visible(), (std::vector<std::string>{"GamePlay", "Pause"}));
    popups->ShowPopup(PopupUI::Settings);
    EXPECT_EQ(Visible(), (std::vector<std::string>{"GamePlay", "Settings"}));
    popups->ShowPopup(PopupUI::None);
    EXPECT_EQ(Visible(), (std::vector<std::string>{"GamePlay"}));
}

TEST_F(ScreenSwitchTest, LightPresetsUseTheArraysButFixedIntensities) {
    struct Case {
        MenuUI menu;
        UIControl* screen;
        int preset;
        float intensity;
        Canvas::RenderMode mode;
    };
    ui->gamePlay->lightScreen = LightScreen::INGAME;
    ui->loseUI->lightScreen = LightScreen::LOSE;
    ui->winFullChapterUI->lightScreen = LightScreen::WINFULLCHAPTER;
    // Home comes last because it is already on screen at the start. Asking for the current screen
    // runs no hooks, so as the first case it would leave the light untouched.
    const Case cases[] = {
        {MenuUI::GamePlay, ui->gamePlay.get(), 1, 0.1f, Canvas::RenderMode::ScreenSpaceOverlay},
        {MenuUI::LoseUI, ui->loseUI.get(), 2, 1.0f, Canvas::RenderMode::ScreenSpaceCamera},
        {MenuUI::WinFullChapterUI, ui->winFullChapterUI.get(), 5, 1.0f, Canvas::RenderMode::ScreenSpaceCamera},
        {MenuUI::HomeUI, ui->homeUI.get(), 0, 1.0f, Canvas::RenderMode::ScreenSpaceOverlay},
    };
    for (const Case& c : cases) {
        // 0.5 is none of the expected intensities, so a match proves that showing the screen wrote
        // the value.
        light->intensity = 0.5f;
        ui->ShowUI(c.menu);
        EXPECT_FLOAT_EQ(light->intensity, c.intensity);
        EXPECT_EQ(light->color, Color(0.1f * c.preset, 0, 0, 1));
        EXPECT_NEAR(light->transform()->eulerAngles().x, 10.0f * c.preset, 1e-3f);
        EXPECT_EQ(c.screen->canvas->renderMode, c.mode);
    }
    ui->homeUI->lightScreen = static_cast<LightScreen>(9);  // outside the presets: nothing applied
    light->intensity = 0.5f;
    // Called directly, since Home is the current screen here and ShowUI would do nothing.
    ui->homeUI->ShowLight();
    EXPECT_FLOAT_EQ(light->intensity, 0.5f);
}
