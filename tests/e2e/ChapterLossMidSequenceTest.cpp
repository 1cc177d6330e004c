// Losses that land in the middle of a timed sequence of the shipped chapters: the bot plays a
// chapter's route, the monsters' lose step runs at the bad moment, a watched video revives, and
// what the sequence had half done must be settled: the view is the player's, a puzzle is solved
// or can be played again, and a once-only scene does not play again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "GameSceneFixture.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/TextMesh.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Caption.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/MapController.h"
#include "game/core/Prefs.h"
#include "game/items/Items.h"
#include "game/monsters/EnemyController.h"
#include "game/player/PlayerMovement.h"

namespace {

// Counts every named sound and hands it on to the listener it replaced.
struct SoundCounter {
    std::function<void(std::string_view)> inner;
    std::map<std::string, int, std::less<>>* counts = nullptr;
    void operator()(std::string_view sound) const {
        ++(*counts)[std::string(sound)];
        if (inner) inner(sound);
    }
};

class ChapterLossMidSequence : public e2e::GameSceneTest {
protected:
    /// Route `name` of content/routes, or nothing (with a failure).
    static std::optional<app::bot::Route> LoadRoute(const std::string& name) {
        const auto file = std::filesystem::path(SHIVERHALL_CONTENT_DIR) / "routes" / (name + ".json");
        app::bot::RouteLoadResult r = app::bot::LoadRouteFile(file);
        if (!r.ok()) ADD_FAILURE() << r.ErrorText();
        return r.route;
    }

    /// Plays route `name` until `moment` holds after a frame; false (with a failure) when the
    /// route ends first.
    bool PlayRouteUntil(const std::string& name, const std::function<bool()>& moment, double seconds = 600) {
        std::optional<app::bot::Route> route = LoadRoute(name);
        if (!route) return false;
        bot->Start(*route);
        for (double t = 0; t < seconds && bot->running(); t += frameTime) {
            world->Step(frameTime);
            if (moment()) return true;
        }
        ADD_FAILURE() << name << " ended before the moment: " << bot->result().message;
        return false;
    }

    /// Plays route `name` from its step whose note begins with `note` to its end.
    app::bot::BotResult PlayRouteFrom(const std::string& name, const std::string& note, double seconds = 300) {
        std::optional<app::bot::Route> route = LoadRoute(name);
        if (!route) return {};
        auto& steps = route->steps;
        auto from = std::find_if(steps.begin(), steps.end(), [&](const app::bot::RouteStep& s) { return s.note.rfind(note, 0) == 0; });
        EXPECT_NE(from, steps.end()) << name << " has no step \"" << note << "\"";
        steps.erase(steps.begin(), from);
        bot->Start(*route);
        return bot->Run(frameTime, seconds);
    }

    /// Walks route `name`'s way from its step noted `from` to its step noted `to` (its walking
    /// steps only: what they tapped is done), then plays the route on from `to`.
    app::bot::BotResult WalkRouteBack(const std::string& name, const std::string& from, const std::string& to,
                                      double seconds = 300) {
        std::optional<app::bot::Route> route = LoadRoute(name);
        if (!route) return {};
        std::vector<app::bot::RouteStep> steps;
        bool walking = false, playing = false;
        for (const app::bot::RouteStep& step : route->steps) {
            walking = walking || step.note.rfind(from, 0) == 0;
            playing = playing || step.note.rfind(to, 0) == 0;
            if (playing || (walking && step.kind == app::bot::StepKind::Go)) steps.push_back(step);
        }
        EXPECT_TRUE(playing) << name << " has no step \"" << to << "\"";
        route->steps = std::move(steps);
        bot->Start(*route);
        return bot->Run(frameTime, seconds);
    }

    /// The monsters' lose step: the map's scene objects hidden, the lose screen, the map out.
    static void LoseNow() {
        game::MapController* map = game::CurrentMapController();
        game::HideMapSceneObjects(map);
        game::LoseChapter(map);
    }

