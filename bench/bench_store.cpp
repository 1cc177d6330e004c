// The store's two hot calls: a write that changes the value (one durable commit) and a read.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/store/KeyValueStore.h"

namespace {
namespace fs = std::filesystem;

struct TempStore {
    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "shiverhall-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) dir = pattern;
        store = engine::KeyValueStore::Open(dir / "progress.db");
        for (int i = 0; i < 100; ++i) store->SetInt("key" + std::to_string(i), i);
    }
    ~TempStore() {
        store.reset();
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

void BM_SetIntSameValue(benchmark::State& state) {
    TempStore t;
    if (!t.store) return state.SkipWithError("cannot open a store");
    t.store->SetInt("coins", 7);
    for (auto _ : state) benchmark::DoNotOptimize(t.store->SetInt("coins", 7));
}
BENCHMARK(BM_SetIntSameValue);

void BM_GetInt(benchmark::State& state) {
    TempStore t;
    if (!t.store) return state.SkipWithError("cannot open a store");
    for (auto _ : state) benchmark::DoNotOptimize(t.store->GetInt("key42"));
}
BENCHMARK(BM_GetInt);

}  // namespace

BENCHMARK_MAIN();
