// Chapter creation: from GameController.PlayChapter on the home screen to the end of the first
// frame of play (the map and player copies, the navigation bake, activation, the first Start
// and Update). Each iteration starts a fresh game so every chapter is created cold.
//   taskset -c 3 build/perf-rel/bench/bench_chapter   (SHIVERHALL_BENCH_MAPS to pick templates)
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BenchGame.h"

using namespace benchgame;

namespace {

void BM_ChapterCreation(benchmark::State& state) {
    const int chapter = static_cast<int>(state.range(0));
    std::vector<double> call, firstFrame, total;
    std::string label;
    for (auto _ : state) {
        state.PauseTiming();
        HomeGame home = StartAtHome();
        if (!home.controller) return state.SkipWithError(home.why.c_str());
        engine::World& world = home.session->world();
        game::GameController* gc = home.controller;
        state.ResumeTiming();
        const auto t0 = Clock::now();
        gc->PlayChapter(chapter);
        const auto t1 = Clock::now();
        world.Step(1.0 / 60.0);
        const auto t2 = Clock::now();
        state.PauseTiming();
        call.push_back(Us(t0, t1) / 1000);
        firstFrame.push_back(Us(t1, t2) / 1000);
        total.push_back(Us(t0, t2) / 1000);
        label = ChapterLabel(chapter);
        home.session.reset();
        state.ResumeTiming();
    }
    const Stats c = Summarise(call), f = Summarise(firstFrame), t = Summarise(total);
    state.counters["total_median_ms"] = t.median;
    state.counters["total_worst_ms"] = t.worst;
    state.counters["playchapter_ms"] = c.median;
    state.counters["first_frame_ms"] = f.median;
    state.SetLabel(label);
    std::printf("create %-28s PlayChapter %6.2f ms + first frame %6.2f ms = %6.2f ms median (worst %6.2f, %zu runs)\n",
                label.c_str(), c.median, f.median, t.median, t.worst, t.count);
}
BENCHMARK(BM_ChapterCreation)->DenseRange(0, 2)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
