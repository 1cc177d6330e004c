// One physics step of a map-sized scene: 200 static boxes (floor tiles, walls, crates), 12
// trigger volumes, 50 kinematic movers walking in circles; plus the per-frame queries the game
// makes (the selection ray, the ground sphere, the player's two moves).
//
// BM_StaticObjects/<extra>/<skip> measures what static objects cost a game frame: chapter 1
// played standing still with <extra> static boxes added under one holder, the frame's median
// CPU time over 600 frames. <skip> 0 re-checks every static collider each step (as the engine
// did before PhysicsWorld::skipUnchangedStatics), 1 leaves untouched ones alone. Run pinned:
//   taskset -c 4 build/release/bench/bench_physics --benchmark_filter=BM_StaticObjects
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MovingBody.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "bench/BenchGame.h"

namespace {
using namespace engine;

// Has no behaviour of its own: it puts a MovingBody beside the capsule on each mover, and
// Scene::MoveMovers does the walking.
class BenchWalker : public Component, public MovingBody {
    SH_COMPONENT(BenchWalker)
};

// Owns the world; movers, player and physics are plain pointers into it, valid only while the
// world and those objects live. Each benchmark that uses a Scene builds it before its loop, so
// setup is not timed.
struct Scene {
    std::unique_ptr<World> world = std::make_unique<World>();
    std::vector<Transform*> movers;
    CharacterController* player = nullptr;
    PhysicsWorld* physics = nullptr;
    float t = 0;

    Scene() {
        // Activation waits until everything is built, so fields set after AddComponent, such as
        // size, isTrigger and center, already hold their final values by then.
        world->SuspendActivation();
        auto box = [&](glm::vec3 pos, glm::vec3 size, bool trigger, int layer) {
            GameObject* go = world->CreateObject("Box");
            go->layer = layer;
            go->transform.SetPosition(pos);
            auto* b = go->AddComponent<BoxCollider>();
            b->size = size;
            b->isTrigger = trigger;
        };
        // Tile centres run from -27 to 27 in steps of 6, so the 6-wide tiles meet edge to edge and
        // span -30 to 30.
        const int ground = LayerMask::NameToLayer("Ground");
        // 100 floor tiles of 6 x 6 over a 60 x 60 map, 60 walls, 40 crates: 200 static boxes.
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) box({i * 6.0f - 27, -0.5f, j * 6.0f - 27}, {6, 1, 6}, false, ground);
        // The walls stand on a circle of radius 25 and are not turned. Nine steps of 0.7 make 6.3
        // radians, just past a full turn, so wall 9 lands about 0.4 units from wall 0.
        for (int i = 0; i < 60; ++i) {
            float a = static_cast<float>(i) * 0.7f;
            box({std::cos(a) * 25, 1.5f, std::sin(a) * 25}, {4, 3, 0.3f}, false, 0);
        }
        // The remainder picks the column and the integer division the row: crate 13 is column 5,
        // row 1, at x 9, z -9.
        for (int i = 0; i < 40; ++i) box({(i % 8) * 6.0f - 21, 0.5f, (i / 8) * 9.0f - 18}, {1, 1, 1}, false, 0);
        for (int i = 0; i < 12; ++i) box({(i % 4) * 12.0f - 18, 1, (i / 4) * 12.0f - 12}, {3, 2, 3}, true, 0);
        for (int i = 0; i < 50; ++i) {
            GameObject* go = world->CreateObject("Monster");
            go->transform.SetPosition({static_cast<float>(i % 10) * 5 - 22, 1, static_cast<float>(i / 10) * 9 - 20});
            go->AddComponent<BenchWalker>();
            go->AddComponent<CapsuleCollider>();
            movers.push_back(&go->transform);
        }
        GameObject* p = world->CreateObject("player");
        p->layer = LayerMask::NameToLayer("Player");
        p->transform.SetPosition({1, 0.1f, 1});
        player = p->AddComponent<CharacterController>();
        player->center = {0, 1, 0};
        world->ResumeActivation();
        physics = &world->Service<PhysicsWorld>();
        // One step up front keeps the cost of the first step with these colliders out of the timed
        // loops.
        physics->Simulate(0.02f);
    }

    void MoveMovers() {
        // Advances by the same 0.02 that Simulate is given. Moving 0.06 per step while turning
        // 0.02 radians traces a circle of radius 0.06 / 0.02 = 3, closed after about 314 steps;
        // adding i below puts the movers out of phase.
        t += 0.02f;
        for (size_t i = 0; i < movers.size(); ++i) {
            float a = t + static_cast<float>(i);
            movers[i]->Translate({std::cos(a) * 0.06f, 0, std::sin(a) * 0.06f}, Space::World);
        }
    }
};

