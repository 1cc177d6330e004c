// Interstitials open only at a free moment of play on the real game scene: never under a finger,
// within half a second of a touch, during a scripted scene, a camera move, a puzzle's verdict or
// a kill; a request made then waits and opens at the first free moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GameSceneFixture.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/MapController.h"
#include "game/items/Items.h"
#include "game/monsters/EnemyController.h"
#include "game/player/SetCamControl.h"
#include "game/services/ManagerAds.h"

namespace {

using engine::TouchPhase;

class AdBreaksTest : public e2e::GameSceneTest {
protected:
    /// Chapter 1 in play with its controls free, the countdown stopped (the test asks for the
    /// interstitials itself) and a one-second cool-down, so each case can show one.
    bool InPlay() {
        if (!StartChapter(1)) return false;
        const app::bot::BotResult r = Play(R"({"waitControls": true, "timeout": 60})");
        if (!r.passed()) {
            ADD_FAILURE() << r.message;
            return false;
        }
        ads = game::ManagerAds::ins.get();
        if (!ads) return false;
        // The remote interval arrives a little after start-up; the short one goes in after it.
        for (int i = 0; i < 600 && !log.Contains("Time_Show_Ads: "); ++i) StepFrames(1);
        ads->StopRoutine("CheckShowAds");
        ads->timeShowAds = 1;
        return true;
    }

    int Shown() const { return analytics->Count("INTER_AD_SHOW"); }
    std::string Reason() const {
        const char* why = ads->BusyReason();
        return why ? why : "free";
    }
    /// Steps until the interstitials shown reach `count`, `seconds` at most; false if they do not.
    bool StepUntilShown(int count, double seconds) {
        const double end = world->time.realtimeSinceStartup + seconds;
        while (Shown() < count && world->time.realtimeSinceStartup < end) StepFrames(1);
        return Shown() >= count;
    }
    /// Waits out the previous case: its cool-down, cameras and touches.
    void Settle() {
        StepSeconds(1.1);
        for (int i = 0; i < 600 && Reason() != "free"; ++i) StepFrames(1);
    }
    void Touch(TouchPhase phase) { world->input.PushTouch(7, {1000, 400}, phase); }

    game::ManagerAds* ads = nullptr;
};

TEST_F(AdBreaksTest, ARequestWaitsForTheNextFreeMomentAndThenOpensOnce) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    ASSERT_TRUE(InPlay());
    game::MapController* map = game::CurrentMapController();
    ASSERT_NE(map, nullptr);
    ASSERT_FALSE(map->miniGames.empty());
    engine::GameObject* puzzleCam = map->miniGames[0].camConditions.get();
    ASSERT_NE(puzzleCam, nullptr);

