// Chapter 2 played by the bot from the home screen's chapter button on the real game scenes:
// the winning route, a route caught by the snail that revives and wins, a route into the Grisk's
// trap that revives at the start, and a route that jumps into the live wires.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "GameSceneFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "game/core/GameController.h"
#include "game/core/Prefs.h"
#include "game/monsters/SwitchMoveCorridor2.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UIManager.h"

namespace {

class Chapter2E2E : public e2e::GameSceneTest {
protected:
    explicit Chapter2E2E(Ads ads = Ads::Scripted) : GameSceneTest(ads) {}

    // The sign that the paper was taken is its collider being switched off. A paper that can't be
    // found counts as not taken, so the time of taking can't be recorded too early.
    bool PaperTaken() const {
        engine::GameObject* paper = world->Find("Chapter2/PaperRoom/Ending/Paper");
        auto* box = paper ? paper->GetComponent<engine::BoxCollider>() : nullptr;
        return box && !box->enabled();
    }

    // The catch shows as the HUD's panelNotClick becoming active while GamePlay is still the
    // screen shown. Once another screen has replaced GamePlay this is false again, so callers
    // latch the first frame in which it holds.
    bool Caught() const {
        game::UIManager* ui = game::UIManager::ins.get();
        game::GamePlayUI* hud = ui ? ui->gamePlay.get() : nullptr;
        engine::GameObject* panel = hud ? hud->panelNotClick.get() : nullptr;
        return panel && panel->activeInHierarchy() && bot->view().ScreenShown("GamePlay");
    }

    engine::GameObject* GlassPane() const { return world->Find("Chapter2/ChaseCorridor/Glass/Pane"); }

    /// The pane no longer blocks: a Sensor touched it.
    bool GlassBroken() const {
        engine::GameObject* pane = GlassPane();
        auto* box = pane ? pane->GetComponent<engine::BoxCollider>() : nullptr;
        return box && !box->enabled();
    }

    /// Every piece of the pane lies on the corridor's floor.
    bool ShardsOnTheFloor() const {
        engine::GameObject* pane = GlassPane();
        // Without the child count check, a pane with no pieces would skip the loop and report that
        // all of them are on the floor.
        if (!pane || pane->transform.childCount() == 0) return false;
        // Heights are world positions against a floor at y 0, so a single piece above 0.1 is
        // enough for false.
        for (int i = 0; i < pane->transform.childCount(); ++i)
            if (pane->transform.GetChild(i)->position().y > 0.1f) return false;
        return true;
    }

    /// The player stands inside the snail's watch box while the box is switched on.
    bool PlayerInActiveWatch() const {
        engine::GameObject* watch = world->Find("Chapter2/SnailHall/Corridor/Snail/Monster/Watch");
        auto* box = watch ? watch->GetComponent<engine::BoxCollider>() : nullptr;
        game::PlayerMovement* p = bot->view().player();
        if (!box || !box->enabled() || !p) return false;
        // The corridor runs along +x: the box reaches 6 m across and 12 m along it.
        const glm::vec3 c = watch->transform.position();
        const glm::vec3 at = p->transform()->position();
        // Half extents around the box's centre: 12 m along x gives 6, 6 m across gives 3. With the
        // centre at x 124, a player at x 129 is inside and one at x 130 is not. Height is ignored.
        // The numbers are not read from the collider, so a box resized in the content needs them
        // changed here too.
        return std::abs(at.x - c.x) < 6.0f && std::abs(at.z - c.z) < 3.0f;
    }


};

// Routes that revive, played with the shipped ad network as `--autoplay` plays them: a revive
// video the route does not watch is closed by the bot and revives nobody.
class Chapter2AsAutoplayE2E : public Chapter2E2E {
protected:
    Chapter2AsAutoplayE2E() : Chapter2E2E(Ads::Shipped) {}
};

TEST_F(Chapter2E2E, TheBotWinsChapterTwoAndTheStoreRaisesTheLevel) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    game::Prefs::LEVEL = 1;  // chapter 1 done before
    ASSERT_TRUE(StartChapter(2));