void BM_PhysicsStep_50Movers_200Static(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        s.MoveMovers();
        s.physics->Simulate(0.02f);
    }
    state.counters["bullet_objects"] = static_cast<double>(s.physics->bodyCount());
}
BENCHMARK(BM_PhysicsStep_50Movers_200Static);

// Same scene without MoveMovers, so the gap to the benchmark above is the price of movement, the
// Translate calls included.
void BM_PhysicsStep_NothingMoved(benchmark::State& state) {
    Scene s;
    for (auto _ : state) s.physics->Simulate(0.02f);
}
BENCHMARK(BM_PhysicsStep_NothingMoved);

void BM_Raycast_SelectionRay(benchmark::State& state) {
    Scene s;
    int hits = 0;
    float a = 0;
    for (auto _ : state) {
        // Turning the ray a little each time varies what it meets. It drops about 1 unit over its
        // length of 10, from 1.6 to 0.6, so it stays above the floor tiles.
        a += 0.01f;
        RaycastHit hit;
        hits += s.physics->Raycast({1, 1.6f, 1}, {std::cos(a), -0.1f, std::sin(a)}, 10, Physics::DefaultRaycastLayers, &hit);
    }
    // Keeps the sum in use so the compiler cannot discard the queries.
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Raycast_SelectionRay);

void BM_CheckSphere_GroundCheck(benchmark::State& state) {
    Scene s;
    const int32_t ground = LayerMask::GetMask({"Ground"});
    int hits = 0;
    // The sphere reaches down to y -0.3, into the floor, so this times a query that overlaps
    // something.
    for (auto _ : state) hits += s.physics->CheckSphere({1, 0.1f, 1}, 0.4f, ground);
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_CheckSphere_GroundCheck);

void BM_CharacterController_TwoMovesPerFrame(benchmark::State& state) {
    Scene s;
    float a = 0;
    for (auto _ : state) {
        a += 0.05f;
        // 10 units per second at 60 frames per second, about 0.167 a call; the second move presses
        // straight down by the same amount. Simulate is not called here, so only the moves are
        // timed.
        s.player->Move(glm::vec3(std::cos(a), 0.01f, std::sin(a)) * (10.0f / 60.0f));
        s.player->Move(glm::vec3(0, -10.0f / 60.0f, 0));
    }
}
BENCHMARK(BM_CharacterController_TwoMovesPerFrame);

void BM_StaticObjects(benchmark::State& state) {
    const int extra = static_cast<int>(state.range(0));
    // Set before the game starts, so loading and warm-up run under the same setting as the
    // measured frames.
    PhysicsWorld::skipUnchangedStatics = state.range(1) != 0;
    for (auto _ : state) {
        benchgame::HomeGame home = benchgame::StartAtHome();
        if (!home.controller) return state.SkipWithError(home.why.c_str());
        World& world = home.session->world();
        home.controller->PlayChapter(0);
        for (int i = 0; i < 60; ++i) world.Step(1.0f / 60.0f);
        // Boxes in a grid well below the map: colliders that nothing touches or moves.
        GameObject* holder = world.CreateObject("StaticClutter");
        for (int i = 0; i < extra; ++i) {
            GameObject* go = world.CreateObject("Clutter", holder);
            // Rows of 40, two units apart: box 999 sits at x 78, z 48.
            const float x = static_cast<float>(i % 40) * 2.0f, z = static_cast<float>(i / 40) * 2.0f;
            go->transform.SetLocalPosition({x, -60.0f, z});
            go->AddComponent<BoxCollider>();
        }
        for (int i = 0; i < 30; ++i) world.Step(1.0f / 60.0f);
        // Created after both warm-ups, so the chapter load and the first frames with the new boxes
        // stay out of the samples. The library's own time for the iteration does include them;
        // read the counters instead.
        benchgame::FrameTimer timer(world);
        for (int i = 0; i < 600; ++i) world.Step(1.0f / 60.0f);
        const benchgame::Stats s = benchgame::Summarise(timer.samples);
        state.counters["median_us"] = s.median;
        state.counters["p99_us"] = s.p99;
        std::printf("static objects +%-5d skip untouched %d: frame cpu median %7.1f us  p99 %7.1f us  (%zu bullet "
                    "objects)\n",
                    extra, static_cast<int>(state.range(1)), s.median, s.p99,
                    world.Service<PhysicsWorld>().bodyCount());
    }
    // The switch is static, so the value taken from the argument would otherwise outlast this run.
    PhysicsWorld::skipUnchangedStatics = true;
}
// Four runs: compare 0 with 1000 extra boxes at the same skip setting to get the cost of the
// boxes.
BENCHMARK(BM_StaticObjects)
    ->ArgsProduct({{0, 1000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
