#include "app/common/bot/LossSweep.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "app/common/GameStartup.h"
#include "app/common/bot/AutoplayRun.h"
#include "app/common/bot/Bot.h"
#include "app/common/bot/RouteLoader.h"
#include "engine/base/DataDir.h"
#include "engine/base/Debug.h"
#include "engine/scene/World.h"
#include "engine/sdk/Analytics.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/MapController.h"
#include "game/core/Prefs.h"
#include "game/monsters/EnemyController.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/ItemRewardsPopup.h"
#include "game/ui/PopupManager.h"

namespace app::bot {
namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The once-only events of the game (each guarded by its own store flag).
const std::vector<std::string>& OnceOnlyEvents() {
    using game::Prefs;
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> out;
        for (const auto* k :
             {&Prefs::FB_PICKUP_TOY1_MAP1, &Prefs::FB_PICKUP_TOY2_MAP1, &Prefs::FB_PICKUP_TOY3_MAP1,
              &Prefs::FB_PICKUP_TOY4_MAP1, &Prefs::FB_PICKUP_TOY5_MAP1, &Prefs::FB_CLICK_DOOR_CARD1_MAP1,
              &Prefs::FB_CLICK_DOOR_CARD2_MAP1, &Prefs::FB_CLICK_DOOR_CARD3_MAP1, &Prefs::FB_CLICK_COLOR_CARD1_MAP1,
              &Prefs::FB_CLICK_DOOR_BUTTON1_MAP1, &Prefs::FB_CLICK_HAND_MAP1, &Prefs::FB_CLICK_REMOTE_CONTROL_MAP1,
              &Prefs::FB_CLICK_ARROW1_MAP1, &Prefs::FB_CLICK_ARROW2_MAP1, &Prefs::FB_CLICK_ARROW3_MAP1,
              &Prefs::FB_LOSE_THUDRA_MAP1, &Prefs::FB_COMPLETED_MISSIONS1_MAP1, &Prefs::FB_CLICK_DOOR_CARD1_MAP2,
              &Prefs::FB_CLICK_DOOR_CARD2_MAP2, &Prefs::FB_COMPLETED_MISSIONS1_MAP2, &Prefs::FB_COMPLETED_MISSIONS2_MAP2,
              &Prefs::FB_CLICK_BUTTON_OPEN_LIGHT1_MAP2, &Prefs::FB_CLICK_BUTTON_OPEN_LIGHT2_MAP2,
              &Prefs::FB_CLICK_BUTTON_OPEN_LIGHT3_MAP2, &Prefs::FB_PICK_UP_BIRDS_MAP3, &Prefs::FB_RELEASE_BIRDS_MAP3,
              &Prefs::FB_COMPLETED_MISSIONS1_MAP3, &Prefs::FB_COMPLETED_MISSIONS2_MAP3,
              &Prefs::FB_COMPLETED_MISSIONS3_MAP3, &Prefs::FB_TAKE_BLOOD_MAP3, &Prefs::FB_PUMP_BLOOD_BOTTLES_MAP3,
              &Prefs::FB_FIRECRACKERS_MAP3})
            out.emplace_back(k->key());
        return out;
    }();
    return kNames;
}

Route Join(const std::string& source, std::vector<RouteStep> head, const std::vector<RouteStep>& tail) {
    Route r;
    r.source = source;
    r.steps = std::move(head);
    r.steps.insert(r.steps.end(), tail.begin(), tail.end());
    for (size_t i = 0; i < r.steps.size(); ++i) r.steps[i].index = static_cast<int>(i);
    return r;
}

// What a monster's kill does to the game before its sequence reaches the lose step, then the lose
// step itself: the test's stand-in for a monster that caught the player.
void KillPlayer() {
    game::GameController* gc = game::GameController::ins.get();
    if (gc) gc->loseGame = true;
    if (game::PopupManager* popups = game::PopupManager::ins.get())
        if (game::ItemRewardsPopup* rewards = popups->itemRewardsPopup.get()) rewards->Show(false);
    if (gc) {
        gc->inGame = false;
        if (game::PlayerMovement* pm = gc->playerMovement.get()) pm->speed = 0;
    }
    game::MapController* map = game::CurrentMapController();
    game::HideMapSceneObjects(map);
    game::LoseChapter(map);
}

