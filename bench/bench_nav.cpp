// Navigation: baking a 40-room map, and one physics step of 50 agents chasing targets that
// move every step (and jump to another room now and then, which forces full searches).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavigationService.h"
#include "engine/nav/PathAgent.h"
#include "engine/scene/World.h"

namespace {

constexpr int kRoomsX = 8, kRoomsZ = 5;  // 40 rooms
constexpr float kRoom = 8.0f;            // room pitch, metres
constexpr float kWall = 0.3f, kWallHeight = 3.0f, kDoor = 2.0f;

glm::vec3 RoomCentre(int rx, int rz) { return {(rx + 0.5f) * kRoom, 0.0f, (rz + 0.5f) * kRoom}; }

/// A floor under an 8 x 5 grid of rooms; every wall between two rooms has a doorway in its
/// middle, the outer walls are closed.
engine::NavBuildInput FortyRooms() {
    engine::NavBuildInput in;
    const float w = kRoomsX * kRoom, d = kRoomsZ * kRoom;
    in.AddBox({w / 2, -0.25f, d / 2}, {w, 0.5f, d});
    const float y = kWallHeight / 2, seg = (kRoom - kDoor) / 2;
    // Walls along x at every z line; doorways on the inner lines.
    for (int lz = 0; lz <= kRoomsZ; ++lz) {
        const float z = lz * kRoom;
        const bool outer = lz == 0 || lz == kRoomsZ;
        for (int rx = 0; rx < kRoomsX; ++rx) {
            const float x0 = rx * kRoom;
            if (outer) {
                in.AddBox({x0 + kRoom / 2, y, z}, {kRoom, kWallHeight, kWall});
            } else {
                in.AddBox({x0 + seg / 2, y, z}, {seg, kWallHeight, kWall});
                in.AddBox({x0 + kRoom - seg / 2, y, z}, {seg, kWallHeight, kWall});
            }
        }
    }
    // Walls along z at every x line.
    for (int lx = 0; lx <= kRoomsX; ++lx) {
        const float x = lx * kRoom;
        const bool outer = lx == 0 || lx == kRoomsX;
        for (int rz = 0; rz < kRoomsZ; ++rz) {
            const float z0 = rz * kRoom;
            if (outer) {
                in.AddBox({x, y, z0 + kRoom / 2}, {kWall, kWallHeight, kRoom});
            } else {
                in.AddBox({x, y, z0 + seg / 2}, {kWall, kWallHeight, seg});
                in.AddBox({x, y, z0 + kRoom - seg / 2}, {kWall, kWallHeight, seg});
            }
        }
    }
    return in;
}

void BM_BakeFortyRooms(benchmark::State& state) {
    const engine::NavBuildInput in = FortyRooms();
    engine::NavBakeResult last;
    for (auto _ : state) {
        last = engine::NavMeshBuilder::Build(in, engine::NavBakeSettings{});
        if (!last.mesh) return state.SkipWithError(last.error.c_str());
        benchmark::DoNotOptimize(last.mesh.get());
    }
    state.counters["boxes"] = static_cast<double>(in.boxes.size());
    state.counters["polygons"] = last.mesh->polygonCount();
    state.counters["tiles"] = last.mesh->tileCount();
    state.counters["bake_ms"] = last.milliseconds;
}
BENCHMARK(BM_BakeFortyRooms)->Unit(benchmark::kMillisecond)->UseRealTime();

/// One physics step of `state.range(0)` agents, each chasing its own target. A target circles
/// its room at walking pace (the corridor's end moves every step) and every 5 s jumps to a
/// random room (a full search, usually through several doorways). With state.range(1) = 1
/// every agent searches afresh every step instead, for comparison.
void BM_AgentsChasingMovingTargets(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Random::Seed(7);
    const int agents = static_cast<int>(state.range(0));
    const bool searchEveryStep = state.range(1) != 0;
    engine::World world;
    auto& nav = world.Service<engine::NavigationService>();
    if (!nav.Bake(FortyRooms(), {}, "forty rooms").mesh) return state.SkipWithError("bake failed");

    struct Chase {
        engine::GameObject* target;
        engine::PathAgent* agent;
        glm::vec3 centre;
        float phase;
    };
    std::vector<Chase> chases;
    auto randomRoom = [] { return RoomCentre(engine::Random::Range(0, kRoomsX), engine::Random::Range(0, kRoomsZ)); };
    for (int i = 0; i < agents; ++i) {
        engine::GameObject* target = world.CreateObject("Target");
        engine::GameObject* monster = world.CreateObject("Monster");
        monster->transform.SetPosition(randomRoom());
        auto* setter = monster->AddComponent<engine::DestinationSetter>();
        setter->target = &target->transform;
        auto* agent = monster->AddComponent<engine::PathAgent>();
        chases.push_back({target, agent, randomRoom(), engine::Random::Range(0.0f, 6.28f)});
    }
    const float dt = world.time.fixedDeltaTime;
    long steps = 0;
    auto advanceTargets = [&] {
        ++steps;
        for (Chase& c : chases) {
            if (steps % 250 == 0) c.centre = randomRoom();
            c.phase += dt * 1.5f / 2.5f;  // 1.5 m/s on a 2.5 m circle
            c.target->transform.SetPosition(c.centre + glm::vec3(std::cos(c.phase), 0, std::sin(c.phase)) * 2.5f);
        }
    };
    // Let the first searches happen before measuring.
    for (int i = 0; i < 50; ++i) {
        advanceTargets();
        world.Step(dt);
    }
    int plansBefore = 0;
    for (const Chase& c : chases) plansBefore += c.agent->fullPlans();
    double total = 0;
    for (auto _ : state) {
        advanceTargets();
        if (searchEveryStep)
            for (Chase& c : chases) c.agent->SearchPath();
        const auto t0 = std::chrono::steady_clock::now();
        world.Step(dt);  // exactly one physics step: the agents' step is nearly all of it
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        total += seconds;
        state.SetIterationTime(seconds);
    }
    int plans = 0;
    for (const Chase& c : chases) plans += c.agent->fullPlans();
    const double measured = static_cast<double>(state.iterations());
    state.counters["agents"] = agents;
    state.counters["full_searches_per_step"] = static_cast<double>(plans - plansBefore) / measured;
    state.counters["us_per_agent_update"] = total / measured / agents * 1e6;
}
BENCHMARK(BM_AgentsChasingMovingTargets)
    ->ArgNames({"agents", "search_every_step"})
    ->Args({50, 0})
    ->Args({50, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
