/*
 * Feeds boxes and triangles straight to NavMeshBuilder, without a world or agents, and queries the
 * mesh that comes back. A build returns either a mesh or an error text, so the tests check the
 * mesh before they search it for paths and nearest points. The accepted inputs cover turned boxes,
 * walls, gaps and tile seams, and the refused ones cover geometry and settings that cannot be
 * baked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavTestMaps.h"

using namespace engine;

namespace {

// The box is centred on its own origin with the given size, and toWorld then places it.
struct WindingCase {
    const char* name;
    glm::mat4 toWorld;
    glm::vec3 size;
};

TEST(NavMeshBuilder, BoxTopIsWalkableWhateverTheBoxMatrix) {
    // Every case puts a 10 x 10 slab's top face at y = 0.25; mirroring or turning the box
    // over flips its triangles' winding, which must not make the top face down.
    const glm::mat4 I(1.0f);
    // The sizes are chosen so that the matrix brings them back to the same slab. In the scaled
    // case 5 x 1 x 5 times (2, 0.5, 2) gives 10 x 0.5 x 10, and the quarter turn about x makes the
    // 0.5 m side the vertical one.
    const WindingCase cases[] = {
        {"plain", I, {10, 0.5f, 10}},
        {"mirrored x", glm::scale(I, {-1, 1, 1}), {10, 0.5f, 10}},
        {"mirrored y", glm::scale(I, {1, -1, 1}), {10, 0.5f, 10}},
        {"turned onto its side", glm::rotate(I, glm::radians(90.0f), {1, 0, 0}), {10, 10, 0.5f}},
        {"upside down", glm::rotate(I, glm::radians(180.0f), {0, 0, 1}), {10, 0.5f, 10}},
        {"scaled", glm::scale(I, {2, 0.5f, 2}), {5, 1, 5}},
    };
    for (const auto& c : cases) {
        NavBuildInput in;
        in.boxes.push_back({c.toWorld, {0, 0, 0}, c.size});
        NavBakeResult r = NavMeshBuilder::Build(in, NavBakeSettings{});
        ASSERT_TRUE(r.mesh) << c.name << ": " << r.error;
        std::vector<glm::vec3> corners;
        EXPECT_EQ(r.mesh->CalculatePath({-3, 0.25f, -3}, {3, 0.25f, 3}, corners), NavPathStatus::Complete) << c.name;
        EXPECT_EQ(corners.size(), 2u) << c.name;  // open floor: a straight line
        const NavPoint p = r.mesh->FindNearest({1, 0.25f, 1}, r.mesh->searchExtents());
        ASSERT_TRUE(p) << c.name;
        // The height is held to a tenth of a millimetre, so a surface that is merely close to the
        // slab's top does not pass.
        EXPECT_NEAR(r.mesh->StandingHeight(p.ref, p.position), 0.25f, 1e-4f) << c.name;
    }
}

TEST(NavMeshBuilder, WalkableAreaKeepsTheAgentRadiusFromWallsAndEdges) {
    NavBakeResult r = NavMeshBuilder::Build(navtest::LCorridor(), NavBakeSettings{});
    ASSERT_TRUE(r.mesh) << r.error;
    // The search box is kept small so that a point in the forbidden margin is not matched to
    // walkable floor further away.
    const glm::vec3 box{0.1f, 1.0f, 0.1f};
    EXPECT_TRUE(r.mesh->FindNearest({2, 0, 2}, box));      // corridor middle
    EXPECT_FALSE(r.mesh->FindNearest({0.2f, 0, 2}, box));  // within the radius of the floor's edge
    EXPECT_FALSE(r.mesh->FindNearest({8, 0, 4.2f}, box));  // against the block
    // The corridor path turns the block's corner instead of crossing it.
    std::vector<glm::vec3> corners;
    ASSERT_EQ(r.mesh->CalculatePath({2, 0, 2}, {18, 0, 18}, corners), NavPathStatus::Complete);
    // A straight line has two corners, its start and its end. The way round the block needs at
    // least one more between them.
    ASSERT_GE(corners.size(), 3u);
    for (const auto& c : corners) EXPECT_FALSE(navtest::InsideLBlock(c)) << c.x << "," << c.z;
}

TEST(NavMeshBuilder, UnreachableGoalGivesPartialPathToNearestReachablePoint) {
    NavBakeResult r = NavMeshBuilder::Build(navtest::FloorAndIsland(), NavBakeSettings{});
    ASSERT_TRUE(r.mesh) << r.error;
    std::vector<glm::vec3> corners;
    ASSERT_EQ(r.mesh->CalculatePath({3, 0, 6}, {18, 0, 6}, corners), NavPathStatus::Partial);
    // It ends on the first floor's eroded edge, facing the island.
    EXPECT_NEAR(corners.back().x, 12.0f - 0.6f, 0.35f);
    EXPECT_NEAR(corners.back().z, 6.0f, 0.35f);
}

// The setup starts from an empty input and default settings and adds what makes the bake fail. The
// error has to contain errorPart, so the rest of its wording is free to change.
struct RefusedCase {
    const char* name;
    std::function<void(NavBuildInput&, NavBakeSettings&)> setup;
    const char* errorPart;
};

TEST(NavMeshBuilder, RefusesInputItCannotBakeWithAReason) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const RefusedCase cases[] = {
        {"empty", [](NavBuildInput&, NavBakeSettings&) {}, "no walkable geometry"},
        {"only a thin wall",
         [](NavBuildInput& in, NavBakeSettings&) {
             // The wall's top is 0.2 m wide. Keeping the agent radius from both of its edges
             // leaves nothing to stand on.
             in.AddBox({0, 1.5f, 0}, {0.2f, 3, 10});
         },
         "no walkable geometry"},
        {"only a steep ramp",
         [](NavBuildInput& in, NavBakeSettings&) {
             // The large face is too steep at 60 degrees. The slab's upper end face slopes by just
             // 30 degrees, but it is 0.2 m wide and so too narrow to stand on.
             in.boxes.push_back(
                 {glm::rotate(glm::mat4(1.0f), glm::radians(60.0f), {1, 0, 0}), {0, 0, 0}, {10, 0.2f, 10}});
         },
         "no walkable geometry"},
        {"non-finite box",
         [nan](NavBuildInput& in, NavBakeSettings&) {
             in.AddBox({nan, 0, 0}, {10, 1, 10});
         },
         "no walkable geometry"},
        {"bad triangle indices",
         [](NavBuildInput& in, NavBakeSettings&) {
             in.vertices = {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}};
             // Index 7 points past the three vertices, whose valid indices are 0 to 2, so the
             // triangle must not count as floor.
             in.triangles = {0, 1, 7};
         },
         "no walkable geometry"},
        {"zero cell size",
         [](NavBuildInput& in, NavBakeSettings& s) {
             // The settings cases add a box that could be baked, so the error has to come from the
             // setting and not from missing geometry.
             in.AddBox({0, 0, 0}, {10, 1, 10});
             s.cellSize = 0;
         },
         "cellSize"},
        {"slope of 95 degrees",
         [](NavBuildInput& in, NavBakeSettings& s) {
             in.AddBox({0, 0, 0}, {10, 1, 10});
             s.agentMaxSlope = 95;
         },
         "agentMaxSlope"},
        {"NaN radius",
         [nan](NavBuildInput& in, NavBakeSettings& s) {
             in.AddBox({0, 0, 0}, {10, 1, 10});
             // NaN makes ordinary comparisons false, so a check that just asks whether the radius
             // is below a limit would let it through.
             s.agentRadius = nan;
         },
         "agentRadius"},
        {"far too large",
         [](NavBuildInput& in, NavBakeSettings&) {
             in.AddBox({0, 0, 0}, {1e7f, 1, 10});
         },
         "too large"},
    };
    for (const auto& c : cases) {
        NavBuildInput in;
        NavBakeSettings s;
        c.setup(in, s);
        NavBakeResult r = NavMeshBuilder::Build(in, s);
        EXPECT_FALSE(r.mesh) << c.name;
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.name << ": " << r.error;
    }
}

TEST(NavMeshBuilder, NonFiniteBoxIsLeftOutAndTheRestBakes) {
    NavBuildInput in = navtest::LCorridor();
    in.AddBox({std::numeric_limits<float>::infinity(), 0, 0}, {1, 1, 1});
    NavBakeResult r = NavMeshBuilder::Build(in, NavBakeSettings{});
    EXPECT_TRUE(r.mesh) << r.error;
    // The two corridor boxes are enough for a mesh. The dropped box is reported through the count
    // instead of failing the bake.
    EXPECT_EQ(r.skippedBoxes, 1);
}

TEST(NavMeshBuilder, LargeMapSpreadsOverTilesThatJoin) {
    // 100 m along x: several 19.2 m tiles; a path across must pass the tile seams.
    NavBuildInput in;
    in.AddBox({50, -0.25f, 5}, {100, 0.5f, 10});
    NavBakeResult r = NavMeshBuilder::Build(in, NavBakeSettings{});
    ASSERT_TRUE(r.mesh) << r.error;
    // 100 / 19.2 is about 5.2, so fewer than five tiles would mean the map was not split at that
    // size.
    EXPECT_GE(r.mesh->tileCount(), 5);
    std::vector<glm::vec3> corners;
    EXPECT_EQ(r.mesh->CalculatePath({2, 0, 5}, {98, 0, 5}, corners), NavPathStatus::Complete);
}

}  // namespace