    double paperAt = -1, winAt = -1, watchedStill = 0, glassBrokeAt = -1, shardsDownAt = -1;
    double entryAt = -1, walkFrom = -1, walkTo = -1;
    int movedWatched = 0;
    glm::vec3 last(0);
    Watch([&](double t) {
        if (PlayerInActiveWatch()) watchedStill += frameTime;
        engine::GameObject* look = world->Find("Chapter2/SnailHall/Corridor/LookCam");
        if (entryAt < 0 && look && look->activeInHierarchy()) entryAt = t;
        if (game::PlayerMovement* p = bot->view().player()) {
            const glm::vec3 at = p->transform()->position();
            const bool moved = glm::length(at - last) > 1e-3f;
            if (moved && PlayerInActiveWatch()) ++movedWatched;
            // The crossing: the walk after the look-at-snail camera's last step, up to the exit.
            if (entryAt >= 0 && t > entryAt + 3.0 && walkFrom < 0 && moved) walkFrom = t;
            if (walkFrom >= 0 && walkTo < 0 && at.x > 138.0f) walkTo = t;
            last = at;
        }
        if (glassBrokeAt < 0 && GlassBroken()) glassBrokeAt = t;
        if (glassBrokeAt >= 0 && shardsDownAt < 0 && ShardsOnTheFloor()) shardsDownAt = t;
        if (paperAt < 0 && PaperTaken()) paperAt = t;
        if (winAt < 0 && bot->view().ScreenShown("WinUI")) winAt = t;
    });
    app::bot::BotResult r = PlayRoute("chapter2");
    ASSERT_TRUE(r.passed()) << r.message;

    EXPECT_GT(watchedStill, 1.0) << "the route stood inside the snail's active watch box, so the rule was tested";
    ASSERT_GE(walkTo, 0) << "the snail corridor was never crossed";
    // At a walking pace the corridor takes two look-aways: eyes aside 5-10 s and 15-20 s after the
    // entry, the watch box still off for 0.7 s after each.
    std::printf("[ chapter2 ] snail corridor crossed from %.2f s to %.2f s after the entry (eyes aside 5-10 s and "
                "15-20 s, watch box off until 10.7 and 20.7)\n", walkFrom - entryAt, walkTo - entryAt);
    EXPECT_EQ(movedWatched, 0) << "frames in which the player moved inside the snail's active watch box";
    EXPECT_GE(walkFrom - entryAt, 5.0) << "crossed before the snail's eyes turned away";
    EXPECT_LE(walkTo - entryAt, 20.7) << "still crossing when the watch box came on after the second look-away";
    ASSERT_GE(glassBrokeAt, 0) << "the gliding Grisk never broke the glass";
    ASSERT_GE(shardsDownAt, 0) << "the glass broke but its pieces never reached the floor";
    EXPECT_NEAR(shardsDownAt - glassBrokeAt, 0.6, 0.05) << "the pieces fall 3 m in 0.6 s";
    ASSERT_GE(paperAt, 0) << "the paper was never taken";
    ASSERT_GE(winAt, 0);
    EXPECT_NEAR(winAt - paperAt, 22.0, 0.1) << "the paper ending runs 22 s";
    EXPECT_EQ(analytics->Count("WIN_LEVEL_002"), 1);
    EXPECT_EQ(game::Prefs::LEVEL.get(), 2) << "chapter 2 won after chapter 1 raises the level";
    for (const char* event : {"CLICK_BUTTON_OPEN_LIGHT1_MAP2", "CLICK_BUTTON_OPEN_LIGHT2_MAP2", "CLICK_BUTTON_OPEN_LIGHT3_MAP2",
                              "CLICK_DOOR_CARD1_MAP2", "CLICK_DOOR_CARD2_MAP2", "COMPLETED_MISSIONS1_MAP2",
                              "COMPLETED_MISSIONS2_MAP2"})
        EXPECT_EQ(analytics->Count(event), 1) << event;
    EXPECT_TRUE(log.errors.empty()) << "contained errors:\n" << Errors();
}

TEST_F(Chapter2AsAutoplayE2E, WalkingWhileTheSnailWatchesIsCaughtThenTheReviveWinsFromTheLastRevivePoint) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    game::Prefs::LEVEL = 1;
    ASSERT_TRUE(StartChapter(2));

    double caughtAt = -1, loseAt = -1, reviveAt = -1;
    glm::vec3 revivedAt(0);
    Watch([&](double t) {
        if (caughtAt < 0 && Caught()) caughtAt = t;
        if (caughtAt >= 0 && loseAt < 0 && bot->view().ScreenShown("LoseUI")) loseAt = t;
        if (loseAt >= 0 && reviveAt < 0 && bot->view().ScreenShown("GamePlay"))
            if (game::PlayerMovement* p = bot->view().player()) {
                reviveAt = t;
                revivedAt = p->transform()->position();
            }
    });
    app::bot::BotResult r = PlayRoute("chapter2-caught");
    ASSERT_TRUE(r.passed()) << r.message;

    ASSERT_GE(caughtAt, 0) << "the snail never caught the player";
    ASSERT_GE(loseAt, 0);
    EXPECT_NEAR(loseAt - caughtAt, 3.5, 0.1) << "the lose screen comes 3.5 s after the catch";
    ASSERT_GE(reviveAt, 0);
    EXPECT_NEAR(revivedAt.x, 118.0f, 0.5f) << "revived at the snail corridor's revive point (set 2)";
    EXPECT_NEAR(std::abs(revivedAt.z), 2.0f, 0.5f);
    EXPECT_EQ(analytics->Count("WIN_LEVEL_002"), 1);
    EXPECT_EQ(game::Prefs::LEVEL.get(), 2);
    EXPECT_TRUE(log.errors.empty()) << "contained errors:\n" << Errors();
}

