// The whole game from a fresh store: the bot plays the three chapters one after the other with
// their shipped routes, the way `shiverhall --autoplay` does, and every once-only event is
// logged exactly once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSceneFixture.h"
#include "app/common/bot/AutoplayRun.h"
#include "game/core/Prefs.h"

namespace {

using namespace app::bot;

class WholeGameTest : public e2e::GameSceneTest {};

TEST_F(WholeGameTest, TheBotPlaysEveryChapterInOneRunAndEachOnceOnlyEventIsLoggedOnce) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    AutoplaySettings settings;
    settings.routesDir = std::string(SHIVERHALL_CONTENT_DIR) + "/routes";
    std::string homeError;
    const std::vector<ChapterOutcome> out = PlayChapters(*world, settings, homeError);
    ASSERT_EQ(homeError, "");
    ASSERT_EQ(out.size(), 3u);
    for (const ChapterOutcome& o : out) EXPECT_EQ(o.kind, ChapterOutcome::Kind::Passed) << DescribeOutcome(o);

    EXPECT_EQ(game::Prefs::LEVEL, 2);
    EXPECT_EQ(game::Prefs::LEVEL_END, 1);
    for (const char* win : {"WIN_LEVEL_001", "WIN_LEVEL_002", "WIN_LEVEL_003"}) EXPECT_EQ(analytics->Count(win), 1) << win;

    // Every once-only event of the game; the winning routes reach all but the loss.
    const std::vector<std::string> onceOnly = {
        "PickUp_TOY1_Map1", "PickUp_TOY2_Map1", "PickUp_TOY3_Map1", "PickUp_TOY4_Map1", "PickUp_TOY5_Map1",
        "CLICK_DOOR_CARD1_MAP1", "CLICK_DOOR_CARD2_MAP1", "CLICK_DOOR_CARD3_MAP1", "CLICK_COLOR_CARD1_MAP1",
        "CLICK_DOOR_BUTTON1_MAP1", "CLICK_HAND_MAP1", "CLICK_REMOTE_CONTROL_MAP1", "FB_CLICK_ARROW1_MAP1",
        "FB_CLICK_ARROW2_MAP1", "FB_CLICK_ARROW3_MAP1", "COMPLETED_MISSIONS1_MAP1", "CLICK_DOOR_CARD1_MAP2",
        "CLICK_DOOR_CARD2_MAP2", "COMPLETED_MISSIONS1_MAP2", "COMPLETED_MISSIONS2_MAP2",
        "CLICK_BUTTON_OPEN_LIGHT1_MAP2", "CLICK_BUTTON_OPEN_LIGHT2_MAP2", "CLICK_BUTTON_OPEN_LIGHT3_MAP2",
        "PICK_UP_BIRDS_MAP3", "RELEASE_BIRDS_MAP3", "COMPLETED_MISSIONS1_MAP3", "COMPLETED_MISSIONS2_MAP3",
        "COMPLETED_MISSIONS3_MAP3", "TAKE_BLOOD_MONSTERS_MAP3", "PUMP_BLOOD_BOTTLES_MAP3", "FIRECRACKERS_MAP3"};
    for (const std::string& name : onceOnly) EXPECT_EQ(analytics->Count(name), 1) << name;
    EXPECT_EQ(analytics->Count("LOSE_THUDRA_MAP1"), 0) << "the winning routes are never caught";
}

}  // namespace
