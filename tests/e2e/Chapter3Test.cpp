// Chapter 3 played by the bot from the home screen's chapter button on the real game scenes:
// the winning route to the full-chapter win screen, and a route caught in the monsters' wing
// after the nest that revives beside the gate and still wins.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameSceneFixture.h"
#include "engine/scene/World.h"
#include "engine/render/TextMesh.h"
#include "game/core/GameController.h"
#include "game/core/MapController.h"
#include "game/core/Prefs.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SetCamControl.h"

namespace {

// Passes its ads mode to the base scene test, Ads::Scripted unless a derived fixture chooses
// another. Each test here starts chapter 3, registers a Watch callback that records flags and
// times while the bot plays, and checks them after PlayRoute returns. The callback has to be
// registered before the route starts, or the early moments are lost.
class Chapter3E2E : public e2e::GameSceneTest {
protected:
    explicit Chapter3E2E(Ads ads = Ads::Scripted) : GameSceneTest(ads) {}

    /// The code lock's display text.
    std::string Display() const {
        // Looked up anew on each call, with an empty string for a missing display or mesh. That
        // result matches neither "WRONG" nor the blank "- - - -", so a watcher can poll it in any
        // frame.
        engine::GameObject* d = world->Find("Chapter3/CodeRoom/CodeLock/Display");
        auto* mesh = d ? d->GetComponent<engine::TextMesh>() : nullptr;
        return mesh ? mesh->text : std::string();
    }

};

// Routes that revive, played with the shipped ad network as `--autoplay` plays them: a revive
// video the route does not watch is closed by the bot and revives nobody.
class Chapter3AsAutoplayE2E : public Chapter3E2E {
protected:
    Chapter3AsAutoplayE2E() : Chapter3E2E(Ads::Shipped) {}
};

TEST_F(Chapter3E2E, TheBotWinsTheLastChapterByTheLiftAndTheGameIsComplete) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    game::Prefs::LEVEL = 2;  // chapters 1 and 2 done before
    ASSERT_TRUE(StartChapter(3));

    bool handAtStart = false, birdsCarriedTogether = false, lockOpenBeforeNest = false;
    // -1 means "not seen yet" here and for the times below; each is written only while negative,
    // so the first sighting is kept.
    int vtAfterNest = -1;
    float bloodBeforeBottle = 0;
    double fullAt = -1, winAt = -1;
    Watch([&](double t) {
        game::GameController* gc = game::GameController::ins.get();
        game::MapController* mc = game::MapController::ins.get();
        if (!handAtStart && gc && gc->playerMovement) handAtStart = Active("Main Camera/HandControl");
        // Each Active adds 0 or 1 over three pens and three nest places. With one bird in the
        // nest, one in its pen and one carried the sum is 2, which passes; with two carried it is
        // 1 and the flag stays set.
        if (Active("Main Camera/Birds") && Active("Chapter3/Birds/Bird1/Bird/Chick") + Active("Chapter3/Birds/Bird2/Bird/Chick") +
                                                   Active("Chapter3/Birds/Bird3/Bird/Chick") + Active("Chapter3/Birds/Nest/InNest/B0") +
                                                   Active("Chapter3/Birds/Nest/InNest/B1") + Active("Chapter3/Birds/Nest/InNest/B2") <
                                               2)
            birdsCarriedTogether = true;  // a bird carried must leave two in pens or nest
        // The lamps stand for the order of the puzzles. GateOpen must be lit in each frame that
        // shows the Rocket lamp, so it also has to stay lit afterwards.
        if (Active("Chapter3/Lamps/Rocket") && !Active("Chapter3/Lamps/GateOpen")) lockOpenBeforeNest = true;
        // Sampled once, in the first frame that shows the third bird in the nest, so the revive
        // point must have moved by then; a later change would not be noticed.
        if (vtAfterNest < 0 && gc && Active("Chapter3/Birds/Nest/InNest/B2")) vtAfterNest = gc->vtSpawnAgain;
        // Keeps the highest level seen, so the check after the route still works if the level
        // drops later, and an overfilled bottle fails it too.
        if (mc && mc->mlBottleBlood > bloodBeforeBottle) bloodBeforeBottle = mc->mlBottleBlood;
        if (fullAt < 0 && analytics->Count("COMPLETED_MISSIONS3_MAP3") > 0) fullAt = t;
        if (winAt < 0 && bot->view().ScreenShown("WinFullChapterUI")) winAt = t;
    });
    app::bot::BotResult r = PlayRoute("chapter3");
    ASSERT_TRUE(r.passed()) << r.message;

