#pragma once
// What the game benchmarks share: a started game in a throw-away data folder, the chapter maps
// they measure (the chapter table's own, or templates named in SHIVERHALL_BENCH_MAPS), frame
// clocks hooked into the world's phases, percentiles and the peak resident size.
//
// SHIVERHALL_BENCH_MAPS="maps/Chapter1,maps/Chapter2,maps/Chapter3" replaces the map template of
// chapters 1, 2, 3 (in that order; fewer names replace fewer chapters) before anything is played.
// SHIVERHALL_BENCH_NO_TRANSFORM_CACHE=1 turns the world-matrix cache off (the before figures).
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/AppOptions.h"
#include "app/common/GameStartup.h"
#include "app/common/bot/GameView.h"
#include "bench/BenchStats.h"
#include "engine/base/DataDir.h"
#include "engine/base/Debug.h"
#include "engine/data/ContentLibrary.h"
#include "engine/scene/World.h"
#include "game/core/GameController.h"
#include "game/core/GameManager.h"
#include "game/core/MapController.h"

namespace benchgame {

/// Peak resident set of this process so far, in MB.
inline double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

/// A fresh data folder under the temp folder, removed when the process exits.
inline std::filesystem::path FreshDataDir() {
    static std::vector<std::string> made;
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ec;
            for (const auto& d : made) std::filesystem::remove_all(d, ec);
        });
        return true;
    }();
    (void)cleanup;
    try {
        made.push_back(engine::MakeFreshTempDir("shiverhall-bench").string());
    } catch (const std::exception&) {
        return std::filesystem::temp_directory_path();
    }
    return made.back();
}

