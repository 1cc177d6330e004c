// The bot on a small scene: it walks round a corner on the navigation mesh, turns to an object
// and taps use, presses a button where it is on screen, and fails a step with a message that
// says where the player stood and what was expected.
#include <gtest/gtest.h>

#include "BotSceneFixture.h"
#include "engine/sdk/AdMediationService.h"
#include "engine/sdk/ScriptedAdPolicy.h"

using namespace bottest;
using app::bot::BotResult;

namespace {

// Plays short JSON routes on the shared bot scene and checks the reported result together with
// what happened in the world: where the player stands, how often a button was pressed, whether an
// object is gone. Most tests go through Play, which builds a new bot for the route and runs it to
// its end. The test with held controls builds its own bot because it has to change the scene in
// the middle of a step. Distances are measured on the floor plane, so the player's height doesn't
// count.
float Flat(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

TEST_F(BotSceneTest, WalksToAWaypointRoundTheCornerOfAWall) {
    // The wall is 16 wide around x = -4, so it spans x from -12 to 4. Start and goal both lie at x
    // = -2 on opposite sides of it, which puts the straight line through the wall.
    game::PlayerMovement* pm = SpawnPlayer({-2, 0, -5});
    ASSERT_TRUE(pm);
    float widest = -100;
    // Play returns only at the end of the route, so the detour has to be sampled during the
    // frames. The start value of -100 lies far left of the floor, which begins at x = -12. The
    // hook refers to locals of this test, so no frame may run after the test body returns.
    world->AddPhaseHook(engine::FramePhase::Render, [&](float) {
        widest = std::max(widest, pm->transform()->position().x);
        if (getenv("BOT_TEST_LOG") && world->time.frameCount % 30 == 0) {
            glm::vec3 p = pm->transform()->position();
            std::printf("t %.1f pos %.2f %.2f %.2f yaw %.1f stick %.2f %.2f\n", world->time.time, p.x, p.y, p.z,
                        pm->setCamControl->tempCamTarget.y, stick->input().x, stick->input().y);
        }
    });

    BotResult r = Play(R"({"steps": [{"go": [-2, 0, 5]}]})");

    ASSERT_TRUE(r.passed()) << r.message;
    // The tolerance is the arrival distance of a go step without "within", the 0.60 that its
    // timeout message names.
    EXPECT_LT(Flat(pm->transform()->position(), {-2, 0, 5}), 0.6f);
    EXPECT_GT(widest, 4.0f) << "the only way past the wall is beyond its end at x = 4";
    EXPECT_FALSE(stick->held()) << "the stick finger is lifted at the end";
}

TEST_F(BotSceneTest, TurnsUntilTheCrateIsUnderTheCentreThenTapsUse) {
    // Standing with the crate behind and to the left.
    game::PlayerMovement* pm = SpawnPlayer({0, 0, -3}, 0);
    ASSERT_TRUE(pm);

    // The crate is about 4.2 away from the start at (0, -3), so goTo really has to walk to get
    // within 2.5. The use button starts inactive, so the tap can work only once facing the crate
    // has selected it. The closing wait gives the tap some frames to take effect.
    BotResult r = Play(R"({"steps": [
        {"goTo": "Map/Crate", "within": 2.5},
        {"face": "Map/Crate"},
        {"tap": "use"},
        {"waitSeconds": 0.2}
    ]})");

    ASSERT_TRUE(r.passed()) << r.message;
    EXPECT_EQ(world->Find("Map/Crate"), nullptr) << "the tap on use took the crate";
}

TEST_F(BotSceneTest, PressesAButtonWhereItIsOnScreen) {
    // The short wait also leaves time for an unwanted second click, which the exact count would
    // catch.
    BotResult r = Play(R"({"steps": [{"tap": "Canvas/PressMe"}, {"waitSeconds": 0.1}]})");
    ASSERT_TRUE(r.passed()) << r.message;
    EXPECT_EQ(presses, 1);
}

TEST_F(BotSceneTest, ACoveredButtonIsNotPressedAndTheFailureNamesWhatCoversIt) {
    engine::GameObject* blocker = world->CreateObject("Blocker", world->Find("Canvas"));
    auto* rt = blocker->AddComponent<engine::RectTransform>();
    // With a size delta of zero the blocker fills exactly its anchors: the full width, from 0.7 of
    // the height to the top. The button sits at 0.85, well inside.
    rt->anchorMin = {0, 0.7f};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    blocker->AddComponent<engine::Image>();
    StepFrames(1);

    BotResult r = Play(R"({"steps": [{"tap": "Canvas/PressMe", "timeout": 0.5}]})");

    ASSERT_TRUE(r.failed());
    EXPECT_EQ(presses, 0);
    EXPECT_NE(r.message.find("covered by Canvas/Blocker"), std::string::npos) << r.message;
}

TEST_F(BotSceneTest, AButtonThatTakesTheTapButNeverClicksFailsAfterThreeTries) {
    // Hidden and shown again every frame, the button forgets each press before its lift.
    world->AddPhaseHook(engine::FramePhase::Tweens, [this](float) {
        // Off and on within one hook: the button is active again whenever the frame goes on, so
        // the tap reaches it and the step can't fail for an inactive target.
        pressMe->gameObject()->SetActive(false);
        pressMe->gameObject()->SetActive(true);
    });
    BotResult r = Play(R"({"steps": [{"tap": "Canvas/PressMe"}]})");
    ASSERT_TRUE(r.failed());
    EXPECT_EQ(presses, 0);
    EXPECT_NE(r.message.find("the button \"Canvas/PressMe\" took 3 taps (down and up on it) but never clicked"),
              std::string::npos)
        << r.message;
}

