// Pictures of chapter 1's winning route for docs/screenshots, drawn by the GL renderer in a
// hidden window for the whole route: CHAPTER1_SCREENSHOTS=<folder> (under xvfb-run when there is
// no display); otherwise it is skipped. It boots the game as the application does, without the
// e2e fixture's scripted advertisements, so the pictures stay those in docs/screenshots.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/common/bot/Bot.h"
#include "app/common/bot/RouteLoader.h"
#include "e2e/GameScenes.h"
#include "engine/data/ContentLibrary.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameManager.h"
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

class Chapter1Screenshots : public testsupport::GameTest {
protected:
    // Loads the game's scenes as the application does and points chapter 1 at this map.
    void Boot() {
        std::string error;
        ASSERT_GT(e2e::LoadGameScenes(*world, error), 0u) << "the content is broken";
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

    /// A picture taken when the route has finished `afterSteps` steps and `delay` more seconds
    /// passed, the 3D drawn at `renderScale` meanwhile.
    struct Shot {
        int afterSteps;
        double delay;
        std::string file;
        float renderScale = 1.0f;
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
                if (reachedAt < 0 && bot.result().stepsDone >= shots[next].afterSteps) {
                    reachedAt = now;
                    gl->SetRenderScale(shots[next].renderScale);
                }
                if (reachedAt < 0 || now - reachedAt < shots[next].delay) return;
                std::string error;
                EXPECT_TRUE(testsupport::SaveFrame(*gl, shots[next].file, error)) << error;
                gl->SetRenderScale(1.0f);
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
};

// Pictures of the winning route for docs/screenshots, drawn by the GL renderer in a hidden
// window: CHAPTER1_SCREENSHOTS=<folder> (under xvfb-run when there is no display).
TEST_F(Chapter1Screenshots, ScreenshotsOfTheWinningRoute) {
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
    // Step counts of content/routes/chapter1.json, its section markers included (plus the three
    // steps from the home screen).
    Played p = Play("chapter1.json", true,
                    {{13, 0.25, dir + "chapter1-reception.png"},
                     // A moment later at the software renderer's scale: the 3D blurs, the ward
                     // sign stays sharp.
                     {13, 0.05, dir + "chapter1-sign-at-half-scale.png", 0.5f},
                     // Facing the red key card: the highlight marks what a tap takes.
                     {46, 0.0, dir + "chapter1-key-card-highlight.png"},
                     {69, 0.4, dir + "chapter1-desk-button-green.png"},
                     {78, 2.2, dir + "chapter1-desk-puzzle.png"},
                     {127, 9.5, dir + "chapter1-thudra-roar.png"},
                     {151, 0.1, dir + "chapter1-lift-hall.png"},
                     // The blue monster let loose: the hall's glass panel lies shattered.
                     {153, 0.5, dir + "chapter1-lift-hall-glass.png"}},
                    gl);
    EXPECT_TRUE(p.result.passed()) << p.result.message;
    world.reset();  // its GL objects go before the window's context
}

}  // namespace
