#include "app/common/bot/AutoplayRun.h"

#include <cstdio>
#include <utility>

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
        steps.push_back(MakeStep(StepKind::Tap, button.empty() ? "(no " + name + " button)" : button, 10, name));
    }
    steps.push_back(MakeStep(StepKind::WaitScreen, "GamePlay", 30, "the chapter's HUD"));
    return steps;
}

std::string DescribeOutcome(const ChapterOutcome& o) {
    std::string head = "chapter " + std::to_string(o.chapter) + ": ";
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

ChapterPlayer::ChapterPlayer(engine::World& world, AutoplaySettings settings)
    : world_(world), settings_(std::move(settings)), bot_(world_, settings_.bot) {
    Route toHome;
    toHome.source = "start";
    toHome.steps.push_back(MakeStep(StepKind::WaitScreen, "HomeUI", settings_.secondsToHome, "past the loading bar"));
    bot_.Start(toHome);
    routeStart_ = world_.time.realtimeSinceStartup;
    routeLimit_ = settings_.secondsToHome + 1;
}

bool ChapterPlayer::Advance() {
    if (finished_) return false;
    if (bot_.running() && world_.time.realtimeSinceStartup - routeStart_ >= routeLimit_) bot_.GiveUp(routeLimit_);
    if (bot_.running()) return true;
    const BotResult& r = bot_.result();
    if (!home_) {
        if (!r.passed()) {
            homeError_ = r.message;
            finished_ = true;
            return false;
        }
        home_ = true;
    } else if (playing_ > 0) {
        ChapterOutcome o;
        o.chapter = playing_;
        o.seconds = r.seconds;
        o.steps = r.stepsDone;
        if (r.passed()) {
            o.kind = ChapterOutcome::Kind::Passed;
        } else {
            o.kind = ChapterOutcome::Kind::Failed;
            o.detail = r.message;
            stopped_ = "chapter " + std::to_string(playing_) + " failed";
        }
        outcomes_.push_back(o);
        playing_ = 0;
    }
    StartChapter();
    finished_ = playing_ == 0;
    return !finished_;
}

// Starts the next chapter that has a usable route; those before it without one get their outcome.
void ChapterPlayer::StartChapter() {
    while (next_ < settings_.chapters.size()) {
        const int chapter = settings_.chapters[next_++];
        ChapterOutcome o;
        o.chapter = chapter;
        const std::filesystem::path file = ChapterRoutePath(settings_.routesDir, chapter);
        RouteLoadResult loaded = LoadRouteFile(file);
        if (!stopped_.empty()) {
            o.kind = ChapterOutcome::Kind::Skipped;
            o.detail = stopped_;
        } else if (loaded.missing) {
            o.detail = file.string() + " does not exist";
        } else if (!loaded.ok()) {
            o.kind = ChapterOutcome::Kind::BadRoute;
            o.detail = loaded.ErrorText();
        } else {
            Route route;
            route.source = loaded.route->source;
            route.chapter = chapter;
            // A route that took the win screen's doubled toys went on into this chapter itself.
            if (bot_.view().ScreenShown("GamePlay") && bot_.view().player())
                route.steps = {MakeStep(StepKind::WaitScreen, "GamePlay", 30, "chapter " + std::to_string(chapter) + " already in play")};
            else
                route.steps = ChapterStartSteps(bot_.view(), chapter);
            for (const RouteStep& s : loaded.route->steps) route.steps.push_back(s);
            for (size_t i = 0; i < route.steps.size(); ++i) route.steps[i].index = static_cast<int>(i);
            bot_.Start(route);
            routeStart_ = world_.time.realtimeSinceStartup;
            routeLimit_ = settings_.secondsPerChapter;
            playing_ = chapter;
            return;
        }
        outcomes_.push_back(o);
    }
}

std::vector<ChapterOutcome> PlayChapters(engine::World& world, const AutoplaySettings& settings,
                                         std::string& homeError) {
    ChapterPlayer player(world, settings);
    while (player.Advance()) world.Step(settings.frameTime);
    homeError = player.homeError();
    return player.outcomes();
}

int RunAutoplay(const AppOptions& options) {
    using namespace engine;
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
    std::unique_ptr<GameSession> session = GameSession::Start(run, nullptr, status);
    if (!session) return status;

    AutoplaySettings settings;
    if (options.contentDir) settings.routesDir = *options.contentDir / "routes";
    settings.frameTime = options.frameTime;
    std::string homeError;
    std::vector<ChapterOutcome> outcomes = PlayChapters(session->world(), settings, homeError);
    if (outcomes.empty()) {
        std::printf("autoplay: the home screen never showed: %s\n", homeError.c_str());
        status = 1;
    }
    bool anyRoute = false;
    for (const ChapterOutcome& o : outcomes) {
        std::printf("autoplay: %s\n", DescribeOutcome(o).c_str());
        if (o.kind == ChapterOutcome::Kind::Failed || o.kind == ChapterOutcome::Kind::BadRoute) status = 1;
        anyRoute |= o.kind != ChapterOutcome::Kind::NoRoute;
    }
    // A run that played nothing proves nothing (a wrong --content, routes not installed).
    if (!outcomes.empty() && !anyRoute) {
        std::printf("autoplay: no chapter has a route in %s\n", settings.routesDir.c_str());
        status = 1;
    }
    std::printf("autoplay: %d errors logged; log and store in %s\n", Debug::ErrorCount() - errorsBefore,
                run.dataDir->c_str());
    std::fflush(stdout);
    return status;
}

}  // namespace app::bot