TEST_F(BotSceneTest, AStepThatTimesOutFailsWithTheStepThePositionAndWhatWasExpected) {
    ASSERT_TRUE(SpawnPlayer({-2, 0, -5}));
    // Every fragment must occur in the message. They are fragments because details such as the
    // exact position depend on how far the player got, and the cases share one world and one
    // player. The first route opens with a wait of 0 so that the failing step has index 1, and the
    // point (40, 40) lies outside the floor, which ends at 12.
    struct Case {
        const char* route;
        std::vector<const char*> says;
    } cases[] = {
        {R"({"steps": [{"waitSeconds": 0}, {"go": [-2, 0, 5], "timeout": 0.5}]})",
         {"step 1 (go [-2, 0, 5])", "timed out after 0.5 s", "player at (", "expected to arrive within 0.60 of"}},
        {R"({"steps": [{"go": [40, 0, 40], "timeout": 2}]})", {"not reachable on the mesh", "nearest reachable point"}},
        {R"({"steps": [{"waitScreen": "WinUI", "timeout": 0.3}]})", {"expected the screen WinUI; shown: "}},
        {R"({"steps": [{"face": "Map/Nothing", "timeout": 0.3}]})", {"no active object at \"Map/Nothing\""}},
        {R"({"steps": [{"tap": "use", "timeout": 0.3}]})", {"the button \"Canvas/Use\" is inactive"}},
        {R"({"steps": [{"expectSpeech": "Hello", "timeout": 0.3}]})", {"speech containing \"Hello\"", "shows nothing"}},
    };
    for (const Case& c : cases) {
        BotResult r = Play(c.route);
        ASSERT_TRUE(r.failed()) << c.route;
        for (const char* s : c.says)
            EXPECT_NE(r.message.find(s), std::string::npos) << "wanted: " << s << "\ngot: " << r.message;
    }
}

TEST_F(BotSceneTest, WalkingWaitsWhileAScriptedSceneHoldsTheControls) {
    game::PlayerMovement* pm = SpawnPlayer({-2, 0, -5});
    ASSERT_TRUE(pm);
    // The controls are taken away before the bot starts, so the step begins in the held state.
    pm->setCamControl->SetCamTargetFalse();
    app::bot::Bot bot(*world);
    bot.Start(RouteOf(R"({"steps": [{"go": [-2, 0, -2]}]})"));
    StepSeconds(1);
    EXPECT_LT(Flat(pm->transform()->position(), {-2, 0, -5}), 0.05f) << "frozen: the bot must not move";
    // The same bot now finishes the same step, which shows that the hold delayed it and didn't
    // fail it.
    pm->setCamControl->SetCamTargetTrue();
    const BotResult& r = bot.Run(frameTime, 20);
    EXPECT_TRUE(r.passed()) << r.message;
}

// Rewarded videos through the simulated network: watched to the end (rewarded) or closed with
// the overlay's close button (no reward); one nobody asked for is closed and the step goes on.
class BotAdTest : public BotSceneTest {
protected:
    // The policy is set before anything is loaded, and the listener is attached before a video can
    // be shown. The two frames let the load finish, so a test may show a video straight away.
    BotAdTest() {
        auto& service = engine::AdMediationService::Of(*world);
        service.Configure(engine::AdMediationSettings{}, policy);
        mediation().events.rewardedAdRewarded.AddListener(
            [this](const engine::AdPlacement&, const engine::AdInfo&) { ++rewards; });
        mediation().Init("key");
        mediation().LoadRewardedVideo();
        StepFrames(2);
    }
    engine::AdMediation& mediation() { return engine::AdMediationService::Of(*world).mediation(); }
    // Shared with the service, so a test can script the next show through this pointer. Member
    // initialisers run before the constructor body, which already uses it.
    std::shared_ptr<engine::ScriptedAdPolicy> policy = std::make_shared<engine::ScriptedAdPolicy>();
    int rewards = 0;
};

TEST_F(BotAdTest, WatchesOrClosesARewardedVideo) {
    struct Case {
        bool watch;
        int rewards;
    } cases[] = {{true, 1}, {false, 0}};
    // Both rounds use one service, so each resets the count and loads a video of its own.
    for (const Case& c : cases) {
        rewards = 0;
        mediation().LoadRewardedVideo();
        StepFrames(2);
        ASSERT_TRUE(mediation().IsRewardedVideoAvailable());
        // Has to come before the show it applies to. With a video of 3 seconds, the time limits
        // tell the two cases apart: watching may take up to 4 seconds, closing must be done within
        // 1.
        policy->NextShowLasts(engine::AdFormat::RewardedVideo, 3);
        mediation().ShowRewardedVideo();
        BotResult r = Play(std::string(R"({"steps": [{"watchAd": )") + (c.watch ? "true" : "false") + "}]}");
        ASSERT_TRUE(r.passed()) << r.message;
        StepFrames(2);
        EXPECT_EQ(rewards, c.rewards) << "watch " << c.watch;
        EXPECT_LT(r.seconds, c.watch ? 4.0 : 1.0);
    }
}

TEST_F(BotAdTest, AnAdvertisementNobodyAskedForIsClosedAndTheStepGoesOn) {
    // The video would last 30 seconds but the tap times out after 3, so waiting for its end can't
    // pass; the bot has to close it.
    policy->NextShowLasts(engine::AdFormat::RewardedVideo, 30);
    mediation().ShowRewardedVideo();
    BotResult r = Play(R"({"steps": [{"tap": "Canvas/PressMe", "timeout": 3}, {"waitSeconds": 0.1}]})");
    ASSERT_TRUE(r.passed()) << r.message;
    EXPECT_EQ(presses, 1) << "pressed once the overlay was gone";
    EXPECT_EQ(rewards, 0);
}
