// Chapter 1 played by the bot on the real game: from the home screen's chapter button to the win
// screen on a fresh store; then, on the same store, a route that is caught by the large monster,
// revives through a watched rewarded video and wins. The once-only events of the chapter are
// counted across both runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/common/bot/Bot.h"
#include "app/common/bot/RouteLoader.h"
#include "engine/data/ContentLibrary.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameController.h"
#include "game/core/GameManager.h"
#include "game/core/Prefs.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/ChooseChapter.h"
#include "game/ui/HomeUI.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"
#include "support/GlCapture.h"

namespace {

using app::bot::BotResult;
using app::bot::Route;
using app::bot::RouteStep;
using app::bot::StepKind;

RouteStep Step(StepKind kind, const std::string& target, double timeout) {
    RouteStep s;
    s.kind = kind;
    s.target = target;
    s.timeout = timeout;
    return s;
}

// The once-only events a play of chapter 1 can log (the toys only while LEVEL is 0).
const std::vector<std::string> kChapterOneEvents = {
    "PickUp_TOY1_Map1", "PickUp_TOY2_Map1", "PickUp_TOY3_Map1", "PickUp_TOY4_Map1", "PickUp_TOY5_Map1",
    "CLICK_DOOR_CARD1_MAP1", "CLICK_DOOR_CARD2_MAP1", "CLICK_DOOR_CARD3_MAP1", "CLICK_COLOR_CARD1_MAP1",
    "CLICK_DOOR_BUTTON1_MAP1", "CLICK_HAND_MAP1", "CLICK_REMOTE_CONTROL_MAP1", "FB_CLICK_ARROW1_MAP1",
    "FB_CLICK_ARROW2_MAP1", "FB_CLICK_ARROW3_MAP1", "COMPLETED_MISSIONS1_MAP1", "LOSE_THUDRA_MAP1"};

class Chapter1Test : public testsupport::GameTest {
protected:
    // Loads the game's scenes as the application does and points chapter 1 at this map.
    void Boot() {
        auto& content = world->Service<engine::ContentLibrary>();
        engine::ContentErrors errors;
        auto scenes = content.LoadBuildList(errors);
        ASSERT_TRUE(errors.empty() && !scenes.empty()) << "the content is broken";
        world->SetScenes(std::move(scenes));
        world->LoadSceneNow(0);
        // The loading scene hands over to the game scene; the managers exist from then on.
        for (int i = 0; i < 60 * 20 && !game::GameManager::ins; ++i) StepFrames(1);
        ASSERT_TRUE(game::GameManager::ins) << "the game scene never loaded";
        PointChapterOneAtThisMap();
    }

    void PointChapterOneAtThisMap() {
        engine::ContentErrors errors;
        auto tmpl = world->Service<engine::ContentLibrary>().GetTemplate("maps/Chapter1", errors);
        ASSERT_TRUE(tmpl && errors.empty()) << "maps/Chapter1 does not load";
        game::GameManager* gm = game::GameManager::ins.get();
        ASSERT_FALSE(gm->map.empty());
        gm->map[0].mapTemplate = tmpl;
    }

    static std::string ChapterButton(int chapter) {
        game::UIManager* ui = game::UIManager::ins.get();
        game::HomeUI* home = ui ? ui->homeUI.get() : nullptr;
        if (!home || static_cast<size_t>(chapter) > home->chooseChapter.size()) return "";
        game::ChooseChapter* button = home->chooseChapter[static_cast<size_t>(chapter - 1)].get();
        return button ? button->gameObject()->path() : "";
    }

    // A route file of content/routes, played behind the home screen's chapter 1 button.
    Route ChapterRoute(const std::string& file, bool fromHome) {
        app::bot::RouteLoadResult loaded =
            app::bot::LoadRouteFile(std::filesystem::path(SHIVERHALL_CONTENT_DIR) / "routes" / file);
        EXPECT_TRUE(loaded.ok()) << loaded.ErrorText();
        Route route;
        route.source = file;
        route.chapter = 1;
        if (fromHome) {
            route.steps.push_back(Step(StepKind::WaitScreen, "HomeUI", 120));
            route.steps.push_back(Step(StepKind::Tap, ChapterButton(1), 10));
            route.steps.push_back(Step(StepKind::WaitScreen, "GamePlay", 30));
        }
        if (loaded.route)
            for (const RouteStep& s : loaded.route->steps) route.steps.push_back(s);
        for (size_t i = 0; i < route.steps.size(); ++i) route.steps[i].index = static_cast<int>(i);
        return route;
    }

    struct Played {
        BotResult result;
        double wallSeconds = 0;
    };

    /// A picture taken when the route has finished `afterSteps` steps and `delay` more seconds passed.
    struct Shot {
        int afterSteps;
        double delay;
        std::string file;
    };

