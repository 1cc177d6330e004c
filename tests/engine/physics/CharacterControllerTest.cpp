// The capsule mover: slides along walls, stops at them at any speed, climbs small steps.
#include "PhysicsTestSupport.h"

using namespace engine;
using namespace physicstest;

namespace {
class CharacterControllerTest : public PhysicsTest {
protected:
    CharacterControllerTest() {
        frameTime = 1.0 / 60.0;
        Box("Floor", {0, -0.5f, 0}, {100, 1, 100}, false, LayerMask::NameToLayer("Ground"));  // top at y = 0
    }
    // A 2-high, 0.5-radius capsule standing with its feet at `feet`.
    CharacterController* Player(glm::vec3 feet) {
        world->SuspendActivation();
        GameObject* go = Make("player");
        go->tag = "Player";
        go->layer = LayerMask::NameToLayer("Player");
        go->transform.SetPosition(feet);
        auto* cc = go->AddComponent<CharacterController>();
        cc->center = {0, 1, 0};
        world->ResumeActivation();
        return cc;
    }
    // Moves like the player's mover: a sideways part, then gravity; one call each per frame.
    void Walk(CharacterController* cc, glm::vec3 velocity, int frames) {
        for (int i = 0; i < frames; ++i) {
            float dt = static_cast<float>(frameTime);
            cc->Move(glm::vec3(velocity.x, 0, velocity.z) * dt);
            cc->Move(glm::vec3(0, -10, 0) * dt);
            StepFrames(1);
        }
    }
    static glm::vec3 Feet(CharacterController* cc) { return cc->transform()->position(); }
};
}  // namespace

TEST_F(CharacterControllerTest, StandsOnTheFloorAndIsGrounded) {
    CharacterController* cc = Player({0, 0.5f, 0});
    Walk(cc, {0, 0, 0}, 10);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Feet(cc).y, 0.0f, 0.05f);
    EXPECT_GE(Feet(cc).y, 0.0f);
    // Walking on flat ground keeps it on the ground, at the speed asked.
    Walk(cc, {3, 0, 0}, 60);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Feet(cc).x, 3.0f, 0.05f);
    EXPECT_NEAR(Feet(cc).y, 0.0f, 0.05f);
}

TEST_F(CharacterControllerTest, IsStoppedByAWallAtThirtyUnitsPerSecond) {
    Box("Wall", {5, 2, 0}, {0.2f, 4, 20});  // thin wall, near face at x = 4.9
    CharacterController* cc = Player({0, 0, 0});
    for (float speed : {30.0f, 300.0f}) {  // 300/s moves five units a frame: still no tunnelling
        cc->transform()->SetPosition({0, 0, 0});
        Walk(cc, {speed, 0, 0}, 60);
        EXPECT_LT(Feet(cc).x, 4.9f - 0.5f + 1e-3f) << speed;
        EXPECT_GT(Feet(cc).x, 4.9f - 0.5f - 0.1f) << speed;  // it reached the wall
    }
    uint32_t flags = cc->Move({0.5f, 0, 0});
    EXPECT_TRUE(flags & CollidedSides);
    EXPECT_LT(Feet(cc).x, 4.41f);
}

TEST_F(CharacterControllerTest, SlidesAlongAWallWhenMovingIntoItAtAnAngle) {
    Box("Wall", {5, 2, 0}, {0.2f, 4, 40});
    CharacterController* cc = Player({4, 0, 0});
    // 30 units/s at 45 degrees into the wall: the part along the wall keeps going.
    Walk(cc, {21.2f, 0, 21.2f}, 30);
    EXPECT_LT(Feet(cc).x, 4.41f);
    EXPECT_NEAR(Feet(cc).z, 21.2f * 0.5f, 0.5f);
    EXPECT_NEAR(Feet(cc).y, 0.0f, 0.05f);
    cc->Move(glm::vec3(21.2f, 0, 21.2f) / 60.0f);
    EXPECT_NEAR(cc->velocity().z, 21.2f, 0.5f);  // still sliding at full along-wall speed
    EXPECT_NEAR(cc->velocity().x, 0.0f, 0.5f);
}

TEST_F(CharacterControllerTest, StopsInACornerOfTwoWalls) {
    Box("WallX", {5, 2, 0}, {0.2f, 4, 20});
    Box("WallZ", {0, 2, 5}, {20, 4, 0.2f});
    CharacterController* cc = Player({0, 0, 0});
    Walk(cc, {20, 0, 20}, 60);
    EXPECT_NEAR(Feet(cc).x, 4.4f, 0.1f);
    EXPECT_NEAR(Feet(cc).z, 4.4f, 0.1f);
    EXPECT_LT(Feet(cc).x, 4.41f);
    EXPECT_LT(Feet(cc).z, 4.41f);
}

