/*
 * Puts agents in front of missing meshes, unreachable or non-finite goals and bad starting places,
 * and checks that they go to the nearest sensible point or stand still. The fixture's log is part
 * of the result, because a lasting problem has to give one error line and not one per frame. Tests
 * that loop over cases build a new world and bake it again before they place the target and the
 * agent.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/nav/NavTestMaps.h"

using namespace engine;
using navtest::NavTest;

namespace {

class NavRobustnessTest : public NavTest {};

TEST_F(NavRobustnessTest, MapWithoutWalkableGeometryBakesNothingWithOneErrorLine) {
    // The name passed here has to turn up in the error line, so that a failed bake can be traced
    // to its map.
    const auto& r = nav().Bake(NavBuildInput{}, {}, "Empty Map");
    EXPECT_FALSE(r.mesh);
    EXPECT_EQ(nav().mesh(), nullptr);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Empty Map"), std::string::npos);
    EXPECT_NE(log.errors[0].find("no walkable geometry"), std::string::npos);

    GameObject* target = MakeAt("Target", {5, 0, 5});
    PathAgent* agent = MakePathAgent({0, 0, 0}, target);
    // Two seconds cover many frames of an agent that has a target but no mesh. The one error
    // counted below is the one the bake already logged.
    StepSeconds(2.0);
    EXPECT_EQ(agent->transform()->position(), glm::vec3(0, 0, 0));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(log.errors.size(), 1u) << "agents must not log every frame";
}

TEST_F(NavRobustnessTest, BakeLogsOneLineWithItsTime) {
    nav().Bake(navtest::LCorridor(), {}, "Map1");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("baked 'Map1' in "), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(" ms"), std::string::npos);
    EXPECT_TRUE(log.errors.empty());
}

struct OffMeshGoal {
    const char* name;
    glm::vec3 target;
};

TEST_F(NavRobustnessTest, TargetOffTheMeshIsReachedAtItsNearestPoint) {
    const OffMeshGoal cases[] = {
        {"beyond the floor's edge", {-1.5f, 0, 2}},
        {"up in the air", {10, 1.5f, 2}},
        {"against the block", {8, 0, 4.4f}},
    };
    for (const auto& c : cases) {
        world = std::make_unique<World>();
        Bake(navtest::LCorridor());
        GameObject* target = MakeAt("Target", c.target);
        PathAgent* agent = MakePathAgent({10, 0, 1.5f}, target);
        // FindGoal gives the point on the mesh that stands in for the target, and arrival is
        // measured against it and not against the target itself.
        const NavPoint nearest = nav().mesh()->FindGoal(c.target);
        ASSERT_TRUE(nearest) << c.name;
        ASSERT_TRUE(StepUntil([&] { return agent->reachedEndOfPath(); }, 10)) << c.name;
        EXPECT_LE(Dist2D(agent->transform()->position(), nearest.position), agent->endReachedDistance + 1e-3f)
            << c.name;
        // A goal that is moved onto the mesh nearby still counts as complete. The partial status
        // is for goals with no connected way to them.
        EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete) << c.name;
        EXPECT_TRUE(log.errors.empty()) << c.name;
    }
}

TEST_F(NavRobustnessTest, TargetOnAnUnreachableIslandLeadsToTheNearestReachablePoint) {
    Bake(navtest::FloorAndIsland());
    GameObject* target = MakeAt("Target", {18, 0, 6});
    PathAgent* agent = MakePathAgent({3, 0, 6}, target);
    ASSERT_TRUE(StepUntil([&] { return agent->reachedEndOfPath(); }, 10));
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);
    // The accepted range is x 10.7 to 11.5, short of the floor's end at x = 12.
    EXPECT_NEAR(agent->transform()->position().x, 12.0f - 0.9f, 0.4f);  // the first floor's edge
    EXPECT_NEAR(agent->transform()->position().z, 6.0f, 0.4f);

    // The target walks along the island; the agent keeps to the nearest point on its side.
    target->transform.SetPosition({18, 0, 8.5f});
    StepSeconds(3.0);
    // The agent follows from z = 6 to about 8.5 along its own floor, so a partial path has to be
    // kept up to date after its end was reached.
    EXPECT_NEAR(agent->transform()->position().z, 8.5f, 0.4f);
    EXPECT_TRUE(log.errors.empty());
}

struct BadGoal {
    const char* name;
    glm::vec3 target;
};

TEST_F(NavRobustnessTest, NonFiniteOrFarTargetHoldsTheAgentWithOneErrorLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The last case lies right below the floor in x and z, so the height alone has to rule it out.
    const BadGoal cases[] = {
        {"NaN", {nan, 0, 2}},
        {"infinite", {2, inf, 2}},
        {"far away", {1e6f, 0, 2}},
        {"far below", {10, -500, 2}},
    };
    for (const auto& c : cases) {
        world = std::make_unique<World>();
        // The log belongs to the fixture and outlives the replaced world, so without the clear the
        // errors of earlier cases would add to the count.
        log.errors.clear();
        Bake(navtest::LCorridor());
        GameObject* target = MakeAt("Target", c.target);
        PathAgent* agent = MakePathAgent({2, 0, 2}, target);
        StepSeconds(2.0);
        EXPECT_EQ(agent->transform()->position(), glm::vec3(2, 0, 2)) << c.name;
        EXPECT_EQ(log.errors.size(), 1u) << c.name;
        // A sound target again: it walks.
        target->transform.SetPosition({10, 0, 2});
        // The same agent has to recover once its target is usable, so the hold after a bad goal
        // must not be permanent.
        EXPECT_TRUE(StepUntil([&] { return agent->reachedEndOfPath(); }, 10)) << c.name;
    }
}

struct Placement {
    const char* name;
    glm::vec3 at;
    bool walks;
};

TEST_F(NavRobustnessTest, AgentOffTheMeshSnapsWithinItsSearchBoxElseStandsStill) {
    // The first two places are near enough for the agent to snap to the floor and walk. The other
    // two are too high or too far out.
    const Placement cases[] = {
        {"just beside the floor", {-0.5f, 0, 2}, true},
        {"a little above it", {5, 1.2f, 2}, true},
        {"high above it", {5, 10, 2}, false},
        {"far outside the map", {-40, 0, 2}, false},
    };
    for (const auto& c : cases) {
        world = std::make_unique<World>();
        log.errors.clear();
        Bake(navtest::LCorridor());
        GameObject* target = MakeAt("Target", {12, 0, 2});
        PathAgent* agent = MakePathAgent(c.at, target);
        // For the cases that should not walk the full 6 s run out, which also gives a repeated
        // error time to show up.
        const bool reached = StepUntil([&] { return agent->reachedEndOfPath(); }, 6);
        EXPECT_EQ(reached, c.walks) << c.name;
        if (c.walks) {
            EXPECT_TRUE(log.errors.empty()) << c.name;
        } else {
            // The comparison is exact because an agent that finds no mesh must not be moved at
            // all, not even slightly.
            EXPECT_EQ(agent->transform()->position(), c.at) << c.name;
            EXPECT_EQ(log.errors.size(), 1u) << c.name;
            EXPECT_FALSE(agent->isOnNavMesh()) << c.name;
        }
    }
}

TEST_F(NavRobustnessTest, ANewMeshMakesAgentsSnapAgain) {
    Bake(navtest::LCorridor());
    GameObject* target = MakeAt("Target", {12, 0, 2});
    PathAgent* agent = MakePathAgent({2, 0, 2}, target);
    // Half a second of walking gives the agent a path on the old mesh, which the next bake makes
    // stale.
    StepSeconds(0.5);
    // The next map is the same corridor 50 m further along x; the agent is moved with it.
    NavBuildInput next;
    // This floor covers x 50 to 70 and the old one x 0 to 20. They do not overlap, so the agent
    // has to find its place on the new mesh from scratch.
    next.AddBox({60, -0.25f, 10}, {20, 0.5f, 20});
    Bake(next);
    agent->transform()->SetPosition({52, 0, 2});
    target->transform.SetPosition({62, 0, 2});
    EXPECT_TRUE(StepUntil([&] { return agent->reachedEndOfPath(); }, 10));
    EXPECT_LE(Dist2D(agent->transform()->position(), {62, 0, 2}), agent->endReachedDistance + 1e-3f);
}

}  // namespace