    Played Play(const std::string& file, bool fromHome = true, std::vector<Shot> shots = {},
                engine::GlRenderBackend* gl = nullptr) {
        app::bot::BotOptions options;
        if (std::getenv("BOT_TEST_LOG")) options.onLog = [](const std::string& l) { std::printf("bot: %s\n", l.c_str()); };
        app::bot::Bot bot(*world, options);
        bot.Start(ChapterRoute(file, fromHome));
        int hook = -1;
        if (gl) {
            size_t next = 0;
            double reachedAt = -1;
            hook = world->AddPhaseHook(engine::FramePhase::Input, [&, gl](float) {
                if (next >= shots.size()) return;
                const double now = world->time.realtimeSinceStartup;
                if (reachedAt < 0 && bot.result().stepsDone >= shots[next].afterSteps) reachedAt = now;
                if (reachedAt < 0 || now - reachedAt < shots[next].delay) return;
                std::string error;
                EXPECT_TRUE(testsupport::SaveFrame(*gl, shots[next].file, error)) << error;
                ++next;
                reachedAt = -1;
            });
        }
        const auto start = std::chrono::steady_clock::now();
        Played p;
        p.result = bot.Run(frameTime, 1500);
        p.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("[ chapter 1 ] %s: %s after %.1f game s, %.1f wall s headless\n", file.c_str(),
                    p.result.passed() ? "won" : "failed", p.result.seconds, p.wallSeconds);
        if (hook >= 0) world->RemovePhaseHook(hook);
        if (!p.result.passed()) {
            std::string names;
            for (const auto& e : analytics->events) names += e.name + " ";
            std::printf("[ chapter 1 ] analytics so far: %s\n", names.c_str());
        }
        return p;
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
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_EQ(game::Prefs::LEVEL, 0);
    EXPECT_FALSE(ChapterUnlocked(2)) << "a fresh store starts with chapter 2 locked";

    Played first = Play("chapter1.json");
    ASSERT_TRUE(first.result.passed()) << first.result.message;
    EXPECT_EQ(Logged("WIN_LEVEL_001"), 1);
    EXPECT_EQ(game::Prefs::LEVEL, 1);
    EXPECT_EQ(Logged("LOSE_THUDRA_MAP1"), 0) << "the winning route is never caught";

    // Home again, as a player would go from the win screen: chapter 2 is now open.
    Played home = Play("chapter1-home.json", false);
    ASSERT_TRUE(home.result.passed()) << home.result.message;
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
    Played second = Play("chapter1-revive.json");
    world->RemovePhaseHook(watch);
    ASSERT_TRUE(second.result.passed()) << second.result.message;
    EXPECT_EQ(Logged("LOSE_THUDRA_MAP1"), 1);
    EXPECT_EQ(Logged("LOSE_LEVEL_001"), 1);
    EXPECT_EQ(Logged("VIDEO_REWARD_AD_SHOW"), videosBefore + 2) << "the hint offer and the revive, each paid by a video";
    ASSERT_TRUE(revivedAt) << "no player after the lose screen";
    EXPECT_NEAR(revivedAt->x, -91, 0.5) << "revived at spawn set 1, past the large monster, not at the chapter start";
    EXPECT_EQ(Logged("WIN_LEVEL_001"), 2);
    EXPECT_EQ(game::Prefs::LEVEL, 1) << "winning chapter 1 again does not skip a chapter";

    for (const std::string& e : kChapterOneEvents) EXPECT_EQ(Logged(e), 1) << e;
}

// Four pictures of the winning route for docs/screenshots, drawn by the GL renderer in a hidden
// window: CHAPTER1_SCREENSHOTS=<folder> (under xvfb-run when there is no display).
TEST_F(Chapter1Test, ScreenshotsOfTheWinningRoute) {
    const char* folder = std::getenv("CHAPTER1_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "set CHAPTER1_SCREENSHOTS to a folder to take them";
    constexpr int kWidth = 1280, kHeight = 720;
    testsupport::HiddenGlWindow window;
    std::string error;
    if (!window.Open("chapter1", kWidth, kHeight, error)) GTEST_SKIP() << error;
    ASSERT_NO_FATAL_FAILURE(Boot());
    engine::ScreenSize::Of(*world).Set(kWidth, kHeight);
    engine::GlRenderBackend* gl = &testsupport::InstallGlBackend(*world);

    const std::string dir = std::string(folder) + "/";
    // Step counts of content/routes/chapter1.json (plus the three steps from the home screen).
    Played p = Play("chapter1.json", true,
                    {{11, 0.3, dir + "chapter1-reception.png"},
                     {63, 2.2, dir + "chapter1-desk-puzzle.png"},
                     {104, 9.5, dir + "chapter1-thudra-roar.png"},
                     {122, 0.1, dir + "chapter1-lift-hall.png"}},
                    gl);
    EXPECT_TRUE(p.result.passed()) << p.result.message;
    world.reset();  // its GL objects go before the window's context
}

}  // namespace