TEST_F(Chapter2AsAutoplayE2E, TheRoomAgainstTheArrowsHidesTheGriskThatDropsOnThePlayerAndIsReArmedByTheRevive) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    game::Prefs::LEVEL = 1;
    ASSERT_TRUE(StartChapter(2));

    double camAt = -1, loseAt = -1;
    int loseScreens = 0;
    bool loseShown = false, loseGame = true;
    glm::vec3 revivedAt(-1);
    Watch([&](double t) {
        engine::GameObject* cam = world->Find("Chapter2/ChaseCorridor/Trap/Cam");
        if (camAt < 0 && cam && cam->activeInHierarchy()) camAt = t;
        const bool lose = bot->view().ScreenShown("LoseUI");
        if (lose && !loseShown) {
            ++loseScreens;
            if (loseAt < 0) {
                loseAt = t;
                loseGame = game::GameController::ins && game::GameController::ins->loseGame;
            }
        }
        loseShown = lose;
        if (loseAt >= 0 && revivedAt.x < 0)
            if (game::PlayerMovement* p = bot->view().player()) revivedAt = p->transform()->position();
    });
    app::bot::BotResult r = PlayRoute("chapter2-trap");
    ASSERT_TRUE(r.passed()) << r.message;
    ASSERT_GE(camAt, 0) << "the trap's camera never showed";
    ASSERT_GE(loseAt, 0);
    EXPECT_NEAR(loseAt - camAt, 2.5, 0.1) << "the Grisk's kill shows the lose screen 2.5 s after it starts";
    EXPECT_FALSE(loseGame) << "the Grisk's kill is not a monster's kill sequence";

    // No revive point was reached: the revive starts at set 0, the trap is armed again and its
    // camera (which starts the kill) stays hidden.
    EXPECT_NEAR(revivedAt.x, 3.0f, 0.5f);
    EXPECT_EQ(loseScreens, 1) << "the revived map killed again by itself";
    EXPECT_TRUE(Active("Chapter2/ChaseCorridor/Trap/Trap"));
    EXPECT_TRUE(Active("Chapter2/ChaseCorridor/Trap/Rig/Drop/Model"));
    EXPECT_FALSE(Active("Chapter2/ChaseCorridor/Trap/Cam"));
    EXPECT_TRUE(Active("Chapter2/ChaseCorridor/Chase/Start")) << "the chase can start again";
    EXPECT_TRUE(log.errors.empty()) << "contained errors:\n" << Errors();
}

TEST_F(Chapter2E2E, JumpingIntoTheLiveWiresLosesAtOnce) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    game::Prefs::LEVEL = 1;
    ASSERT_TRUE(StartChapter(2));

    // The wires hang in the alcove (x 34..38, z -9..-5) from 2.8 up: a standing player is below
    // them, a jumping one reaches them on the way up (a 2 m jump peaks after about 0.63 s).
    double jumpedAt = -1, loseAt = -1;
    glm::vec3 last(0);
    float feetAtLose = 0;
    Watch([&](double t) {
        if (game::PlayerMovement* p = bot->view().player()) last = p->transform()->position();
        // The wires' alcove starts at z -5, and feet above 0.1 mean the player has left the floor,
        // so walking in doesn't count as the jump.
        if (jumpedAt < 0 && last.z < -5.2f && last.y > 0.1f) jumpedAt = t;
        if (loseAt < 0 && bot->view().ScreenShown("LoseUI")) {
            loseAt = t;
            feetAtLose = last.y;  // where the player was in its last frame
        }
    });
    app::bot::BotResult r = PlayRoute("chapter2-deadzone", 300);
    // Passing means that the route's steps were completed, not that the chapter was won: the last
    // two checks expect no win event and an unchanged level.
    ASSERT_TRUE(r.passed()) << r.message;
    ASSERT_GE(jumpedAt, 0) << "the player never jumped under the wires";
    // Also fails when the lose screen never came, since loseAt is then still -1.
    ASSERT_GE(loseAt, jumpedAt);
    EXPECT_LT(loseAt - jumpedAt, 0.63) << "lost on the way up, not after a kill sequence";
    EXPECT_GT(feetAtLose, 0.1f) << "lost in the air, while touching the wires";
    EXPECT_EQ(analytics->Count("WIN_LEVEL_002"), 0);
    EXPECT_EQ(game::Prefs::LEVEL.get(), 1);
}

