/*
 * Plays chapters with the bot and turns the results into printed lines and an exit status.
 * RunAutoplay starts a session and hands its world to PlayChapters, which waits for the home
 * screen, then puts entry steps in front of each loaded route and runs the joined list. One Bot
 * serves all the chapters, and the entry steps depend on the screen the route before left showing.
 * A failed run makes the later chapters count as skipped, while a missing or broken route file
 * does not hold up the ones after it.
 */
#include "app/common/bot/AutoplayRun.h"

#include <cstdio>

#include "app/common/GameStartup.h"
#include "app/common/bot/RouteLoader.h"
#include "engine/base/DataDir.h"
#include "engine/base/Debug.h"
#include "engine/scene/World.h"
#include "game/ui/ChooseChapter.h"
#include "game/ui/HomeUI.h"
#include "game/ui/UIManager.h"

namespace app::bot {
namespace {

// The object path of chapter n's button on the home screen, or "" when there is none.
std::string ChapterButtonPath(int chapter) {
    game::UIManager* ui = game::UIManager::ins.get();
    game::HomeUI* home = ui ? ui->homeUI.get() : nullptr;
    // Chapters count from 1 and the list from 0: with three buttons, chapter 3 reads index 2 and
    // chapter 4 gives "". Chapter 0 would pass the size test and then index with -1 cast to a huge
    // size_t, so the lower bound needs its own test.
    if (!home || chapter < 1 || static_cast<size_t>(chapter) > home->chooseChapter.size()) return "";
    game::ChooseChapter* button = home->chooseChapter[static_cast<size_t>(chapter - 1)].get();
    return button ? button->gameObject()->path() : "";
}

}  // namespace

std::vector<RouteStep> ChapterStartSteps(const GameView& view, int chapter) {
    std::vector<RouteStep> steps;
    const std::string name = "chapter " + std::to_string(chapter);
    if (view.ScreenShown("WinUI")) {
        // The previous chapter's win screen goes straight on to the next one, as a player
        // who declines the doubled toys does.
        steps.push_back(MakeStep(StepKind::Tap, "Win/NoThanks", 10, name + " from the win screen"));
    } else {
        steps.push_back(MakeStep(StepKind::WaitScreen, "HomeUI", 60, "on the home screen"));
        // The button is found through the home screen, so a route needs no scene paths.
        const std::string button = ChapterButtonPath(chapter);
        // Without a button the target becomes a text such as "(no chapter 2 button)", so the step
        // itself names what was not found.
        steps.push_back(MakeStep(StepKind::Tap, button.empty() ? "(no " + name + " button)" : button, 10, name));
    }
    steps.push_back(MakeStep(StepKind::WaitScreen, "GamePlay", 30, "the chapter's HUD"));
    return steps;
}

std::string DescribeOutcome(const ChapterOutcome& o) {
    std::string head = "chapter " + std::to_string(o.chapter) + ": ";
    // Holds only the short part with the numbers; the detail is joined on as a string, so its
    // length is not cut to this size.
    char buf[64];
    switch (o.kind) {
    case ChapterOutcome::Kind::NoRoute: return head + "no route (" + o.detail + ")";
    case ChapterOutcome::Kind::BadRoute: return head + "broken route: " + o.detail;
    case ChapterOutcome::Kind::Skipped: return head + "skipped (" + o.detail + ")";
    case ChapterOutcome::Kind::Passed:
        std::snprintf(buf, sizeof buf, "passed in %.1f s (%d steps)", o.seconds, o.steps);
        return head + buf;
    case ChapterOutcome::Kind::Failed:
        std::snprintf(buf, sizeof buf, "FAILED after %.1f s: ", o.seconds);
        return head + buf + o.detail;
    }
    return head;
}

std::vector<ChapterOutcome> PlayChapters(engine::World& world, const AutoplaySettings& settings,
                                         std::string& homeError) {
    std::vector<ChapterOutcome> outcomes;
    Bot bot(world, settings.bot);

    Route toHome;
    toHome.source = "start";
    toHome.steps.push_back(MakeStep(StepKind::WaitScreen, "HomeUI", settings.secondsToHome, "past the loading bar"));
    bot.Start(toHome);
    // The run gets one second more than its only step (121 against 120 by default), so the step's
    // own limit is the shorter one.
    if (!bot.Run(settings.frameTime, settings.secondsToHome + 1).passed()) {
        homeError = bot.result().message;
        return outcomes;
    }

    std::string stopped;  // why the remaining chapters are skipped
    for (int chapter : settings.chapters) {
        ChapterOutcome o;
        o.chapter = chapter;
        const std::filesystem::path file = ChapterRoutePath(settings.routesDir, chapter);
        RouteLoadResult loaded = LoadRouteFile(file);
        // Tested before the load result, so after a failure even a chapter without a file is
        // reported as skipped.
        if (!stopped.empty()) {
            o.kind = ChapterOutcome::Kind::Skipped;
            o.detail = stopped;
        } else if (loaded.missing) {
            // The kind stays at its default, NoRoute.
            o.detail = file.string() + " does not exist";
        } else if (!loaded.ok()) {
            o.kind = ChapterOutcome::Kind::BadRoute;
            o.detail = loaded.ErrorText();
        } else {
            Route route;
            route.source = loaded.route->source;
            route.chapter = chapter;
            // A route that took the win screen's doubled toys went on into this chapter itself.
            if (bot.view().ScreenShown("GamePlay") && bot.view().player())
                route.steps = {MakeStep(StepKind::WaitScreen, "GamePlay", 30, "chapter " + std::to_string(chapter) + " already in play")};
            else
                route.steps = ChapterStartSteps(bot.view(), chapter);
            for (const RouteStep& s : loaded.route->steps) route.steps.push_back(s);
            // Numbers the joined list from 0: the file's first step becomes 3 after an entry from
            // the home screen, 2 after one from the win screen and 1 when the chapter was already
            // in play.
            for (size_t i = 0; i < route.steps.size(); ++i) route.steps[i].index = static_cast<int>(i);
            bot.Start(route);
            const BotResult& r = bot.Run(settings.frameTime, settings.secondsPerChapter);
            o.seconds = r.seconds;
            o.steps = r.stepsDone;
            if (r.passed()) {
                o.kind = ChapterOutcome::Kind::Passed;
            } else {
                o.kind = ChapterOutcome::Kind::Failed;
                o.detail = r.message;
                // A failed run can end on any screen, while the entry steps count on the home
                // screen, the win screen or a chapter in play.
                stopped = "chapter " + std::to_string(chapter) + " failed";
            }
        }
        outcomes.push_back(o);
    }
    return outcomes;
}

int RunAutoplay(const AppOptions& options) {
    using namespace engine;
    // A copy, because the data folder may be filled in below; the last line printed relies on it
    // being set.
    AppOptions run = options;
    try {
        // A fresh store every run, so the result does not depend on anyone's saved progress.
        if (!run.dataDir) run.dataDir = MakeFreshTempDir("shiverhall-autoplay");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "shiverhall: %s\n", e.what());
        return 1;
    }
    // The console shows one line per chapter; everything else is in the log file.
    Debug::SetEchoToStderr(false);
    const int errorsBefore = Debug::ErrorCount();
    int status = 0;
    // RunWindow passes a callback here that installs the renderer and the sound; with none, the
    // world runs headless.
    std::unique_ptr<GameSession> session = GameSession::Start(run, nullptr, status);
    if (!session) return status;

