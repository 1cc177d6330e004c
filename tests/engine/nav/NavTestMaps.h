#pragma once
// Small box maps and a fixture for the navigation tests.
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationService.h"
#include "engine/nav/PathAgent.h"
#include "support/WorldFixture.h"

namespace navtest {

/// A 20 x 20 floor (top at y = 0) whose corner x < 16, z > 4 is filled by a 3 m block, leaving
/// an L-shaped corridor 4 m wide: along x for z in [0, 4], then along z for x in [16, 20].
inline engine::NavBuildInput LCorridor() {
    engine::NavBuildInput in;
    in.AddBox({10, -0.25f, 10}, {20, 0.5f, 20});
    in.AddBox({8, 1.5f, 12}, {16, 3, 16});
    return in;
}

/// True where the L corridor's block stands (grown by the agent radius).
inline bool InsideLBlock(const glm::vec3& p) { return p.x < 16.0f - 0.5f && p.z > 4.0f + 0.5f; }

/// A 12 x 12 floor and, across a 3 m gap, a separate 6 x 6 floor (x in [15, 21]).
inline engine::NavBuildInput FloorAndIsland() {
    engine::NavBuildInput in;
    in.AddBox({6, -0.25f, 6}, {12, 0.5f, 12});
    in.AddBox({18, -0.25f, 6}, {6, 0.5f, 6});
    return in;
}

class NavTest : public testsupport::WorldTest {
protected:
    engine::NavigationService& nav() { return world->Service<engine::NavigationService>(); }

    /// Bakes the input as the current mesh; the test fails when nothing was baked.
    void Bake(const engine::NavBuildInput& in) {
        const auto& r = nav().Bake(in, {}, "test map");
        ASSERT_TRUE(r.mesh) << r.error;
    }
    engine::GameObject* MakeAt(const std::string& name, const glm::vec3& p) {
        engine::GameObject* go = Make(name);
        go->transform.SetPosition(p);
        return go;
    }
    /// An object with a PathAgent and a DestinationSetter aimed at `target` (may be null).
    engine::PathAgent* MakePathAgent(const glm::vec3& at, engine::GameObject* target) {
        engine::GameObject* go = MakeAt("Monster", at);
        auto* setter = go->AddComponent<engine::DestinationSetter>();
        if (target) setter->target = &target->transform;
        return go->AddComponent<engine::PathAgent>();
    }
    /// Steps frames until `done` holds or `seconds` pass; returns whether it held.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        const double end = world->time.realtimeSinceStartup + seconds;
        while (world->time.realtimeSinceStartup < end) {
            StepFrames(1);
            if (done()) return true;
        }
        return false;
    }
    static float Dist2D(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

}  // namespace navtest
