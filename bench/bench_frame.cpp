// The game's logic per frame (logic, physics, navigation, tweens; the null render backend), in
// each chapter the chapter table names (or SHIVERHALL_BENCH_MAPS):
//   BM_StandFrame/N    the player stands in chapter N+1 while its monsters and timers run
//                      (the first second, the chapter's creation, is left out);
//   BM_BotPlaythrough  the autoplay flow: the bot plays chapters 1-3 with their routes
//                      (content/routes/chapter<n>.json); per-chapter frame figures, game
//                      seconds per wall second and the peak resident size.
// Frame figures are the main thread's CPU time (a shared machine's preemption shows only in
// the wall figures printed beside them).
// Run pinned on one core: taskset -c 3 build/perf-rel/bench/bench_frame
// Instructions per frame (only the measured frames are collected; divide the total Ir by the
// frame count): SHIVERHALL_BENCH_FRAMES=300 valgrind --tool=callgrind --collect-atstart=no
//   build/perf-rel/bench/bench_frame --benchmark_filter='BM_StandFrame/0'   (one line)
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <map>

#include "app/common/bot/AutoplayRun.h"
#include "app/common/bot/Bot.h"
#include "bench/BenchGame.h"

using namespace benchgame;

namespace {

constexpr double kDt = 1.0 / 60.0;

void Report(benchmark::State& state, const std::string& prefix, const Stats& s) {
    state.counters[prefix + "median_us"] = s.median;
    state.counters[prefix + "p99_us"] = s.p99;
    state.counters[prefix + "worst_us"] = s.worst;
}

void BM_StandFrame(benchmark::State& state) {
    const int chapter = static_cast<int>(state.range(0));
    const char* env = std::getenv("SHIVERHALL_BENCH_FRAMES");
    const int frames = env && std::atoi(env) > 0 ? std::atoi(env) : 1800;  // 30 s of play
    for (auto _ : state) {
        HomeGame home = StartAtHome();
        if (!home.controller) return state.SkipWithError(home.why.c_str());
        engine::World& world = home.session->world();
        home.controller->PlayChapter(chapter);
        FrameTimer timer(world);
        timer.recording = false;
        for (int i = 0; i < 60; ++i) world.Step(kDt);
        timer.recording = true;
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < frames; ++i) world.Step(kDt);
        CALLGRIND_TOGGLE_COLLECT;
        const Stats s = Summarise(timer.samples), w = Summarise(timer.wallSamples);
        Report(state, "", s);
        Report(state, "wall_", w);
        state.counters["objects"] = static_cast<double>(world.objectCount());
        state.SetLabel(ChapterLabel(chapter));
        std::printf("stand  %-28s frames %5zu  cpu median %6.1f us  p99 %7.1f us  worst %7.1f us | wall median %6.1f  p99 "
                    "%7.1f  worst %8.1f us  (%zu objects)\n",
                    ChapterLabel(chapter).c_str(), s.count, s.median, s.p99, s.worst, w.median, w.p99, w.worst,
                    world.objectCount());
    }
}
BENCHMARK(BM_StandFrame)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BotPlaythrough(benchmark::State& state) {
    for (auto _ : state) {
        auto session = StartGame();
        if (!session) return state.SkipWithError("the game did not start");
        engine::World& world = session->world();
        std::string why;
        // Templates named in SHIVERHALL_BENCH_MAPS need the game scene; else the run starts as
        // the autoplay run does, on the loading scene.
        if (!MapOverrides().empty() && (!StepToHome(world) || !ApplyMapOverrides(world, why)))
            return state.SkipWithError(("no home screen " + why).c_str());
        FrameTimer timer(world, app::bot::Bot::kHookOrder);
        // The chapter being played at each frame's end; -1 on the menus.
        timer.tagOf = [] {
            game::GameController* gc = game::GameController::ins.get();
            return gc && gc->inGame && gc->mapController ? gc->numLevel : -1;
        };
        // The autoplay run's own flow: tap the chapter's button on the home screen, play its
        // route, expect the home screen again before the next chapter.
        app::bot::AutoplaySettings settings;
        const double gameStart = world.time.realtimeSinceStartup;
        const auto wallStart = Clock::now();
        std::string homeError;
        auto outcomes = app::bot::PlayChapters(world, settings, homeError);
        const double wall = Us(wallStart, Clock::now()) / 1e6;
        const double game = world.time.realtimeSinceStartup - gameStart;

        // Per chapter, leaving out each stint's first frame (the chapter's creation, measured by
        // bench_chapter).
        std::map<int, std::vector<double>> byChapter, wallByChapter;
        for (size_t i = 1; i < timer.samples.size(); ++i) {
            const int tag = timer.tags[i];
            if (timer.tags[i - 1] != tag) continue;
            byChapter[tag].push_back(timer.samples[i]);
            wallByChapter[tag].push_back(timer.wallSamples[i]);
        }
        for (const auto& o : outcomes) std::printf("bot    %s\n", app::bot::DescribeOutcome(o).c_str());
        if (outcomes.empty()) std::printf("bot    the home screen never showed: %s\n", homeError.c_str());
        for (auto& [tag, v] : byChapter) {
            const Stats s = Summarise(v), w = Summarise(wallByChapter[tag]);
            const std::string label = tag < 0 ? std::string("menus") : ChapterLabel(tag);
            std::printf("bot    %-28s frames %6zu  cpu median %6.1f us  p99 %7.1f us  worst %8.1f us | wall median %6.1f  "
                        "p99 %7.1f  worst %8.1f us\n",
                        label.c_str(), s.count, s.median, s.p99, s.worst, w.median, w.p99, w.worst);
            Report(state, tag < 0 ? "menu_" : "ch" + std::to_string(tag + 1) + "_", s);
        }
        std::printf("bot    all frames %zu: %.1f game s in %.2f wall s = %.0fx real time; peak RSS %.1f MB\n",
                    timer.samples.size(), game, wall, wall > 0 ? game / wall : 0.0, PeakRssMb());
        state.counters["game_s_per_wall_s"] = wall > 0 ? game / wall : 0.0;
        state.counters["peak_rss_mb"] = PeakRssMb();
    }
}
BENCHMARK(BM_BotPlaythrough)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
