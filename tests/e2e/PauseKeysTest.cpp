// Pause as players expect, on the real game scene: Escape (a phone's back key arrives as Escape)
// opens the pause popup and closes it again, one layer at a time over the settings opened from
// it; a game that goes to the background comes back on the pause popup.
#include <gtest/gtest.h>

#include "GameSceneFixture.h"
#include "app/common/PauseKey.h"
#include "app/common/WindowPause.h"
#include "game/core/GameController.h"

namespace {

class PauseKeysTest : public e2e::GameSceneTest {
protected:
    PauseKeysTest() { app::PauseKey::Install(*world); }

    bool InPlay() {
        if (!StartChapter(1)) return false;
        const app::bot::BotResult r = Play(R"({"waitControls": true, "timeout": 60})");
        if (!r.passed()) ADD_FAILURE() << r.message;
        return r.passed();
    }
    /// Plays inline steps and fails the test with the bot's message when they do not pass.
    void Steps(const std::string& steps) {
        const app::bot::BotResult r = Play(steps, 30);
        EXPECT_TRUE(r.passed()) << r.message;
    }
    bool Clock() const { return world->time.timeScale > 0; }
};

TEST_F(PauseKeysTest, EscapeOpensThePausePopupAndGoesBackOneLayerAtATimeOverItsSettings) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    Steps(R"({"waitScreen": "HomeUI", "timeout": 20}, {"key": "Escape"}, {"waitSeconds": 0.2})");
    EXPECT_FALSE(Active("Pause")) << "Escape on the home screen pauses nothing";
    ASSERT_TRUE(InPlay());

    Steps(R"({"key": "Escape"}, {"waitScreen": "Pause", "timeout": 2})");
    EXPECT_FALSE(Clock());
    Steps(R"({"key": "Escape"}, {"waitScreen": "GamePlay", "timeout": 2}, {"waitSeconds": 0.2})");
    EXPECT_FALSE(Active("Pause"));
    EXPECT_TRUE(Clock());

    // The settings from the pause popup: over it, with the clock still held, and their own close
    // button comes back to it.
    Steps(R"({"tap": "pause"}, {"tap": "Pause/Settings"}, {"waitScreen": "Settings", "timeout": 2})");
    EXPECT_TRUE(Active("Pause"));
    EXPECT_FALSE(Clock());
    Steps(R"({"tap": "Settings/Panel/Close"}, {"waitSeconds": 0.2})");
    EXPECT_FALSE(Active("Settings"));
    EXPECT_TRUE(Active("Pause"));
    EXPECT_FALSE(Clock());

    // Escape: the settings first, then the pause popup.
    Steps(R"({"tap": "Pause/Settings"}, {"waitScreen": "Settings", "timeout": 2}, {"key": "Escape"}, {"waitSeconds": 0.2})");
    EXPECT_FALSE(Active("Settings"));
    EXPECT_TRUE(Active("Pause"));
    Steps(R"({"key": "Escape"}, {"waitSeconds": 0.2})");
    EXPECT_FALSE(Active("Pause"));
    EXPECT_TRUE(Clock());
    EXPECT_TRUE(game::GameController::ins->inGame);

    // Under an advertisement the key is the advertisement's, not the game's.
    world->SetApplicationPaused(true);
    Steps(R"({"key": "Escape"}, {"waitSeconds": 0.2})");
    EXPECT_FALSE(Active("Pause"));
    world->SetApplicationPaused(false);
    EXPECT_EQ(Errors(), "");
}

TEST_F(PauseKeysTest, PlayThatGoesToTheBackgroundComesBackOnThePausePopup) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    Steps(R"({"waitScreen": "HomeUI", "timeout": 20})");
    app::WindowPause window;
    using Ev = app::WindowPause::Event;
    struct Case {
        const char* away;
        Ev leave, back;
    };
    const Case cases[] = {{"focus lost", Ev::FocusLost, Ev::FocusGained},
                          {"minimised", Ev::Minimized, Ev::Restored},
                          {"hidden", Ev::Hidden, Ev::Shown}};

    // The home screen has nothing to pause.
    window.Handle(*world, Ev::FocusLost);
    window.Handle(*world, Ev::FocusGained);
    StepFrames(2);
    EXPECT_FALSE(Active("Pause"));

    ASSERT_TRUE(InPlay());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        window.Handle(*world, c.leave);
        EXPECT_TRUE(Active("Pause"));
        StepFrames(3);
        window.Handle(*world, c.back);
        StepSeconds(1);
        EXPECT_TRUE(Active("Pause")) << "back straight into play";
        EXPECT_FALSE(Clock());
        Steps(R"({"tap": "Pause/Resume"}, {"waitSeconds": 0.2})");
        EXPECT_FALSE(Active("Pause"));
        EXPECT_TRUE(Clock());
    }
    EXPECT_EQ(Errors(), "");
}

}  // namespace
