/*
 * Checks the rotation convention, parenting rules and LookAt of Transform by setting values
 * through one accessor and reading the result through others. Angles are in degrees, and an
 * unrotated object faces +Z. Vectors are compared within a tolerance, since rotations go through
 * floating-point arithmetic. Parenting also drives activation, so one test reads probe events.
 */
#include <glm/gtc/epsilon.hpp>

#include "support/WorldFixture.h"

using namespace engine;
using namespace testsupport;

namespace {
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

using TransformTest = WorldTest;

TEST_F(TransformTest, EulerConventionPositivePitchLooksDownPositiveYawTurnsRight) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}},
        {{0, 90, 0}, {1, 0, 0}},
        {{0, -90, 0}, {-1, 0, 0}},
        {{90, 0, 0}, {0, -1, 0}},
        {{-45, 0, 0}, {0, 0.70710678f, 0.70710678f}},
        {{0, 0, 90}, {0, 0, 1}},  // roll leaves forward alone
    };
    GameObject* go = Make("A");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        go->transform.SetEulerAngles(c.euler);
        // Setting angles replaces the old rotation, so one object serves all cases. A pitch of -45
        // raises forward by sin 45, about 0.707.
        ExpectNear(go->transform.forward(), c.forward);
    }
    go->transform.SetEulerAngles({0, 0, 90});
    ExpectNear(go->transform.right(), {0, 1, 0});  // positive roll lifts the right side
}

TEST_F(TransformTest, EulerRoundTripIsInZeroTo360) {
    const glm::vec3 angles[] = {{10, 20, 30}, {-10, -20, -30}, {80, 350, 5}, {0, 180, 0}, {30, 270, 200}};
    for (glm::vec3 a : angles) {
        glm::quat q = Transform::EulerToQuat(a);
        glm::vec3 back = Transform::QuatToEuler(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        glm::quat q2 = Transform::EulerToQuat(back);
        // q and -q are the same rotation, hence the absolute value. Comparing rotations instead of
        // angles also allows for different triples that describe one rotation, such as -10 coming
        // back as 350.
        EXPECT_GT(std::abs(glm::dot(q, q2)), 0.9999f) << a.x << "," << a.y << "," << a.z;
    }
}

TEST_F(TransformTest, ReparentingKeepsWorldPoseUnlessAskedOtherwise) {
    GameObject* parent = Make("P");
    parent->transform.SetPosition({10, 0, 0});
    parent->transform.SetEulerAngles({0, 90, 0});
    parent->transform.SetLocalScale({2, 2, 2});
    GameObject* child = Make("C");
    child->transform.SetPosition({10, 0, 5});
    child->transform.SetParent(&parent->transform);
    ExpectNear(child->transform.position(), {10, 0, 5});
    // The child is 5 along world Z from the parent. Under a yaw of 90 the parent's local X points
    // along world -Z, giving -5, and its scale of 2 halves that to -2.5.
    ExpectNear(child->transform.localPosition(), {-2.5f, 0, 0});
    ExpectNear(child->transform.lossyScale(), {1, 1, 1});
    ExpectNear(child->transform.forward(), {0, 0, 1});

    GameObject* other = Make("O");
    other->transform.SetLocalPosition({1, 2, 3});
    // With false the local values stay, so the world position changes with the new parent.
    other->transform.SetParent(&parent->transform, false);
    ExpectNear(other->transform.localPosition(), {1, 2, 3});
    ExpectNear(parent->transform.InverseTransformPoint(other->transform.position()), {1, 2, 3});
    EXPECT_EQ(parent->transform.childCount(), 2);
    EXPECT_EQ(parent->transform.Find("O"), &other->transform);
    EXPECT_EQ(world->Find("P/C"), child);
    // P alone remains; C and O left the root list when they got a parent.
    EXPECT_EQ(world->roots().size(), 1u);
}

TEST_F(TransformTest, ReparentingUnderInactiveParentDeactivates) {
    ProbeEvents().clear();
    GameObject* hidden = Make("H", nullptr, false);
    GameObject* a = Make("A");
    a->AddComponent<Probe>();
    a->transform.SetParent(&hidden->transform);
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(ProbeEvents(), (std::vector<std::string>{"A:Awake", "A:OnEnable", "A:OnDisable"}));
    hidden->transform.SetParent(&a->transform);  // a cycle is refused
    EXPECT_EQ(hidden->parent(), nullptr);
}

TEST_F(TransformTest, LookAtPointsForwardAtTarget) {
    GameObject* go = Make("A");
    go->transform.SetPosition({1, 1, 1});
    go->transform.LookAt({1, 1, 11});
    ExpectNear(go->transform.forward(), {0, 0, 1});
    // The argument is a position, not a direction: seen from 1,1,1 this is 3 along +X.
    go->transform.LookAt({4, 1, 1});
    ExpectNear(go->transform.forward(), {1, 0, 0});
    ExpectNear(go->transform.up(), {0, 1, 0});
}
