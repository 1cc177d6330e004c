// Chapter 1 played by the bot on the real game: from the home screen's chapter button to the win
// screen on a fresh store; then, on the same store, a route that is caught by the large monster,
// revives through a watched rewarded video and wins. The once-only events of the chapter are
// counted across both runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "GameSceneFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameController.h"
#include "game/core/Prefs.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/ChooseChapter.h"
#include "game/ui/HomeUI.h"
#include "game/ui/UIManager.h"

namespace {

// The once-only events a play of chapter 1 can log (the toys only while LEVEL is 0).
const std::vector<std::string> kChapterOneEvents = {
    "PickUp_TOY1_Map1", "PickUp_TOY2_Map1", "PickUp_TOY3_Map1", "PickUp_TOY4_Map1", "PickUp_TOY5_Map1",
    "CLICK_DOOR_CARD1_MAP1", "CLICK_DOOR_CARD2_MAP1", "CLICK_DOOR_CARD3_MAP1", "CLICK_COLOR_CARD1_MAP1",
    "CLICK_DOOR_BUTTON1_MAP1", "CLICK_HAND_MAP1", "CLICK_REMOTE_CONTROL_MAP1", "FB_CLICK_ARROW1_MAP1",
    "FB_CLICK_ARROW2_MAP1", "FB_CLICK_ARROW3_MAP1", "COMPLETED_MISSIONS1_MAP1", "LOSE_THUDRA_MAP1"};

class Chapter1Test : public e2e::GameSceneTest {
protected:
    /// Plays a chapter 1 route file; a failed play prints the analytics logged so far.
    app::bot::BotResult PlayChapterRoute(const std::string& route) {
        app::bot::BotResult r = PlayRoute(route, 1500);
        if (!r.passed()) {
            std::string names;
            for (const auto& e : analytics->events) names += e.name + " ";
            std::printf("[ chapter 1 ] analytics so far: %s\n", names.c_str());
        }
        return r;
    }

    int Logged(const std::string& name) const { return analytics->Count(name); }

    static bool ChapterUnlocked(int chapter) {
        game::UIManager* ui = game::UIManager::ins.get();
        game::HomeUI* home = ui ? ui->homeUI.get() : nullptr;
        if (!home || static_cast<size_t>(chapter) > home->chooseChapter.size()) return false;
        game::ChooseChapter* button = home->chooseChapter[static_cast<size_t>(chapter - 1)].get();
        engine::GameObject* lock = button && button->lockChapter ? button->lockChapter.get() : nullptr;
        return button && button->gameObject()->activeInHierarchy() && !(lock && lock->activeSelf());
    }
};

TEST_F(Chapter1Test, TheBotWinsOnAFreshStoreThenIsCaughtByTheLargeMonsterRevivesAndWinsAgain) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    ASSERT_EQ(game::Prefs::LEVEL, 0);
    const app::bot::BotResult atHome = Play(R"({"waitScreen": "HomeUI", "timeout": 20})");
    ASSERT_TRUE(atHome.passed()) << atHome.message;
    EXPECT_FALSE(ChapterUnlocked(2)) << "a fresh store starts with chapter 2 locked";
    // The reception's hatch drops shut as the player walks past, once in each map made.
    int hatchCloses = 0;
    bool hatchOpen = false, triggerOffWhenShut = true;
    const int hatch = world->AddPhaseHook(engine::FramePhase::Render, [&](float) {
        engine::GameObject* shutter = world->Find("Chapter1/Hatch/Shutter");
        if (!shutter) return void(hatchOpen = false);
        const float y = shutter->transform.position().y;
        if (y > 2.5f) hatchOpen = true;
        if (hatchOpen && y < 1.51f) {
            ++hatchCloses;
            hatchOpen = false;
            engine::GameObject* trigger = world->Find("Chapter1/Hatch/Trigger");
            auto* box = trigger ? trigger->GetComponent<engine::BoxCollider>() : nullptr;
            triggerOffWhenShut = triggerOffWhenShut && box && !box->enabled();
        }
    });
    // The blue monster let loose shatters the lift hall's high glass; the pieces stay down.
    int glassFalls = 0;
    bool glassDown = false, glassRose = false;
    const int glass = world->AddPhaseHook(engine::FramePhase::Render, [&](float) {
        engine::GameObject* piece = world->Find("Chapter1/BlueWindow/Pane/Piece1");
        if (!piece) return void(glassDown = false);
        const float y = piece->transform.localPosition().y;
        if (!glassDown && y < -2.5f) ++glassFalls, glassDown = true;
        else if (glassDown && y > -2.5f) glassRose = true;
    });
    ASSERT_TRUE(StartChapter(1));