// One fresh game on a fresh store, as `--autoplay` starts it, watched by the sweep.
class SweepGame {
public:
    SweepGame(const SweepSettings& settings, int chapter) : settings_(settings) {
        dir_ = engine::MakeFreshTempDir("shiverhall-sweep");
        AppOptions options;
        options.headless = true;
        options.dataDir = dir_;
        options.frameTime = settings.frameTime;
        int status = 0;
        session_ = GameSession::Start(options, nullptr, status);
        if (!session_) throw std::runtime_error("the game did not start (status " + std::to_string(status) + ")");
        engine::Analytics::SetSink(analytics_);
        engine::Debug::SetSink([this](engine::LogKind kind, std::string_view line) {
            if (kind == engine::LogKind::Error && errors_.size() < 5) errors_.emplace_back(line);
        });
        // The chapters before this one are won.
        game::Prefs::LEVEL = chapter - 1;
        BotOptions bo;
        bo.onLog = settings.onLog;
        // A cut may leave an offer due at any time of the replay; the routes take only the hint.
        bo.declineUnaskedOffers = true;
        bot_ = std::make_unique<Bot>(world(), bo);
        world().AddPhaseHook(engine::FramePhase::Render, [this](float) { Watch(); });
    }

    ~SweepGame() {
        bot_.reset();
        session_.reset();
        engine::Debug::SetSink(nullptr);
        engine::Debug::SetLogFile({});
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    engine::World& world() { return session_->world(); }
    Bot& bot() { return *bot_; }
    double now() { return world().time.realtimeSinceStartup; }

    /// Steps until the bot's route ends, `frame` being called after each frame; false when the
    /// time ran out.
    bool Run(double seconds, const std::function<void()>& frame = {}) {
        const double end = now() + seconds;
        while (bot_->running() && now() < end) {
            world().Step(static_cast<float>(settings_.frameTime));
            if (frame) frame();
        }
        return !bot_->running();
    }

    bool ToHome(std::string& why) {
        Route home;
        home.source = "start";
        home.steps.push_back(MakeStep(StepKind::WaitScreen, "HomeUI", 120, "past the loading bar"));
        bot_->Start(home);
        Run(121);
        if (!bot_->result().passed()) why = "the home screen never showed: " + bot_->result().message;
        return bot_->result().passed();
    }

    /// Counts since the game started.
    int Logged(const std::string& name) const { return analytics_->Count(name); }
    const std::vector<std::string>& errors() const { return errors_; }
    /// A speech line as it came: when, and where along the chapter the player stood.
    struct Said {
        std::string line;
        double at = 0;
        float x = 0;
    };
    /// Speech lines in the order they came.
    const std::vector<Said>& speech() const { return speech_; }
    /// Whether a win screen was shown since `since`.
    bool WonSince(double since) const { return wonAt_ >= since; }

private:
    void Watch() {
        const GameView& view = bot_->view();
        std::string line = view.SpeechText();
        if (!line.empty() && line != lastSpeech_) {
            auto feet = view.playerFeet();
            speech_.push_back({line, now(), feet ? feet->x : 0.0f});
        }
        lastSpeech_ = line;
        if (view.ScreenShown("WinUI") || view.ScreenShown("WinFullChapterUI")) wonAt_ = now();
    }

    const SweepSettings& settings_;
    std::filesystem::path dir_;
    std::unique_ptr<GameSession> session_;
    std::shared_ptr<engine::RecordingAnalytics> analytics_ = std::make_shared<engine::RecordingAnalytics>();
    std::unique_ptr<Bot> bot_;
    std::vector<std::string> errors_;
    std::vector<Said> speech_;
    std::string lastSpeech_;
    double wonAt_ = -1;
};

// Why the cut cannot come now, or "" when it can.
std::string WhyNoCut(const Bot& bot, SweepKind kind) {
    game::GameController* gc = game::GameController::ins.get();
    game::MapController* map = game::CurrentMapController();
    if (!gc || !gc->inGame) return "no chapter in play";
    if (gc->loseGame) return "a kill is already under way";
    if (!map || !map->gameObject()->activeInHierarchy()) return "no map shown";
    // The final lift stops the map's monster for the chapter's end; the pause button still works.
    game::EnemyController* monster = map->enemyController.get();
    if (kind == SweepKind::Lose && monster && monster->isEndGame) return "the final lift holds the monster";
    if (!bot.view().player()) return "no player";
    if (bot.view().adOverlay()) return "an advertisement covers the game";
    return "";
}

bool Won(int chapter) {
    return chapter == 3 ? game::Prefs::LEVEL_END.get() == 1 : game::Prefs::LEVEL.get() == chapter;
}

std::string LevelText(int chapter) {
    return chapter == 3 ? "LEVEL_END " + std::to_string(game::Prefs::LEVEL_END.get())
                        : "LEVEL " + std::to_string(game::Prefs::LEVEL.get());
}

}  // namespace

const char* SweepKindName(SweepKind kind) { return kind == SweepKind::Lose ? "loss" : "home"; }

std::optional<Route> LoadChapterRoute(const SweepSettings& settings, int chapter, std::string& error) {
    RouteLoadResult loaded = LoadRouteFile(ChapterRoutePath(settings.routesDir, chapter));
    if (!loaded.ok()) {
        error = loaded.ErrorText();
        return std::nullopt;
    }
    return loaded.route;
}

