// The settings popup's comfort page, through real taps on the shipped popup: each row stores
// its setting at once and shows it, the page returns to the first page, and the first page's
// own settings are left as they were.
#include "engine/ui/Text.h"
#include "game/core/ComfortPrefs.h"
#include "game/ui/ComfortSettings.h"
#include "game/ui/ScreensFixture.h"

using namespace engine;
using namespace game;
using namespace testsupport;

namespace {
class ComfortSettingsTest : public ScreensTest {
protected:
    ComfortSettingsTest() {
        popups->ShowPopup(PopupUI::Settings);
        StepFrames(1);
    }
    std::string Label(const std::string& path) const { return Obj(path)->GetComponent<Text>()->text(); }
    bool PageShown() const { return Obj("Settings/Panel/Comfort")->activeInHierarchy(); }
};
}  // namespace

TEST_F(ComfortSettingsTest, EveryRowStoresItsSettingAndShowsIt) {
    EXPECT_FALSE(PageShown()) << "the popup opens on its first page";
    Tap("Settings/Panel/More");
    ASSERT_TRUE(PageShown());
    EXPECT_EQ(Label("Settings/Panel/Comfort/StickSide/Label"), "STICK SIDE: LEFT");
    EXPECT_EQ(Label("Settings/Panel/Comfort/CameraShake/Label"), "CAMERA SHAKE: ON");

    struct Case {
        const char* button;
        const char* label;  // the label that shows the setting
        const char* shown;
        bool (*stored)();
    } cases[] = {
        {"StickSide", "StickSide/Label", "STICK SIDE: RIGHT", [] { return ComfortPrefs::StickRight(); }},
        {"InvertLook", "InvertLook/Label", "INVERT LOOK: ON", [] { return ComfortPrefs::InvertLook(); }},
        {"Captions", "Captions/Label", "SOUND CAPTIONS: ON", [] { return ComfortPrefs::Captions(); }},
        {"CameraShake", "CameraShake/Label", "CAMERA SHAKE: OFF", [] { return !ComfortPrefs::CameraShake(); }},
        {"FrameCap", "FrameCap/Label", "FRAME RATE: 30 FPS", [] { return ComfortPrefs::FrameCap() == 30; }},
        {"DeadZoneUp", "DeadZone", "DEAD ZONE 5 %", [] { return ComfortPrefs::DeadZonePercent() == 5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_FALSE(c.stored());
        Tap(std::string("Settings/Panel/Comfort/") + c.button);
        EXPECT_TRUE(c.stored());
        EXPECT_EQ(Label(std::string("Settings/Panel/Comfort/") + c.label), c.shown);
    }
    for (int i = 0; i < 10; ++i) Tap("Settings/Panel/Comfort/DeadZoneUp");
    EXPECT_EQ(ComfortPrefs::DeadZonePercent(), ComfortPrefs::kMaxDeadZonePercent);
    EXPECT_EQ(Label("Settings/Panel/Comfort/DeadZone"), "DEAD ZONE 40 %");
    for (int i = 0; i < 10; ++i) Tap("Settings/Panel/Comfort/DeadZoneDown");
    EXPECT_EQ(ComfortPrefs::DeadZonePercent(), 0);

    // A second press switches back; the store holds it across a restart.
    Tap("Settings/Panel/Comfort/FrameCap");
    ReopenStore();
    EXPECT_EQ(ComfortPrefs::FrameCap(), 60);
    EXPECT_TRUE(ComfortPrefs::StickRight());
}

TEST_F(ComfortSettingsTest, BackReturnsToTheFirstPageWhichKeepsItsOwnSettings) {
    Prefs::SAVEVOLUMEMUSIC = 1.0f;
    popups->ShowPopup(PopupUI::None);
    popups->ShowPopup(PopupUI::Settings);
    StepFrames(1);
    const float sensitivity = Prefs::SAVESENDITIVITY;
    Tap("Settings/Panel/More");
    Tap("Settings/Panel/Comfort/Captions");
    Tap("Settings/Panel/Comfort/Back");
    EXPECT_FALSE(PageShown());
    EXPECT_TRUE(Obj("Settings")->activeSelf()) << "still in the popup";
    EXPECT_FLOAT_EQ(Prefs::SAVEVOLUMEMUSIC, 1.0f);
    EXPECT_FLOAT_EQ(Prefs::SAVESENDITIVITY, sensitivity);
    EXPECT_TRUE(settings->checkOnMusic);

    // Leaving on the second page opens on the first next time.
    Tap("Settings/Panel/More");
    popups->ShowPopup(PopupUI::None);
    popups->ShowPopup(PopupUI::Settings);
    StepFrames(1);
    EXPECT_FALSE(PageShown());
    Tap("Settings/Panel/Close");
    EXPECT_FALSE(Obj("Settings")->activeSelf());
}
