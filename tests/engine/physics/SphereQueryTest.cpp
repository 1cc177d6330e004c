// Sphere overlap tests: the ground check at the feet, on and off a ledge.
#include "PhysicsTestSupport.h"

using namespace engine;
using namespace physicstest;

namespace {
// Places a solid ledge, a wall on another layer and a trigger in one world, then probes them with
// spheres. CheckSphere answers yes or no for the Ground mask, while OverlapSphere returns the
// colliders themselves. The probes don't step the world first.
class SphereQueryTest : public PhysicsTest {};
}  // namespace

TEST_F(SphereQueryTest, GroundSphereTouchesTheLedgeUntilItsEdgeIsPassed) {
    const int ground = LayerMask::NameToLayer("Ground");
    const int32_t groundMask = LayerMask::GetMask({"Ground"});
    Box("Ledge", {0, -0.5f, 0}, {10, 1, 10}, false, ground);  // top at y = 0, edge at x = 5
    Box("Wall", {0, 1, 3}, {1, 2, 1});                      // Default layer, not ground
    Box("Volume", {0, 0, -3}, {2, 2, 2}, /*trigger=*/true, ground);

    struct Case {
        glm::vec3 at;
        float radius;
        bool expected;
        const char* what;
    };
    // At x = 5.2 the nearest ledge point is 0.2 across and 0.1 down, about 0.22 away and inside
    // the 0.3 radius; at 5.4 the gap across alone is 0.4.
    const Case cases[] = {
        {{0, 0.2f, 0}, 0.3f, true, "feet just above the floor"},
        {{0, 0.31f, 0}, 0.3f, false, "sphere lifted clear of the floor (a jump)"},
        {{5.2f, 0.1f, 0}, 0.3f, true, "overhanging the edge, still touching"},
        {{5.4f, 0.1f, 0}, 0.3f, false, "past the edge"},
        {{5.4f, -2.0f, 0}, 0.3f, false, "falling below the ledge's side"},
        {{0, 1, 3}, 0.3f, false, "inside a wall that is not ground"},
        {{0, 1, -3}, 0.3f, false, "inside a ground trigger"},
        {{0, -0.5f, 0}, 0.1f, true, "deep inside the ledge"},
        {{0, 0.2f, 0}, 0.0f, false, "no radius"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Physics::CheckSphere(c.at, c.radius, groundMask), c.expected) << c.what;

    // The same spot as the wall row, so its false came from the mask and not from a missing wall.
    EXPECT_TRUE(Physics::CheckSphere({0, 1, 3}, 0.3f, Physics::AllLayers));
    // The wall's face at z = 2.5 is 0.3 away and the ledge's top 0.5 below, both within 0.6.
    std::vector<Collider*> around = Physics::OverlapSphere({0, 0.5f, 2.2f}, 0.6f);
    std::vector<std::string> names;
    for (Collider* c : around) names.push_back(c->gameObject()->name);
    // Sorted so that the test doesn't depend on the order of the results.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ledge", "Wall"}));
}