    EXPECT_TRUE(handAtStart) << "the hand tool is carried from the chapter's start";
    EXPECT_FALSE(birdsCarriedTogether);
    EXPECT_FALSE(lockOpenBeforeNest);
    EXPECT_EQ(vtAfterNest, 1) << "the last bird moves the revive point on";
    // 7 x 0.1 + 0.3 = 1.0; the 0.02 leaves room for float rounding but not for a missing or extra
    // sample of 0.1.
    EXPECT_NEAR(bloodBeforeBottle, 1.0f, 0.02f) << "eight samples (seven of 0.1, one of 0.3) fill one bottle";
    ASSERT_GE(fullAt, 0) << "the bottle was never full";
    ASSERT_GE(winAt, fullAt);
    EXPECT_EQ(analytics->Count("WIN_LEVEL_003"), 1);
    // Prefs::LEVEL holds 2 while chapter 3 is played, so a win event named after the stored value
    // instead of the chapter would show up here.
    EXPECT_EQ(analytics->Count("WIN_LEVEL_002"), 0);
    EXPECT_EQ(game::Prefs::LEVEL.get(), 2) << "the last chapter does not raise the level past the table";
    EXPECT_EQ(game::Prefs::LEVEL_END.get(), 1) << "the lift ends the game";
    // Exactly one of each: a step that never reported and a step that reported twice both fail.
    for (const char* event : {"PICK_UP_BIRDS_MAP3", "RELEASE_BIRDS_MAP3", "COMPLETED_MISSIONS1_MAP3", "COMPLETED_MISSIONS2_MAP3",
                              "FIRECRACKERS_MAP3", "TAKE_BLOOD_MONSTERS_MAP3", "PUMP_BLOOD_BOTTLES_MAP3", "COMPLETED_MISSIONS3_MAP3"})
        EXPECT_EQ(analytics->Count(event), 1) << event;
    EXPECT_TRUE(log.errors.empty()) << "contained errors:\n" << Errors();
}

TEST_F(Chapter3AsAutoplayE2E, CaughtInTheWingAfterTheNestRevivesBesideTheGateAndStillWins) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    game::Prefs::LEVEL = 2;
    ASSERT_TRUE(StartChapter(3));

    double loseAt = -1, reviveAt = -1, wrongAt = -1, blankAgainAt = -1;
    // The start values cannot pass the checks below: look is -1 on each axis where 0 is expected,
    // and the zero positions are far from x = 33 and x = 14. A player or monster that was never
    // found therefore fails.
    glm::vec3 revivedAt(0), redAtRevive(0), look(-1);
    bool handAtRevive = false, nestKept = false, secondBirdTaken = false;
    Watch([&](double t) {
        if (Active("Main Camera/Birds") && !Active("Chapter3/Birds/Nest/InNest/B0") &&
            !Active("Chapter3/Birds/Bird1/Bird/Chick") && !Active("Chapter3/Birds/Bird2/Bird/Chick"))
            secondBirdTaken = true;  // both gone before the first reached the nest
        const std::string code = Display();
        if (wrongAt < 0 && code == "WRONG") wrongAt = t;
        // The display can be blank before any code is typed, so a blank counts only once WRONG has
        // been seen.
        if (wrongAt >= 0 && blankAgainAt < 0 && code == "- - - -") blankAgainAt = t;
        if (loseAt < 0 && bot->view().ScreenShown("LoseUI")) loseAt = t;
        // GamePlay is also the screen before the loss, so it means a revive only after loseAt is
        // set. If there is no player yet, reviveAt stays -1 and the next frame tries again.
        if (loseAt >= 0 && reviveAt < 0 && bot->view().ScreenShown("GamePlay"))
            if (game::PlayerMovement* p = bot->view().player()) {
                // All the revive values are taken in this one frame, before the route walks the
                // player on and the monster moves off again.
                reviveAt = t;
                revivedAt = p->transform()->position();
                if (game::SetCamControl* cam = p->setCamControl.get()) look = cam->tempCamTarget;
                handAtRevive = Active("Main Camera/HandControl");
                nestKept = Active("Chapter3/Birds/Nest/InNest/B2");
                if (engine::GameObject* red = world->Find("Chapter3/Wing/RedMonster")) redAtRevive = red->transform.position();
            }
    });
    app::bot::BotResult r = PlayRoute("chapter3-caught");
    ASSERT_TRUE(r.passed()) << r.message;

    EXPECT_FALSE(secondBirdTaken) << "one bird carried at a time";
    ASSERT_GE(wrongAt, 0) << "the wrong code 2 7 4 8 was not refused";
    // If the display never cleared, blankAgainAt is still -1 and the difference is negative, so
    // this fails without a check of its own.
    EXPECT_NEAR(blankAgainAt - wrongAt, 2.0, 0.1) << "the lock clears 2 s after WRONG and the right code still opens it";
    EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS2_MAP3"), 1);
    ASSERT_GE(loseAt, 0) << "the red monster never caught the player";
    ASSERT_GE(reviveAt, loseAt);
    EXPECT_NEAR(revivedAt.x, 33.0f, 0.5f) << "revived at the gate's set (set 1), not at the start";
    // The sign of z is dropped: a place 1 to 2 units to either side of z = 0 is accepted.
    EXPECT_NEAR(std::abs(revivedAt.z), 1.5f, 0.5f);
    // The map-3 revive angles (0, 90, 0) belong to set 0 only; past the nest the look starts level at yaw 0.
    EXPECT_EQ(look, glm::vec3(0)) << look.x << " " << look.y << " " << look.z;
    EXPECT_TRUE(handAtRevive) << "the revive gives the hand tool back";
    EXPECT_TRUE(nestKept) << "a revive keeps the birds in the nest";
    EXPECT_NEAR(redAtRevive.x, 14.0f, 0.5f) << "the chaser is back at its saved place in the wing";
    EXPECT_NEAR(redAtRevive.z, 29.0f, 0.5f);
    EXPECT_EQ(analytics->Count("LOSE_LEVEL_003"), 1);
    EXPECT_EQ(analytics->Count("WIN_LEVEL_003"), 1);
    EXPECT_EQ(game::Prefs::LEVEL_END.get(), 1);
    EXPECT_TRUE(log.errors.empty()) << "contained errors:\n" << Errors();
}

