// The cost of the frame loop itself: one frame of a world with 10,000 objects.
#include <benchmark/benchmark.h>

#include "engine/base/Debug.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {
class Idle : public Component {
    SH_COMPONENT(Idle)
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

// Overrides no Update, so the gap between this run and Idle's is the cost of the update calls.
class Inert : public Component {
    SH_COMPONENT(Inert)
};

template <class C>
void Frame(benchmark::State& state) {
    World world;
    GameObject* root = world.CreateObject("Root");
    for (int i = 0; i < 10000; ++i) {
        // Indices 0, 10, 20... get no parent, so 1,000 objects stand outside Root and 9,000 are
        // its direct children.
        GameObject* go = world.CreateObject("Obj" + std::to_string(i), i % 10 == 0 ? nullptr : root);
        // The void case must be dropped at compile time, since AddComponent<void> would not be a
        // valid component.
        if constexpr (!std::is_void_v<C>) go->AddComponent<C>();
    }
    // One untimed step keeps work done only on the first frame out of the figures.
    world.Step(1.0 / 60);
    for (auto _ : state) world.Step(1.0 / 60);
    state.SetLabel("10000 objects");
}
}  // namespace

static void BM_EmptyFrame_NoComponents(benchmark::State& s) { Frame<void>(s); }
static void BM_EmptyFrame_InertComponents(benchmark::State& s) { Frame<Inert>(s); }
static void BM_EmptyFrame_UpdatingComponents(benchmark::State& s) { Frame<Idle>(s); }
BENCHMARK(BM_EmptyFrame_NoComponents)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrame_InertComponents)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrame_UpdatingComponents)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
