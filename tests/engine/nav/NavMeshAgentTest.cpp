/*
 * Drives a NavMeshAgent by code over the L corridor and checks how it accelerates, brakes, pauses
 * and warps. A test bakes the corridor, places an agent, gives it a destination and then steps
 * frames until the agent reports the end of its path. The mesh has to be baked before
 * SetDestination is called, since without one the call is refused.
 */
#include <gtest/gtest.h>

#include <limits>

#include <glm/geometric.hpp>

#include "engine/nav/NavTestMaps.h"

using namespace engine;
using navtest::NavTest;

namespace {

class NavMeshAgentTest : public NavTest {
protected:
    NavMeshAgent* MakeAgent(const glm::vec3& at) { return MakeAt("Follower", at)->AddComponent<NavMeshAgent>(); }
};

TEST_F(NavMeshAgentTest, SetDestinationReachesThePointAsRemainingDistanceFalls) {
    Bake(navtest::LCorridor());
    NavMeshAgent* agent = MakeAgent({2, 0, 2});
    agent->speed = 5;
    const glm::vec3 goal{18, 0, 18};
    ASSERT_TRUE(agent->SetDestination(goal));
    // The agent gets two frames to move off, and the expected path is then computed from where it
    // stands now, so both lengths start at the same point.
    StepFrames(2);
    std::vector<glm::vec3> corners;
    ASSERT_EQ(nav().mesh()->CalculatePath(agent->transform()->position(), goal, corners), NavPathStatus::Complete);
    float pathLength = 0;
    // Adds up the straight legs between neighbouring corners. A list with fewer than two corners
    // gives a length of 0.
    for (size_t i = 1; i < corners.size(); ++i) pathLength += glm::length(corners[i] - corners[i - 1]);
    EXPECT_NEAR(agent->remainingDistance(), pathLength, 0.3f);

    float previous = agent->remainingDistance();
    bool falling = true;
    ASSERT_TRUE(StepUntil(
        [&] {
            const float r = agent->remainingDistance();
            // The small slack absorbs float rounding. A real rise between two frames clears the
            // flag for good.
            falling = falling && r <= previous + 1e-4f;
            previous = r;
            return agent->reachedEndOfPath();
        },
        20));
    EXPECT_TRUE(falling);
    EXPECT_LT(glm::length(agent->transform()->position() - goal), 0.05f);  // braked onto the point
    EXPECT_LT(agent->remainingDistance(), 0.05f);
    StepFrames(3);
    EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
}

TEST_F(NavMeshAgentTest, AcceleratesAndStopsShortByTheStoppingDistance) {
    Bake(navtest::LCorridor());
    NavMeshAgent* agent = MakeAgent({2, 0, 2});
    agent->speed = 4;
    agent->acceleration = 2;
    agent->stoppingDistance = 2;
    ASSERT_TRUE(agent->SetDestination({14, 0, 2}));
    StepSeconds(0.5);
    // The expected 1 m/s is well under the speed limit of 4, so it is the acceleration that is
    // measured here.
    EXPECT_NEAR(glm::length(agent->velocity()), 1.0f, 0.1f);  // 2 m/s^2 for half a second
    ASSERT_TRUE(StepUntil([&] { return agent->reachedEndOfPath(); }, 20));
    // With the goal at x = 14 and a stopping distance of 2, the agent should come to rest near x =
    // 12.
    EXPECT_NEAR(Dist2D(agent->transform()->position(), {14, 0, 2}), 2.0f, 0.1f);
}

TEST_F(NavMeshAgentTest, IsStoppedHoldsTheAgentButKeepsItsPath) {
    Bake(navtest::LCorridor());
    NavMeshAgent* agent = MakeAgent({2, 0, 2});
    ASSERT_TRUE(agent->SetDestination({14, 0, 2}));
    StepSeconds(1.0);
    agent->isStopped = true;
    // The position to hold is sampled two frames after the stop, so that the exact comparison a
    // second later starts from an agent at rest.
    StepFrames(2);
    const glm::vec3 held = agent->transform()->position();
    StepSeconds(1.0);
    EXPECT_EQ(agent->transform()->position(), held);
    EXPECT_TRUE(agent->hasPath());
    agent->isStopped = false;
    EXPECT_TRUE(StepUntil([&] { return agent->reachedEndOfPath(); }, 10));
}

TEST_F(NavMeshAgentTest, RefusedDestinationsKeepTheOldOne) {
    NavMeshAgent* agent = MakeAgent({2, 0, 2});
    EXPECT_FALSE(agent->SetDestination({10, 0, 2})) << "no mesh yet";
    Bake(navtest::LCorridor());
    ASSERT_TRUE(agent->SetDestination({10, 0, 2}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN coordinate and a point a million metres away are both refused with false. The earlier
    // destination has to survive both, and the agent still walks to it.
    EXPECT_FALSE(agent->SetDestination({nan, 0, 2}));
    EXPECT_FALSE(agent->SetDestination({1e6f, 0, 2}));
    EXPECT_EQ(agent->destination(), glm::vec3(10, 0, 2));
    EXPECT_TRUE(StepUntil([&] { return agent->reachedEndOfPath(); }, 10));
}

TEST_F(NavMeshAgentTest, WarpMovesOntoTheMeshOrNotAtAll) {
    Bake(navtest::LCorridor());
    NavMeshAgent* agent = MakeAgent({2, 0, 2});
    EXPECT_TRUE(agent->Warp({10, 0.5f, 2}));
    EXPECT_EQ(agent->transform()->position(), glm::vec3(10, 0, 2));  // on the floor under it
    // At 40 m above the floor there is no mesh near enough to land on, so the call fails and the
    // position from the first warp stays.
    EXPECT_FALSE(agent->Warp({10, 40, 2}));
    EXPECT_EQ(agent->transform()->position(), glm::vec3(10, 0, 2));
}

}  // namespace