TEST_F(CharacterControllerTest, ClimbsAStepBelowStepOffsetButNotAHigherOne) {
    Box("Step", {5, 0.125f, 0}, {4, 0.25f, 4});   // top at 0.25, below the 0.3 step offset
    Box("Ledge", {5, 0.25f, 10}, {4, 0.5f, 4});   // top at 0.5: too high
    CharacterController* cc = Player({0, 0, 0});
    Walk(cc, {5, 0, 0}, 60);
    EXPECT_NEAR(Feet(cc).x, 5.0f, 0.1f);
    EXPECT_NEAR(Feet(cc).y, 0.25f, 0.05f);
    EXPECT_TRUE(cc->isGrounded());
    // And walks down off it again.
    Walk(cc, {5, 0, 0}, 60);
    EXPECT_NEAR(Feet(cc).y, 0.0f, 0.05f);

    cc->transform()->SetPosition({0, 0, 10});
    Walk(cc, {5, 0, 0}, 60);
    EXPECT_LT(Feet(cc).x, 3.0f - 0.5f + 0.01f);
    EXPECT_NEAR(Feet(cc).y, 0.0f, 0.05f);
}

TEST_F(CharacterControllerTest, WalksUpSlopesWithinTheLimitAndNotSteeperOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    const Case cases[] = {{30, true}, {44, true}, {50, false}, {60, false}};
    float z = 0;
    for (const Case& c : cases) {
        // An 8-long ramp rising towards +x from the floor at x = 2, one lane per case.
        glm::vec3 along(std::cos(glm::radians(c.degrees)), std::sin(glm::radians(c.degrees)), 0);
        world->SuspendActivation();
        GameObject* ramp = Make("Ramp");
        ramp->transform.SetPosition(glm::vec3(2, 0, z) + along * 4.0f);
        ramp->transform.SetEulerAngles({0, 0, c.degrees});
        ramp->AddComponent<BoxCollider>()->size = {8, 0.2f, 4};
        world->ResumeActivation();
        CharacterController* cc = Player({0, 0, z});
        Walk(cc, {3, 0, 0}, 120);  // 6 units towards the ramp
        if (c.climbs) {
            EXPECT_GT(Feet(cc).y, 1.5f) << c.degrees;
            EXPECT_TRUE(cc->isGrounded()) << c.degrees;
        } else {
            EXPECT_LT(Feet(cc).y, 0.35f) << c.degrees;
            EXPECT_LT(Feet(cc).x, 2.0f) << c.degrees;
        }
        cc->gameObject()->SetActive(false);
        z += 10;
    }
}

TEST_F(CharacterControllerTest, FallsUnderGravityAndLandsOnTheFloor) {
    CharacterController* cc = Player({0, 3, 0});
    cc->Move({0, -0.1f, 0});
    EXPECT_FALSE(cc->isGrounded());
    Walk(cc, {0, 0, 0}, 40);  // 10 units/s down for 40 frames covers the 3 units
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Feet(cc).y, 0.0f, 0.05f);
    // Jumping: the upward move leaves the ground.
    cc->Move({0, 0.5f, 0});
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_NEAR(Feet(cc).y, 0.5f, 0.05f);
}

TEST_F(CharacterControllerTest, BumpsItsHeadOnACeiling) {
    Box("Ceiling", {0, 2.6f, 0}, {4, 0.2f, 4});  // underside at 2.5
    CharacterController* cc = Player({0, 0, 0});
    uint32_t flags = cc->Move({0, 2, 0});
    EXPECT_TRUE(flags & CollidedAbove);
    EXPECT_NEAR(Feet(cc).y, 0.5f, 0.05f);
}

TEST_F(CharacterControllerTest, DoesNothingWhileDisabledAndCarriesTheBodyForTriggers) {
    CharacterController* cc = Player({0, 0, 0});
    BoxCollider* volume = Box("Volume", {3, 1, 0}, {1, 2, 2}, /*trigger=*/true);
    volume->gameObject()->AddComponent<Recorder>();
    cc->SetEnabled(false);
    EXPECT_EQ(cc->Move({3, 0, 0}), CollidedNone);
    EXPECT_EQ(Feet(cc).x, 0.0f);
    StepFrames(2);
    // Moved by its transform while disabled (a scripted teleport): no trigger sees it.
    cc->transform()->SetPosition({3, 0, 0});
    StepFrames(2);
    EXPECT_TRUE(Recorder::Events().empty());
    cc->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Volume:Enter:player"}));
}

TEST_F(CharacterControllerTest, PushedOutOfAWallThatMovedIntoIt) {
    CharacterController* cc = Player({0, 0, 0});
    BoxCollider* door = Box("Door", {0.3f, 1, 0}, {0.2f, 2, 2});  // closed onto the capsule
    (void)door;
    cc->Move({0, -0.01f, 0});
    EXPECT_LT(Feet(cc).x, 0.3f - 0.1f - 0.5f + 0.01f);
}