    AutoplaySettings settings;
    if (options.contentDir) settings.routesDir = *options.contentDir / "routes";
    settings.frameTime = options.frameTime;
    std::string homeError;
    std::vector<ChapterOutcome> outcomes = PlayChapters(session->world(), settings, homeError);
    // The settings keep their default three chapters, so an empty list can only mean that the wait
    // for the home screen failed.
    if (outcomes.empty()) {
        std::printf("autoplay: the home screen never showed: %s\n", homeError.c_str());
        status = 1;
    }
    bool anyRoute = false;
    for (const ChapterOutcome& o : outcomes) {
        std::printf("autoplay: %s\n", DescribeOutcome(o).c_str());
        // A missing route alone does not fail the run: chapter 1 passed with no files for 2 and 3
        // still gives 0. Skipped needs no test, as it only follows a Failed that has already set
        // the status.
        if (o.kind == ChapterOutcome::Kind::Failed || o.kind == ChapterOutcome::Kind::BadRoute) status = 1;
        anyRoute |= o.kind != ChapterOutcome::Kind::NoRoute;
    }
    // A run that played nothing proves nothing (a wrong --content, routes not installed).
    if (!outcomes.empty() && !anyRoute) {
        std::printf("autoplay: no chapter has a route in %s\n", settings.routesDir.c_str());
        status = 1;
    }
    // Counted from before the session started, so errors during startup are included; the number
    // is only reported and does not change the exit status.
    std::printf("autoplay: %d errors logged; log and store in %s\n", Debug::ErrorCount() - errorsBefore,
                run.dataDir->c_str());
    std::fflush(stdout);
    return status;
}

}  // namespace app::bot
