// The store's two hot calls: a write that changes the value (one durable commit) and a read;
// BM_CommitLatency prints the median and 99th percentile of single committed writes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>
#include <string>

#include "bench/BenchStats.h"
#include "engine/store/KeyValueStore.h"

namespace {
namespace fs = std::filesystem;

// Gives each benchmark a store of its own in a fresh temporary folder, seeded with 100 integer
// keys, and deletes the folder when the benchmark returns. The writing benchmarks differ in
// whether the value changes: a rising counter makes each write a real change, while a repeated 7
// does not. Seeding and opening happen before the timed loops.
struct TempStore {
    TempStore() {
        // mkdtemp replaces the six X in place, so this must be a writable string, and it holds the
        // real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "shiverhall-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) dir = pattern;
        store = engine::KeyValueStore::Open(dir / "progress.db");
        for (int i = 0; i < 100; ++i) store->SetInt("key" + std::to_string(i), i);
    }
    ~TempStore() {
        // Closed first: members are destroyed only after this body, so the folder would otherwise
        // be removed under an open database.
        store.reset();
        // With an error code remove_all reports failure instead of throwing, which would end the
        // process from a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::unique_ptr<engine::KeyValueStore> store;
};

void BM_SetIntChangingValue(benchmark::State& state) {
    TempStore t;
    if (!t.store) return state.SkipWithError("cannot open a store");
    int value = 0;
    for (auto _ : state) {
        if (!t.store->SetInt("coins", ++value)) return state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_SetIntChangingValue)->UseRealTime();

void BM_CommitLatency(benchmark::State& state) {
    TempStore t;
    if (!t.store) return state.SkipWithError("cannot open a store");
    std::vector<double> us;
    int value = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = t.store->SetInt("coins", ++value);
        // The clock is read before push_back runs, so growth of the vector stays out of the
        // sample.
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (!ok) return state.SkipWithError("write failed");
    }
    const benchgame::Stats s = benchgame::Summarise(us);
    state.counters["median_us"] = s.median;
    state.counters["p99_us"] = s.p99;
    state.counters["worst_us"] = s.worst;
    std::printf("store  committed write: median %.1f us  p99 %.1f us  worst %.1f us  (%zu writes, %s)\n", s.median, s.p99,
                s.worst, s.count, t.dir.c_str());
}
// A fixed 2000 samples leave about 20 above the 99th percentile. Real time is used because waiting
// for the disk is not CPU time.
BENCHMARK(BM_CommitLatency)->Iterations(2000)->UseRealTime();

void BM_SetIntSameValue(benchmark::State& state) {
    TempStore t;
    if (!t.store) return state.SkipWithError("cannot open a store");
    // Stores the value beforehand, so even the first timed write finds 7 already there.
    t.store->SetInt("coins", 7);
    for (auto _ : state) benchmark::DoNotOptimize(t.store->SetInt("coins", 7));
}
BENCHMARK(BM_SetIntSameValue);

void BM_GetInt(benchmark::State& state) {
    TempStore t;
    if (!t.store) return state.SkipWithError("cannot open a store");
    // One of the seeded keys, so the read finds a value (42) and doesn't fall back to a default.
    for (auto _ : state) benchmark::DoNotOptimize(t.store->GetInt("key42"));
}
BENCHMARK(BM_GetInt);

}  // namespace

BENCHMARK_MAIN();