    /// The lose screen's revive paid by a video watched to its end, back to play with controls.
    bool Revive() {
        app::bot::BotResult r = Play(R"({"waitScreen": "LoseUI", "timeout": 10}, {"tap": "Lose/Revive"},
                                        {"waitScreen": "GamePlay", "timeout": 10}, {"waitControls": true, "timeout": 15})");
        if (!r.passed()) ADD_FAILURE() << "no revive: " << r.message;
        return r.passed();
    }

    /// True when the live camera is the revived player's own.
    bool PlayersView() const {
        game::GameController* gc = game::GameController::ins.get();
        engine::CameraBrain* brain = gc ? gc->cameraDirector.get() : nullptr;
        engine::VirtualCamera* live = brain ? brain->activeVirtualCamera() : nullptr;
        game::PlayerMovement* pm = game::CurrentPlayer();
        return live && pm && live->transform()->IsChildOf(pm->transform());
    }

    std::string Display() const {
        engine::GameObject* d = world->Find("Chapter3/CodeRoom/CodeLock/Display");
        auto* mesh = d ? d->GetComponent<engine::TextMesh>() : nullptr;
        return mesh ? mesh->text : std::string();
    }

    float ShutterHeight() const {
        engine::GameObject* s = world->Find("Chapter3/CodeRoom/Shutter");
        return s ? s->transform.localPosition().y : -1000.0f;
    }

    /// Counts every named sound in `played` from now on (the caption strip may set its own
    /// listener meanwhile: it is kept behind the counter).
    void CountSounds() {
        world->AddPhaseHook(engine::FramePhase::Input, [this](float) {
            game::AudioManager* audio = game::AudioManager::ins.get();
            if (audio && !audio->onSoundPlayed.target<SoundCounter>())
                audio->onSoundPlayed = SoundCounter{audio->onSoundPlayed, &played};
        });
    }

    int Played(const char* sound) const {
        // The sound hook hears a sound without an event caption by its caption key.
        auto it = played.find(game::Caption::KeyOfSound(sound));
        return it == played.end() ? 0 : it->second;
    }

    void StartChapterThree() {
        game::Prefs::LEVEL = 2;
        ASSERT_TRUE(StartChapter(3));
    }

    std::map<std::string, int, std::less<>> played;
};

// The code lock's digits as the routes type them, then a wait that covers the verdict.
std::string CodeSteps(const char* digits) {
    std::string steps = R"({"go": [38, 0, 0], "timeout": 20}, {"go": [44, 0, -6.2], "within": 0.4, "timeout": 20})";
    for (const char* d = digits; *d; ++d)
        steps += std::string(R"(, {"face": "Chapter3/CodeRoom/CodeLock/Key)") + *d + R"("}, {"tap": "use"}, {"waitSeconds": 0.6})";
    return steps;
}

TEST_F(ChapterLossMidSequence, CaughtByTheCaptainsAttackTheReviveGivesThePlayerHisOwnView) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    StartChapterThree();
    // The captain's attack is itself the loss: its route ends on the lose screen.
    app::bot::BotResult r = PlayRoute("chapter3-captain");
    ASSERT_TRUE(r.failed());
    ASSERT_NE(r.message.find("LoseUI"), std::string::npos) << r.message;
    ASSERT_TRUE(Revive());
    StepSeconds(1);
    EXPECT_TRUE(PlayersView()) << "a scripted camera still holds the view after the revive";
    EXPECT_FALSE(Active("Chapter3/Ward/Captain/Cam"));
    EXPECT_TRUE(log.errors.empty()) << "contained errors:\n" << Errors();
}

struct LockCase {
    const char* name;
    const char* route;
    const char* code;   // the fourth digit starts the verdict
    const char* retry;  // what the revived player types, empty when the lock must be open
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name << " code"; }

class ChapterLossAtTheLock : public ChapterLossMidSequence, public testing::WithParamInterface<LockCase> {};

TEST_P(ChapterLossAtTheLock, CaughtWhileTheLockJudgesTheCodeTheLockIsSolvedOrPlayableAfterTheRevive) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    const LockCase& c = GetParam();
    StartChapterThree();
    ASSERT_TRUE(PlayRouteUntil(c.route, [&] { return Display() == c.code; }));
    const float shutterShut = ShutterHeight();
    LoseNow();
    ASSERT_TRUE(Revive());
    if (*c.retry) {
        EXPECT_EQ(Display(), "- - - -") << "a refused code leaves the lock blank";

        app::bot::BotResult retry = Play(CodeSteps(c.retry));
        ASSERT_TRUE(retry.passed()) << "the lock takes no code after the revive: " << retry.message;

    }
    StepSeconds(4);
    EXPECT_NEAR(ShutterHeight() - shutterShut, 3.8f, 0.01f) << "the shutter never rose";
    EXPECT_TRUE(PlayersView());
    EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS2_MAP3"), 1);
    EXPECT_TRUE(log.errors.empty()) << "contained errors:\n" << Errors();
}

