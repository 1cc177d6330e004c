// Cold start, in three figures:
//   BM_ProcessToFirstFrame  spawns `shiverhall --headless --frames 1` (the program next to this
//                           build's bench folder) with a fresh data folder and waits for it to
//                           exit: an upper bound of process start to the loading scene's first
//                           frame (it adds the teardown);
//   BM_StartToLoadingFrame  in this process: GameSession::Start (content, store, services,
//                           scene 0) and the loading scene's first frame;
//   BM_SceneLoadToHome      from the frame that loads the game scene (after the loading bar's
//                           designed 3 s, which are stepped through untimed) to the end of the
//                           first frame the home screen shows, in wall time at a fixed 60 fps step.
//   taskset -c 3 build/perf-rel/bench/bench_startup
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "bench/BenchGame.h"

extern char** environ;

using namespace benchgame;

namespace {

std::filesystem::path GameProgram() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path() / "app" / "shiverhall";
}

void BM_ProcessToFirstFrame(benchmark::State& state) {
    const auto program = GameProgram();
    if (!std::filesystem::exists(program)) return state.SkipWithError(("no " + program.string()).c_str());
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = FreshDataDir().string();
        std::vector<std::string> args = {program.string(), "--headless", "--frames", "1", "--data-dir", dir};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return state.SkipWithError("cannot spawn the game");
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const auto t1 = Clock::now();
        state.PauseTiming();
        posix_spawn_file_actions_destroy(&actions);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return state.SkipWithError("the game failed");
        ms.push_back(Us(t0, t1) / 1000);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        state.ResumeTiming();
    }
    const Stats s = Summarise(ms);
    state.counters["median_ms"] = s.median;
    state.counters["worst_ms"] = s.worst;
    std::printf("start  process spawn to exit after one frame: %.1f ms median (worst %.1f, %zu runs)\n", s.median,
                s.worst, s.count);
}
BENCHMARK(BM_ProcessToFirstFrame)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartToLoadingFrame(benchmark::State& state) {
    std::vector<double> start, frame;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto session = StartGame();
        const auto t1 = Clock::now();
        if (!session) return state.SkipWithError("the game did not start");
        session->world().Step(1.0 / 60.0);
        const auto t2 = Clock::now();
        start.push_back(Us(t0, t1) / 1000);
        frame.push_back(Us(t1, t2) / 1000);
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    const Stats a = Summarise(start), b = Summarise(frame);
    state.counters["start_ms"] = a.median;
    state.counters["first_frame_ms"] = b.median;
    std::printf("start  GameSession::Start %.2f ms + loading scene's first frame %.2f ms (medians of %zu)\n", a.median,
                b.median, a.count);
}
BENCHMARK(BM_StartToLoadingFrame)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SceneLoadToHome(benchmark::State& state) {
    std::vector<double> ms, frames;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = StartGame();
        if (!session) return state.SkipWithError("the game did not start");
        engine::World& world = session->world();
        // The scene load runs after the camera-director phase: its start is the last stamp there.
        Clock::time_point directorDone{};
        const int hook = world.AddPhaseHook(engine::FramePhase::CameraDirector,
                                            [&](float) { directorDone = Clock::now(); }, INT_MAX);
        int guard = 0;
        while (world.activeSceneIndex() == 0 && guard++ < 60 * 60) world.Step(1.0 / 60.0);  // the bar, untimed
        // directorDone now belongs to the frame that ran the load.
        state.ResumeTiming();
        const auto loadStart = directorDone;
        app::bot::GameView view(world);
        int n = 0;
        while (!view.ScreenShown("HomeUI") && n < 60 * 30) {
            world.Step(1.0 / 60.0);
            ++n;
        }
        const auto shown = Clock::now();
        state.PauseTiming();
        world.RemovePhaseHook(hook);
        if (!view.ScreenShown("HomeUI")) return state.SkipWithError("the home screen never showed");
        ms.push_back(Us(loadStart, shown) / 1000);
        frames.push_back(n);
        session.reset();
        state.ResumeTiming();
    }
    const Stats s = Summarise(ms), f = Summarise(frames);
    state.counters["median_ms"] = s.median;
    state.counters["worst_ms"] = s.worst;
    state.counters["frames_after_load"] = f.median;
    std::printf("start  game scene load to the home screen's first frame: %.2f ms median (worst %.2f; %.0f frames after "
                "the load frame)\n",
                s.median, s.worst, f.median);
}
BENCHMARK(BM_SceneLoadToHome)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