std::string DescribeMoment(const Route& route, const SweepMoment& m) {
    std::string out = "step " + std::to_string(m.step);
    if (m.step >= 0 && static_cast<size_t>(m.step) < route.steps.size())
        out += " (" + route.steps[static_cast<size_t>(m.step)].Describe() + ")";
    if (m.offset > 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " +%.2f s", m.offset);
        out += buf;
    }
    return out;
}

ReferenceRun PlayReference(int chapter, const Route& route, const SweepSettings& settings) {
    ReferenceRun ref;
    const auto wall = Clock::now();
    try {
        SweepGame game(settings, chapter);
        if (!game.ToHome(ref.detail)) return ref;
        std::vector<RouteStep> start = ChapterStartSteps(game.bot().view(), chapter);
        const int prefix = static_cast<int>(start.size());
        game.bot().Start(Join(route.source, std::move(start), route.steps));
        ref.stepSeconds.assign(route.steps.size(), 0.0);
        int last = -1;
        double lastAt = game.now();
        auto close = [&](double at) {
            if (last >= prefix) ref.stepSeconds[static_cast<size_t>(last - prefix)] = at - lastAt;
        };
        game.Run(settings.secondsPerRun, [&] {
            const int step = game.bot().currentStep();
            if (step == last) return;
            close(game.now());
            last = step;
            lastAt = game.now();
        });
        close(game.now());
        const BotResult& r = game.bot().result();
        ref.passed = r.passed() && game.WonSince(0) && Won(chapter) && game.errors().empty();
        if (!r.passed()) ref.detail = r.message;
        else if (!game.WonSince(0) || !Won(chapter)) ref.detail = "no win screen or the level not raised (" + LevelText(chapter) + ")";
        else if (!game.errors().empty()) ref.detail = "error logged: " + game.errors().front();
        for (const std::string& e : OnceOnlyEvents())
            if (int n = game.Logged(e)) ref.events.emplace_back(e, n);
        std::map<std::string, int> lines;
        for (const auto& said : game.speech()) ++lines[said.line];
        ref.speech.assign(lines.begin(), lines.end());
    } catch (const std::exception& e) {
        ref.detail = e.what();
    }
    ref.wallSeconds = Since(wall);
    return ref;
}

std::vector<SweepMoment> SweepMoments(const Route& route, const ReferenceRun& reference, const SweepSettings& settings) {
    std::vector<SweepMoment> out;
    for (size_t i = 0; i < route.steps.size(); ++i) {
        const RouteStep& step = route.steps[i];
        if (step.kind == StepKind::Section) continue;  // the same boundary as the step after it
        out.push_back({static_cast<int>(i), 0.0});
        // The chapter is over once its win screen shows: what a route does after it (the doubled
        // toys start the next chapter) is no moment of this chapter.
        if (step.kind == StepKind::WaitScreen && (step.target == "WinUI" || step.target == "WinFullChapterUI")) break;
        const double length = i < reference.stepSeconds.size() ? reference.stepSeconds[i] : 0.0;
        // Walking is cut where it starts; a watched video holds the game clock, so nothing kills then.
        const bool timed = step.kind != StepKind::Go && step.kind != StepKind::GoTo && step.kind != StepKind::Face &&
                           step.kind != StepKind::WatchAd;
        if (timed && length >= settings.timedStepSeconds)
            for (double share : settings.insideShares) out.push_back({static_cast<int>(i), share * length});
    }
    return out;
}