INSTANTIATE_TEST_SUITE_P(RightAndWrongCode, ChapterLossAtTheLock,
                         testing::Values(LockCase{"Right", "chapter3", "2 7 4 9", ""},
                                         LockCase{"Wrong", "chapter3-caught", "2 7 4 8", "2749"}),
                         [](const testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

TEST_F(ChapterLossMidSequence, CaughtAsTheLastBirdEntersTheNestTheGateStillOpensForTheRevivePastIt) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    StartChapterThree();
    ASSERT_TRUE(PlayRouteUntil("chapter3", [&] { return Active("Chapter3/Birds/Nest/InNest/B2"); }));
    LoseNow();
    ASSERT_TRUE(Revive());
    ASSERT_EQ(game::GameController::ins->vtSpawnAgain, 1) << "the revive point is past the nest";
    app::bot::BotResult r = Play(R"({"go": [38, 0, 0], "timeout": 20, "note": "through the gate into the code room"})");
    EXPECT_TRUE(r.passed()) << "the gate stayed shut: " << r.message;
    EXPECT_TRUE(PlayersView());
    EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS1_MAP3"), 1);
    EXPECT_TRUE(log.errors.empty()) << "contained errors:\n" << Errors();
}

TEST_F(ChapterLossMidSequence, CaughtDuringThePaperEndingTheRevivedPlayerReadsThePaperAgainAndWins) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    game::Prefs::LEVEL = 1;
    ASSERT_TRUE(StartChapter(2));
    // Caught when the ending's first view comes, 3 s into its 22 s.
    ASSERT_TRUE(PlayRouteUntil("chapter2", [&] { return Active("Chapter2/PaperRoom/Ending/End"); }));
    LoseNow();
    ASSERT_TRUE(Revive());
    EXPECT_TRUE(PlayersView());
    EXPECT_FALSE(Active("Chapter2/PaperRoom/Ending/Lullavee"));
    app::bot::BotResult r = PlayRouteFrom("chapter2", "before the snail corridor");
    ASSERT_TRUE(r.passed()) << r.message;
    EXPECT_EQ(analytics->Count("WIN_LEVEL_002"), 1);
    EXPECT_EQ(game::Prefs::LEVEL.get(), 2);
    EXPECT_TRUE(log.errors.empty()) << "contained errors:\n" << Errors();
}

TEST_F(ChapterLossMidSequence, CaughtDuringTheFinalLiftsRideTheLiftWaitsAtItsStartForTheRevivedPlayer) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    StartChapterThree();
    engine::GameObject* cabin = nullptr;
    ASSERT_TRUE(PlayRouteUntil("chapter3", [&] { return Active("Chapter3/EndGame"); }));
    game::PlayerMovement* rider = game::CurrentPlayer();
    ASSERT_NE(rider, nullptr);
    cabin = rider->transform()->parent() ? rider->transform()->parent()->gameObject() : nullptr;
    ASSERT_NE(cabin, nullptr) << "the player rides in the cabin";
    const glm::vec3 cabinAtRest = cabin->transform.localPosition();
    StepSeconds(3);  // two seconds standing, then a second of the descent
    LoseNow();
    StepSeconds(5);  // longer than the rest of the ride
    EXPECT_EQ(analytics->Count("WIN_LEVEL_003"), 0) << "the ride went on to a win over the loss";
    ASSERT_TRUE(bot->view().ScreenShown("LoseUI"));
    ASSERT_TRUE(Revive());
    EXPECT_EQ(cabin->transform.localPosition(), cabinAtRest) << "the cabin is back at its start";
    EXPECT_FALSE(Active("Chapter3/EndGame"));
    app::bot::BotResult r = WalkRouteBack("chapter3", "under the shutter", "into the lift");
    ASSERT_TRUE(r.passed()) << r.message;
    EXPECT_EQ(analytics->Count("WIN_LEVEL_003"), 1);
    EXPECT_EQ(game::Prefs::LEVEL_END.get(), 1);
    EXPECT_TRUE(log.errors.empty()) << "contained errors:\n" << Errors();
}