TEST_F(Chapter3E2E, WalkingUpToTheWokenCaptainsCageLosesThreeAndAHalfSecondsLater) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    game::Prefs::LEVEL = 2;
    ASSERT_TRUE(StartChapter(3));

    double captainAt = -1, attackAt = -1, loseAt = -1;
    bool captainBeforeRocket = false;
    Watch([&](double t) {
        const bool captain = Active("Chapter3/Ward/Captain");
        if (captain && captainAt < 0) {
            captainAt = t;
            // Read only in the captain's first frame, so the rocket's event must already be
            // counted when he appears.
            captainBeforeRocket = analytics->Count("FIRECRACKERS_MAP3") == 0;
        }
        if (attackAt < 0 && captain && Active("Chapter3/Ward/Captain/Cam")) attackAt = t;
        if (loseAt < 0 && bot->view().ScreenShown("LoseUI")) loseAt = t;
    });
    // The route's last step walks into the attack volume; the captain's scene then holds the
    // controls until the lose screen takes the player away, so that step is the one left.
    app::bot::BotResult r = PlayRoute("chapter3-captain");
    ASSERT_TRUE(r.failed());
    // Steps are counted from 0, so in a route of 20 steps the last one is 19. A failure at an
    // earlier step would mean the loss came from something else.
    EXPECT_EQ(r.failedStep, r.stepCount - 1) << r.message;
    EXPECT_NE(r.message.find("LoseUI"), std::string::npos) << r.message;

    ASSERT_GE(captainAt, 0) << "the rocket never woke the captain";
    EXPECT_FALSE(captainBeforeRocket);
    EXPECT_FALSE(Active("Chapter3/RocketRoom/Rubble")) << "the rocket's blast clears the rubble";
    ASSERT_GE(attackAt, 0) << "the captain's attack camera never showed";
    ASSERT_GE(loseAt, attackAt);
    // 1 + 2.5 = 3.5 s; both times are read once a frame, and the 0.1 allows for that.
    EXPECT_NEAR(loseAt - attackAt, 3.5, 0.1) << "1 s, then the attack for 2.5 s";
    EXPECT_EQ(analytics->Count("LOSE_LEVEL_003"), 1);
    EXPECT_EQ(game::Prefs::LEVEL_END.get(), 0);
    EXPECT_TRUE(log.errors.empty()) << "contained errors:\n" << Errors();
}

}  // namespace
