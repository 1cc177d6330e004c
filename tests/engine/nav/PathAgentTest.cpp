/*
 * Walks a PathAgent to targets that stand still, move, jump or are set by code, and checks the
 * route, the stopping point and how often a full path search was needed. The target normally comes
 * from a DestinationSetter on the same object, which MakePathAgent adds before the agent. Tests
 * step frames through StepUntil, whose callback runs after each frame and so can also record what
 * happened on the way.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/nav/NavTestMaps.h"

using namespace engine;
using navtest::NavTest;

namespace {

class PathAgentTest : public NavTest {};

TEST_F(PathAgentTest, WalksTheLCorridorAroundTheBlockToItsTarget) {
    Bake(navtest::LCorridor());
    GameObject* target = MakeAt("Target", {18, 0, 18});
    PathAgent* agent = MakePathAgent({2, 0, 2}, target);
    agent->maxSpeed = 4;
    Transform& t = *agent->transform();

    glm::vec3 last = t.position();
    float travelled = 0;
    bool cut = false, floated = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            const glm::vec3 p = t.position();
            // Adding up the movement of each frame gives the length actually walked, which would
            // also expose jitter or detours that the end position hides.
            travelled += glm::length(p - last);
            last = p;
            cut = cut || navtest::InsideLBlock(p);
            floated = floated || std::fabs(p.y) > 1e-3f;
            return agent->reachedEndOfPath();
        },
        15));
    EXPECT_FALSE(cut) << "walked through the block";
    EXPECT_FALSE(floated) << "left the floor";
    EXPECT_LE(Dist2D(t.position(), target->transform.position()), agent->endReachedDistance + 1e-3f);
    EXPECT_TRUE(agent->reachedDestination());
    // By way of the block's corner at (16, 4) the two legs are about 14.1 m each, 28.3 m together.
    // The bounds leave room for stopping short of the target and for turning wide of the corner.
    EXPECT_GT(travelled, 26.0f);  // around the corner, not the 22.6 m straight line
    EXPECT_LT(travelled, 32.0f);
    // A z part above 0.9 means the agent faces within about 26 degrees of +z.
    EXPECT_GT(t.forward().z, 0.9f);  // the last leg runs along +z
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
}

TEST_F(PathAgentTest, ChasesAMovingTargetByMovingItsCorridorNotBySearchingEveryStep) {
    Bake(navtest::LCorridor());
    GameObject* target = MakeAt("Target", {18, 0, 18});
    PathAgent* agent = MakePathAgent({2, 0, 2}, target);
    agent->maxSpeed = 3;
    // The target walks down the corridor's second arm at 2 m/s for 6 s, one step a frame.
    for (int frame = 0; frame < 360; ++frame) {
        // The target moves about 3 cm a frame, from z = 18 to just above 6. Steps this small can
        // be followed by shifting the end of the existing path.
        target->transform.SetPosition({18, 0, 18 - 12.0f * frame / 360.0f});
        StepFrames(1);
    }
    ASSERT_TRUE(StepUntil([&] { return agent->reachedEndOfPath(); }, 10));
    EXPECT_LE(Dist2D(agent->transform()->position(), target->transform.position()), agent->endReachedDistance + 1e-3f);
    EXPECT_LE(agent->fullPlans(), 3);

    // A jump the corridor cannot follow is planned afresh.
    const int before = agent->fullPlans();
    target->transform.SetPosition({3, 0, 2});
    ASSERT_TRUE(StepUntil([&] { return agent->reachedEndOfPath(); }, 10));
    EXPECT_LE(Dist2D(agent->transform()->position(), {3, 0, 2}), agent->endReachedDistance + 1e-3f);
    EXPECT_EQ(agent->fullPlans(), before + 1);
}

// One function serves both directions, so the switch that stopped the agent is the one that starts
// it again.
struct SwitchCase {
    const char* name;
    std::function<void(PathAgent&, DestinationSetter&, bool on)> set;
};

TEST_F(PathAgentTest, StopsAtOnceWhenAnySwitchIsOffAndWalksOnWhenItIsBack) {
    const SwitchCase cases[] = {
        {"canMove", [](PathAgent& a, DestinationSetter&, bool on) { a.canMove = on; }},
        {"agent enabled", [](PathAgent& a, DestinationSetter&, bool on) { a.SetEnabled(on); }},
        {"setter enabled", [](PathAgent&, DestinationSetter& s, bool on) { s.SetEnabled(on); }},
        {"object active", [](PathAgent& a, DestinationSetter&, bool on) { a.gameObject()->SetActive(on); }},
    };
    for (const auto& c : cases) {
        world = std::make_unique<World>();
        Bake(navtest::LCorridor());
        GameObject* target = MakeAt("Target", {18, 0, 2});
        PathAgent* agent = MakePathAgent({2, 0, 2}, target);
        auto* setter = agent->GetComponent<DestinationSetter>();
        StepSeconds(1.0);
        const glm::vec3 walking = agent->transform()->position();
        // Proves that the agent was well under way. Without this the checks for standing still
        // would also pass for an agent that had not moved.
        ASSERT_GT(walking.x, 4.0f) << c.name;

        c.set(*agent, *setter, false);
        // No frame has passed since the switch, so this shows that flipping it does not itself
        // move the agent. The next check covers a full second.
        EXPECT_EQ(agent->transform()->position(), walking) << c.name << ": moved in the step it was switched off";
        StepSeconds(1.0);
        EXPECT_EQ(agent->transform()->position(), walking) << c.name;
        // The reported velocity has to drop to zero too, even where the agent is disabled or its
        // object inactive.
        EXPECT_EQ(agent->velocity(), glm::vec3(0.0f)) << c.name;

        c.set(*agent, *setter, true);
        EXPECT_TRUE(StepUntil([&] { return agent->reachedEndOfPath(); }, 10)) << c.name;
    }
}

TEST_F(PathAgentTest, TargetThatIsTheAgentItselfKeepsItStill) {
    Bake(navtest::LCorridor());
    PathAgent* agent = MakePathAgent({5, 0, 2}, nullptr);
    // The goal is wherever the agent stands, so the distance left is zero and it has to count as
    // arrived without taking a step.
    agent->GetComponent<DestinationSetter>()->target = agent->transform();
    StepSeconds(1.0);
    EXPECT_EQ(agent->transform()->position(), glm::vec3(5, 0, 2));
    EXPECT_TRUE(agent->reachedEndOfPath());
}

TEST_F(PathAgentTest, WithoutASetterWalksToTheDestinationSetByCode) {
    Bake(navtest::LCorridor());
    GameObject* go = MakeAt("Bird", {2, 0, 2});
    auto* agent = go->AddComponent<PathAgent>();
    StepSeconds(0.5);
    // Without a destination the agent must not treat the world origin or another default point as
    // its goal.
    EXPECT_EQ(go->transform.position(), glm::vec3(2, 0, 2));  // nowhere to go yet
    agent->SetDestination({10, 0, 2});
    ASSERT_TRUE(StepUntil([&] { return agent->reachedEndOfPath(); }, 10));
    EXPECT_LE(Dist2D(go->transform.position(), {10, 0, 2}), agent->endReachedDistance + 1e-3f);
}

TEST_F(PathAgentTest, PlacedElsewhereByCodeWalksOnFromThere) {
    Bake(navtest::LCorridor());
    GameObject* target = MakeAt("Target", {18, 0, 18});
    PathAgent* agent = MakePathAgent({2, 0, 2}, target);
    StepSeconds(1.0);
    // The position is written past the agent, which still holds a path from the first arm. It has
    // to notice this and not pull the object back.
    agent->transform()->SetPosition({18, 0, 8});  // a relocation, as a script does it
    StepFrames(2);
    EXPECT_GT(agent->transform()->position().z, 8.0f);
    // Together with the check above, this shows that two frames moved it a little towards the
    // target, starting from the new place.
    EXPECT_LT(Dist2D(agent->transform()->position(), {18, 0, 8}), 0.5f);
    EXPECT_TRUE(StepUntil([&] { return agent->reachedEndOfPath(); }, 5));
}

TEST_F(PathAgentTest, StaysOnTheFloorUpAStep) {
    NavBuildInput in;
    in.AddBox({5, -0.25f, 2}, {10, 0.5f, 4});  // floor, top at 0
    // The centre at 0.05 plus half the height of 0.5 puts the top at 0.3. The platform starts at x
    // = 10, where the floor ends.
    in.AddBox({13, 0.05f, 2}, {6, 0.5f, 4});   // platform, top at 0.3, joined to the floor
    Bake(in);
    GameObject* target = MakeAt("Target", {14, 0.3f, 2});
    PathAgent* agent = MakePathAgent({2, 0, 2}, target);
    bool onAFloor = true;
    ASSERT_TRUE(StepUntil(
        [&] {
            const float y = agent->transform()->position().y;
            // The height has to match one of the two tops in each frame. A value in between, such
            // as 0.15 from blending across the step, clears the flag.
            onAFloor = onAFloor && (std::fabs(y) < 1e-3f || std::fabs(y - 0.3f) < 1e-3f);
            return agent->reachedEndOfPath();
        },
        10));
    EXPECT_TRUE(onAFloor);
    EXPECT_NEAR(agent->transform()->position().y, 0.3f, 1e-3f);
}

}  // namespace