MomentResult RunMoment(int chapter, const Route& route, const ReferenceRun& reference, SweepKind kind,
                       const SweepMoment& moment, const SweepSettings& settings) {
    MomentResult result;
    const auto wall = Clock::now();
    try {
        SweepGame game(settings, chapter);
        if (!game.ToHome(result.detail)) return result;
        std::vector<RouteStep> start = ChapterStartSteps(game.bot().view(), chapter);
        const int target = static_cast<int>(start.size()) + moment.step;
        game.bot().Start(Join(route.source, std::move(start), route.steps));
        const double playFrom = game.now();

        bool due = false, cut = false;
        // Whether the revive kept the map it hid (a chapter 1 revive before its first revive point
        // starts the chapter again, and then every scene plays again by rights).
        engine::Ref<game::MapController> mapAtCut;
        bool revived = false, keptMap = false;
        float revivedX = 0;
        double cutAt = -1;
        std::string cutLine;  // the speech shown as the cut came
        std::string whyNot;
        game.Run(settings.secondsPerRun, [&] {
            Bot& bot = game.bot();
            if (cut && !revived && bot.view().ScreenShown("GamePlay") && bot.view().player()) {
                revived = true;
                keptMap = mapAtCut && mapAtCut.get() == game::CurrentMapController();
                revivedX = bot.view().playerFeet()->x;
            }
            if (cut) return;
            if (!due && bot.currentStep() == target && bot.stepSeconds() >= moment.offset - 1e-9) due = true;
            if (!due) return;
            whyNot = WhyNoCut(bot, kind);
            if (!whyNot.empty()) return;  // a kill waits for the chapter to be in play
            cut = true;
            cutAt = game.now();
            cutLine = bot.view().SpeechText();
            mapAtCut = game::CurrentMapController();
            if (kind == SweepKind::Lose) {
                KillPlayer();
                bot.Start(Join(route.source + " after the revive",
                               {MakeStep(StepKind::WaitScreen, "LoseUI", 10, "the kill's lose screen"),
                                MakeStep(StepKind::Tap, "Lose/Revive", 10, "revive"), MakeStep(StepKind::WatchAd, "", 90),
                                MakeStep(StepKind::WaitScreen, "GamePlay", 30, "revived")},
                               route.steps));
            } else {
                std::vector<RouteStep> home = {MakeStep(StepKind::Tap, "pause", 10), MakeStep(StepKind::WaitScreen, "Pause", 10),
                                               MakeStep(StepKind::Tap, "Pause/Home", 10),
                                               MakeStep(StepKind::WaitScreen, "HomeUI", 30, "home")};
                std::vector<RouteStep> again = ChapterStartSteps(bot.view(), chapter);
                home.insert(home.end(), again.begin(), again.end());
                bot.Start(Join(route.source + " from home", std::move(home), route.steps));
            }
        });
        result.gameSeconds = game.now() - playFrom;
        const BotResult& r = game.bot().result();
        if (!cut) {
            result.kind = MomentResult::Kind::NotApplicable;
            result.detail = whyNot.empty() ? "the route ended first" : whyNot + " from then on";
            if (!r.passed()) {
                result.kind = MomentResult::Kind::Failed;
                result.detail = "the uncut route failed: " + r.message;
            }
        } else {
            std::vector<std::string> faults;
            // The chapter won by itself (the lift arrived) before the pause tap landed.
            if (kind == SweepKind::Home && !r.passed() && r.failedStep <= 1 && game.WonSince(cutAt) && Won(chapter)) {
                result.kind = MomentResult::Kind::NotApplicable;
                result.detail = "the chapter ended before the pause tap landed";
                result.wallSeconds = Since(wall);
                return result;
            }
            if (!r.passed()) faults.push_back(r.message.empty() ? "still running at the run's time limit" : r.message);
            else if (!game.WonSince(cutAt)) faults.push_back("the route ended without a win screen");
            if (r.passed() && !Won(chapter)) faults.push_back("the level was not raised (" + LevelText(chapter) + ")");
            for (const std::string& e : OnceOnlyEvents()) {
                const int n = game.Logged(e);
                int want = 0;
                for (const auto& [name, count] : reference.events)
                    if (name == e) want = count;
                if (n > 1 || (r.passed() && want > 0 && n != want))
                    faults.push_back(e + " logged " + std::to_string(n) + " times");
            }
            const std::string lose = "LOSE_LEVEL_00" + std::to_string(chapter);
            if (kind == SweepKind::Lose && game.Logged(lose) != 1)
                faults.push_back(lose + " logged " + std::to_string(game.Logged(lose)) + " times (lost again?)");
            // A once-only speech line shown before the cut and again after it, where the revive
            // kept the map and put the player past where it was said: a scene played twice. The
            // line on screen at the cut is left out (the cut stopped its scene half-way), and so
            // is a scene ahead of the revive point, which the player walks into again.
            const float along = chapter == 1 ? -1.0f : 1.0f;  // chapter 1 runs towards -x
            for (const auto& [line, count] : reference.speech) {
                if (kind != SweepKind::Lose || !keptMap || count != 1 || line == cutLine) continue;
                const SweepGame::Said* first = nullptr;
                bool after = false;
                for (const auto& said : game.speech()) {
                    if (said.line != line) continue;
                    if (said.at < cutAt && !first) first = &said;
                    if (said.at >= cutAt) after = true;
                }
                if (first && after && along * (first->x - revivedX) < -1.0f)
                    faults.push_back("the speech \"" + line + "\" came back after the revive");
            }
            for (const std::string& e : game.errors()) faults.push_back("error logged: " + e);
            result.kind = faults.empty() ? MomentResult::Kind::Passed : MomentResult::Kind::Failed;
            for (const std::string& f : faults) result.detail += (result.detail.empty() ? "" : "; ") + f;
        }
    } catch (const std::exception& e) {
        result.kind = MomentResult::Kind::Failed;
        result.detail = std::string("exception: ") + e.what();
    }
    result.wallSeconds = Since(wall);
    return result;
}

}  // namespace app::bot