    struct Case {
        const char* moment;
        const char* reason;           // what holds the request when it is made
        std::function<void()> begin;  // sets the moment up
        double held;                  // seconds the request must stay waiting
        std::function<void()> end;    // lets the moment go
        double opensWithin;           // seconds after `end` by which it must have opened
    };
    const std::vector<Case> cases = {
        {"a free moment", "free", [] {}, 0, [] {}, 0},
        {"a finger down", "a finger on the controls", [this] { Touch(TouchPhase::Began), StepFrames(1); }, 2.0,
         [this] { Touch(TouchPhase::Ended); }, 0.6},
        {"a touch 0.3 s ago", "a touch moments ago",
         [this] {
             Touch(TouchPhase::Began);
             StepFrames(1);
             Touch(TouchPhase::Ended);
             StepSeconds(0.3);
         },
         0.15, [] {}, 0.1},
        {"a key held to walk", "a finger on the controls",
         [this] { world->input.PushKey(engine::KeyCode::W, true), StepFrames(1); }, 1.0,
         [this] { world->input.PushKey(engine::KeyCode::W, false); }, 0.6},
        {"the player frozen for a scripted scene", "the player frozen for a scene",
         [] { game::FreezePlayerLook(); }, 2.0, [] { game::ReleasePlayerLook(); }, 1.0},
        {"a scripted camera", "a scripted camera",
         [&] {
             puzzleCam->SetActive(true);
             StepSeconds(0.6);
         },
         2.0, [&] { puzzleCam->SetActive(false); }, 1.0},
        {"a camera blend", "a camera blend",
         [&] {
             puzzleCam->SetActive(true);
             StepSeconds(0.6);
             puzzleCam->SetActive(false);
             StepFrames(2);
         },
         0.2, [] {}, 0.6},
        {"the desk puzzle's verdict", "a puzzle verdict",
         [&] {
             // The three desk buttons in their order: the right answer opens the wall on camera.
             std::vector<game::Items*> buttons;
             for (const auto& ref : map->miniGames[0].items)
                 if (game::Items* b = ref.get()) buttons.push_back(b);
             std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->id < b->id; });
             for (game::Items* b : buttons) map->MiniGame1Map1(0, b);
             StepFrames(1);
         },
         2.5, [] {}, 1.5},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        Settle();
        ASSERT_EQ(Reason(), "free");
        c.begin();
        EXPECT_EQ(Reason(), c.reason);
        const int before = Shown();
        ads->ShowInterstitial();
        if (std::string(c.reason) == "free") {
            EXPECT_EQ(Shown(), before + 1) << "a free moment opens it at once";
            continue;
        }
        StepSeconds(c.held);
        EXPECT_EQ(Shown(), before) << "opened while " << Reason();
        EXPECT_TRUE(ads->interstitialPending);
        c.end();
        EXPECT_TRUE(StepUntilShown(before + 1, c.opensWithin)) << "still waiting: " << Reason();
        StepSeconds(1.5);
        EXPECT_EQ(Shown(), before + 1) << "one request, one interstitial";
        EXPECT_FALSE(ads->interstitialPending);
    }
    EXPECT_EQ(Errors(), "");
}

TEST_F(AdBreaksTest, ARequestDuringAKillOpensOnTheLoseScreenNotDuringTheKill) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    ASSERT_TRUE(InPlay());
    game::MapController* map = game::CurrentMapController();
    ASSERT_NE(map, nullptr);
    engine::GameObject* blue = world->Find("Chapter1/BlueMonster");
    game::EnemyController* killer = blue ? blue->GetComponent<game::EnemyController>() : nullptr;
    ASSERT_NE(killer, nullptr) << "chapter 1's blue monster moved";
    Settle();
    blue->SetActive(true);  // it has reached the player
    killer->KillEndGame();
    EXPECT_EQ(Reason(), "a kill under way");
    const int before = Shown();
    ads->ShowInterstitial();
    bool shownDuringKill = false;
    Watch([&](double) {
        if (Shown() > before && !Active("Lose")) shownDuringKill = true;
    });
    const app::bot::BotResult lost = Play(R"({"waitScreen": "LoseUI", "timeout": 20})");
    ASSERT_TRUE(lost.passed()) << lost.message;
    EXPECT_TRUE(StepUntilShown(before + 1, 1.0)) << "still waiting on the lose screen: " << Reason();
    EXPECT_FALSE(shownDuringKill);
}

TEST_F(AdBreaksTest, TheCountdownsWaitingRequestEndsWithPlay) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    ASSERT_TRUE(InPlay());
    Settle();
    ads->timeShowAds = 3;
    Touch(TouchPhase::Began);  // the player holds the look pad through the countdown's end
    ads->CheckShowAds(0);
    StepSeconds(3.5);
    EXPECT_TRUE(ads->interstitialPending);
    const int before = Shown();
    engine::GameObject* blue = world->Find("Chapter1/BlueMonster");
    ASSERT_NE(blue, nullptr);
    blue->SetActive(true);
    blue->GetComponent<game::EnemyController>()->KillEndGame();
    Touch(TouchPhase::Ended);
    const app::bot::BotResult lost = Play(R"({"waitScreen": "LoseUI", "timeout": 20}, {"waitSeconds": 3})");
    ASSERT_TRUE(lost.passed()) << lost.message;
    EXPECT_EQ(Shown(), before) << "the lose screen got the countdown's interstitial";
    EXPECT_FALSE(ads->interstitialPending);
}

}  // namespace