TEST_F(Chapter2E2E, TheDoubleDoorHoldsThePlayerUntilItsButtonPartsBothLeaves) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    game::Prefs::LEVEL = 1;
    ASSERT_TRUE(StartChapter(2));
    engine::GameObject* left = world->Find("Chapter2/BoilerDoor/LeafLeft");
    engine::GameObject* right = world->Find("Chapter2/BoilerDoor/LeafRight");
    ASSERT_TRUE(left && right);

    // Shut, its leaves stop a walk into the dark rooms.
    app::bot::BotResult r = Play(R"({"waitControls": true}, {"go": [12, 0, 0], "timeout": 6})");
    EXPECT_FALSE(r.passed()) << "walked through the shut double door";
    EXPECT_LT(bot->view().playerFeet()->x, 10.0f);

    r = Play(R"({"go": [8.6, 0, -1.6]}, {"face": "Chapter2/BoilerDoor/Button"}, {"tap": "use"}, {"waitSeconds": 3.5},
                {"go": [12, 0, 0], "timeout": 10})");
    ASSERT_TRUE(r.passed()) << r.message;
    // Each leaf slid its own width into the wall beside the doorway, one each way.
    EXPECT_NEAR(left->transform.position().z, 3.05f, 0.1f);
    EXPECT_NEAR(right->transform.position().z, -3.05f, 0.1f);
    EXPECT_TRUE(log.errors.empty()) << "contained errors:\n" << Errors();
}

// Plays no route: the test puts the player on each switch by hand and steps the world itself, so
// only the switches and the corridor are exercised.
TEST_F(Chapter2E2E, TheTunnelCarriesThePlayerTheGameCreatesToItsSecondPlaceAndLetsItOff) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    game::Prefs::LEVEL = 1;
    ASSERT_TRUE(StartChapter(2));
    game::PlayerMovement* p = bot->view().player();
    engine::GameObject* tunnel = world->Find("Chapter2/Tunnel");
    engine::GameObject* corridor = world->Find("Chapter2/Tunnel/Corridor");
    engine::GameObject* switch1 = world->Find("Chapter2/Tunnel/Corridor/Switch1");
    engine::GameObject* switch2 = world->Find("Chapter2/Tunnel/Corridor/Switch2");
    ASSERT_TRUE(p && tunnel && corridor && switch1 && switch2);
    engine::Transform* body = p->transform();
    auto stepFor = [&](double seconds) {
        // Runs whole frames until the time is reached, so it may overshoot: with a frame of 0.03
        // s, 0.2 s takes 7 steps.
        for (double t = 0; t < seconds; t += frameTime) world->Step(frameTime);
    };

    // The switches test the entering object's name, so this holds only if the game's own player
    // carries the name they expect.
    body->SetPosition(switch1->transform.position());
    stepFor(0.2);
    EXPECT_EQ(body->parent(), &corridor->transform) << "switch 1 let the player ride the corridor";
    EXPECT_FALSE(switch1->activeSelf());
    // Has to hold before the player is moved there, since the next part depends on switch 2
    // reacting to the player.
    ASSERT_TRUE(switch2->activeSelf());

    body->SetPosition(switch2->transform.position());
    stepFor(0.2);
    // The constant is a position local to the tunnel, so it is converted through the tunnel's
    // transform before being compared with a world position.
    const glm::vec3 second = tunnel->transform.TransformPoint(game::SwitchMoveCorridor2::kCorridorLocal);
    EXPECT_LT(glm::length(corridor->transform.position() - second), 1e-3f) << "the corridor is at its second place";
    EXPECT_EQ(body->parent(), nullptr) << "switch 2 let the player off";
    // Where switch 2 now stands, moved with the corridor, give or take the fall.
    const glm::vec3 at = body->position(), there = switch2->transform.position();
    // The player was put at switch 2's old place, so it can only be near the new one if it was
    // still attached when the corridor moved. Height is left out because of the fall.
    EXPECT_LT(glm::length(glm::vec2(at.x - there.x, at.z - there.z)), 1.0f) << "the player came along";
    EXPECT_TRUE(switch1->activeSelf()) << "switch 1 is armed for the way back";
    EXPECT_TRUE(log.errors.empty()) << "contained errors:\n" << Errors();
}

}  // namespace