    app::bot::BotResult first = PlayChapterRoute("chapter1");
    ASSERT_TRUE(first.passed()) << first.message;
    EXPECT_EQ(hatchCloses, 1) << "the hatch shuts as the route walks past it";
    EXPECT_EQ(glassFalls, 1) << "the blue monster breaks the glass as it wakes";
    EXPECT_EQ(Logged("WIN_LEVEL_001"), 1);
    EXPECT_EQ(game::Prefs::LEVEL, 1);
    EXPECT_EQ(Logged("LOSE_THUDRA_MAP1"), 0) << "the winning route is never caught";

    // Home again, as a player would go from the win screen: chapter 2 is now open.
    app::bot::BotResult home = PlayChapterRoute("chapter1-home");
    ASSERT_TRUE(home.passed()) << home.message;
    EXPECT_TRUE(ChapterUnlocked(2));

    // A restart of the application, then the route that is caught and revives. The first player
    // created after the lose screen shows where the revive put it.
    ReopenStore();
    const int videosBefore = Logged("VIDEO_REWARD_AD_SHOW");
    bool lost = false;
    std::optional<glm::vec3> revivedAt;
    const int watch = world->AddPhaseHook(engine::FramePhase::Render, [&](float) {
        game::GameController* gc = game::GameController::ins.get();
        game::PlayerMovement* pm = gc ? gc->playerMovement.get() : nullptr;
        if (!pm) lost = lost || Logged("LOSE_LEVEL_001") > 0;
        else if (lost && !revivedAt) revivedAt = pm->transform()->position();
    });
    ASSERT_TRUE(StartChapter(1));
    app::bot::BotResult second = PlayChapterRoute("chapter1-revive");
    world->RemovePhaseHook(watch);
    world->RemovePhaseHook(hatch);
    world->RemovePhaseHook(glass);
    ASSERT_TRUE(second.passed()) << second.message;
    EXPECT_EQ(hatchCloses, 2) << "the replayed chapter's new map shuts its hatch once more";
    EXPECT_TRUE(triggerOffWhenShut) << "the hatch's trigger reacts once";
    EXPECT_EQ(glassFalls, 2) << "the replay's new map has its own glass";
    EXPECT_FALSE(glassRose) << "fallen pieces stay down, through the revive and later laps";
    EXPECT_EQ(Logged("LOSE_THUDRA_MAP1"), 1);
    EXPECT_EQ(Logged("LOSE_LEVEL_001"), 1);
    EXPECT_EQ(Logged("VIDEO_REWARD_AD_SHOW"), videosBefore + 2) << "the hint offer and the revive, each paid by a video";
    ASSERT_TRUE(revivedAt) << "no player after the lose screen";
    EXPECT_NEAR(revivedAt->x, -91, 0.5) << "revived at spawn set 1, past the large monster, not at the chapter start";
    EXPECT_EQ(Logged("WIN_LEVEL_001"), 2);
    EXPECT_EQ(game::Prefs::LEVEL, 1) << "winning chapter 1 again does not skip a chapter";

    for (const std::string& e : kChapterOneEvents) EXPECT_EQ(Logged(e), 1) << e;
}

}  // namespace