/// Map template names from SHIVERHALL_BENCH_MAPS (empty: keep the chapter table's).
inline std::vector<std::string> MapOverrides() {
    std::vector<std::string> out;
    const char* env = std::getenv("SHIVERHALL_BENCH_MAPS");
    if (!env) return out;
    std::stringstream ss(env);
    std::string item;
    while (std::getline(ss, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

/// Starts the game headless-style (whatever `prepare` installs) in a fresh data folder, with
/// the log kept off the console; nullptr with a message when it cannot start.
inline std::unique_ptr<app::GameSession> StartGame(const app::GameSession::Prepare& prepare = nullptr) {
    app::AppOptions options;
    options.headless = true;
    options.dataDir = FreshDataDir();
    engine::Debug::SetEchoToStderr(false);
    // SHIVERHALL_BENCH_NO_TRANSFORM_CACHE=1 measures the engine as it was before the cache.
    const char* noCache = std::getenv("SHIVERHALL_BENCH_NO_TRANSFORM_CACHE");
    engine::Transform::cacheWorldMatrices = !(noCache && *noCache == '1');
    int status = 0;
    auto session = app::GameSession::Start(options, prepare, status);
    if (!session) std::fprintf(stderr, "bench: the game did not start (status %d)\n", status);
    return session;
}

/// Points the chapter table at SHIVERHALL_BENCH_MAPS; false (with why) when a name is unknown.
inline bool ApplyMapOverrides(engine::World& world, std::string& why) {
    const auto names = MapOverrides();
    if (names.empty()) return true;
    game::GameManager* gm = game::GameManager::ins.get();
    if (!gm) {
        why = "no GameManager (the game scene is not loaded)";
        return false;
    }
    for (size_t i = 0; i < names.size() && i < gm->map.size(); ++i) {
        engine::ContentErrors errors;
        auto t = world.Service<engine::ContentLibrary>().GetTemplate(names[i], errors);
        if (!t || !errors.empty()) {
            why = "template " + names[i] + " cannot be loaded";
            return false;
        }
        gm->map[i].mapTemplate = engine::AssetRef<engine::Template>(t);
        gm->map[i].name = names[i];
    }
    return true;
}

/// What chapter i plays, for the figures' labels.
inline std::string ChapterLabel(int i) {
    game::GameManager* gm = game::GameManager::ins.get();
    if (!gm || i < 0 || static_cast<size_t>(i) >= gm->map.size()) return "chapter " + std::to_string(i + 1);
    const auto& m = gm->map[static_cast<size_t>(i)];
    return m.name;
}

/// Steps at 60 fps until the home screen shows (at most `maxSeconds` of game time).
inline bool StepToHome(engine::World& world, double maxSeconds = 60) {
    app::bot::GameView view(world);
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
        if (view.ScreenShown("HomeUI")) return true;
        world.Step(1.0 / 60.0);
    }
    return view.ScreenShown("HomeUI");
}

/// A started game on its home screen with the map overrides applied, ready to play a chapter.
struct HomeGame {
    std::unique_ptr<app::GameSession> session;
    /// Null when the game could not get there; `why` then says what was missing.
    game::GameController* controller = nullptr;
    std::string why;
};

/// Starts the game (see StartGame) and steps it to the home screen.
inline HomeGame StartAtHome(const app::GameSession::Prepare& prepare = nullptr) {
    HomeGame home;
    home.session = StartGame(prepare);
    if (!home.session) {
        home.why = "the game did not start";
        return home;
    }
    engine::World& world = home.session->world();
    std::string why;
    if (!StepToHome(world) || !ApplyMapOverrides(world, why)) {
        home.why = "no home screen " + why;
        return home;
    }
    home.controller = game::GameController::ins.get();
    if (!home.controller) home.why = "no GameController";
    return home;
}

/// CPU time of the calling thread in microseconds (immune to the shared machine's preemption).
inline double ThreadCpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

/// The game's own cost of each frame: from the first input hook to the end of the render phase,
/// less the play bot's input hook (the harness, not the game) when one runs. `samples` holds
/// the main thread's CPU time per frame, `wallSamples` the wall time (which on a loaded machine
/// also holds the time the thread waited for the core).
class FrameTimer {
public:
    explicit FrameTimer(engine::World& world, int botOrder = INT_MIN + 2) : world_(world) {
        using engine::FramePhase;
        ids_.push_back(world.AddPhaseHook(FramePhase::Input, [this](float) { start_ = Now(); }, INT_MIN));
        if (botOrder != INT_MIN + 2) {
            ids_.push_back(world.AddPhaseHook(FramePhase::Input, [this](float) { botStart_ = Now(); }, botOrder - 1));
            ids_.push_back(world.AddPhaseHook(FramePhase::Input, [this](float) { botEnd_ = Now(); }, botOrder + 1));
        }
        ids_.push_back(world.AddPhaseHook(FramePhase::Render, [this](float) {
            const Stamp end = Now();
            double cpu = end.cpu - start_.cpu, wall = Us(start_.wall, end.wall);
            if (botEnd_.cpu > botStart_.cpu && botStart_.cpu >= start_.cpu) {
                cpu -= botEnd_.cpu - botStart_.cpu;
                wall -= Us(botStart_.wall, botEnd_.wall);
            }
            botStart_ = botEnd_ = {};
            lastUs = cpu;
            if (recording) {
                samples.push_back(cpu);
                wallSamples.push_back(wall);
                tags.push_back(tagOf ? tagOf() : 0);
            }
        }, INT_MAX));
    }
    ~FrameTimer() {
        for (int id : ids_) world_.RemovePhaseHook(id);
    }
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    bool recording = true;
    double lastUs = 0;
    std::vector<double> samples, wallSamples;
    /// Labels each recorded frame (e.g. the chapter being played), read at the frame's end.
    std::function<int()> tagOf;
    std::vector<int> tags;

private:
    struct Stamp {
        Clock::time_point wall{};
        double cpu = 0;
    };
    static Stamp Now() { return Stamp{Clock::now(), ThreadCpuUs()}; }
    engine::World& world_;
    std::vector<int> ids_;
    Stamp start_{}, botStart_{}, botEnd_{};
};

}  // namespace benchgame