TEST_F(ChapterLossMidSequence, CaughtWhileACardDoorWaitsToOpenTheRevivedPlayerFindsItOpen) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    game::Prefs::LEVEL = 1;
    ASSERT_TRUE(StartChapter(1));
    // Past the route's own revive, the yellow card's door: its button goes out of play at the tap
    // and the leaves move after the door's sound.
    engine::GameObject* button = nullptr;
    ASSERT_TRUE(PlayRouteUntil("chapter1-revive", [&] {
        if (!button) button = world->Find("Chapter1/YellowDoor/Button");
        game::Items* door = button ? button->GetComponent<game::Items>() : nullptr;
        return door && door->TapVolumeOff();
    }, 1500));
    ASSERT_EQ(game::GameController::ins->vtSpawnAgain, 1);
    LoseNow();
    ASSERT_TRUE(Revive());
    app::bot::BotResult r = PlayRouteFrom("chapter1-revive", "five toys open it");
    ASSERT_TRUE(r.passed()) << "the door stayed shut: " << r.message;
    EXPECT_EQ(analytics->Count("WIN_LEVEL_001"), 1);
    EXPECT_TRUE(log.errors.empty()) << "contained errors:\n" << Errors();
}

TEST_F(ChapterLossMidSequence, TheLargeMonstersWakeUpPlaysOnceThoughTheRevivePastItShowsTheMapAgain) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    game::Prefs::LEVEL = 1;  // the route is written for a store that has won chapter 1
    CountSounds();
    ASSERT_TRUE(StartChapter(1));
    bool revived = false;
    int roarsBeforeLoss = -1;
    Watch([&](double) {
        if (roarsBeforeLoss < 0 && bot->view().ScreenShown("LoseUI")) roarsBeforeLoss = Played("ThudraRoar");
        if (roarsBeforeLoss >= 0 && bot->view().ScreenShown("GamePlay")) revived = true;
    });
    app::bot::BotResult r = PlayRoute("chapter1-revive", 1500);
    ASSERT_TRUE(r.passed()) << r.message;
    ASSERT_TRUE(revived);
    EXPECT_EQ(roarsBeforeLoss, 1);
    EXPECT_EQ(Played("ThudraRoar"), 1) << "the wake-up played again after the revive";
    EXPECT_EQ(analytics->Count("WIN_LEVEL_001"), 1);
    EXPECT_TRUE(log.errors.empty()) << "contained errors:\n" << Errors();
}

TEST_F(ChapterLossMidSequence, CaughtInTheSecondBeforeTheLargeMonsterRunsItStillRunsAfterTheRevive) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    game::Prefs::LEVEL = 1;
    CountSounds();
    ASSERT_TRUE(StartChapter(1));
    // Its run sound comes half a second into the second it waits before it runs.
    ASSERT_TRUE(PlayRouteUntil("chapter1-revive", [&] { return Played("ThudraRun") > 0; }));
    LoseNow();
    ASSERT_TRUE(Revive());
    engine::GameObject* thudra = world->Find("Chapter1/Thudra");
    auto* monster = thudra ? thudra->GetComponent<game::EnemyController>() : nullptr;
    ASSERT_NE(monster, nullptr);
    engine::PathAgent* agent = monster->pathAgent.get();
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->canMove) << "the large monster never set off";
    EXPECT_EQ(monster->monsterName, game::MonsterName::STANDSTILL);
    EXPECT_EQ(Played("ThudraRun"), 1);
    EXPECT_TRUE(log.errors.empty()) << "contained errors:\n" << Errors();
}

}  // namespace
