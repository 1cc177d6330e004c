// Dynamic rigid bodies: gravity, resting on boxes, contacts, velocity set by code.
#include "PhysicsTestSupport.h"

using namespace engine;
using namespace physicstest;

namespace {
class RigidbodyTest : public PhysicsTest {
protected:
    Rigidbody* Crate(const std::string& name, glm::vec3 pos, glm::vec3 size = {1, 1, 1}) {
        world->SuspendActivation();
        GameObject* go = Make(name);
        go->transform.SetPosition(pos);
        go->AddComponent<BoxCollider>()->size = size;
        auto* rb = go->AddComponent<Rigidbody>();
        world->ResumeActivation();
        return rb;
    }
};
}  // namespace

TEST_F(RigidbodyTest, FallsOntoABoxAndComesToRestOnIt) {
    Box("Table", {0, 0, 0}, {4, 1, 4})->gameObject()->AddComponent<Recorder>();  // top at 0.5
    Rigidbody* crate = Crate("Crate", {0.3f, 3, 0.2f});
    crate->gameObject()->AddComponent<Recorder>();
    StepFrames(10);  // 0.2 s of free fall: y = 3 - 9.81 * 0.2^2 / 2
    EXPECT_NEAR(crate->transform()->position().y, 3 - 0.5f * 9.81f * 0.04f, 0.05f);
    EXPECT_NEAR(crate->velocity().y, -9.81f * 0.2f, 0.1f);
    StepSeconds(3);
    glm::vec3 p = crate->transform()->position();
    EXPECT_NEAR(p.y, 1.0f, 0.03f);  // resting: its bottom on the table's top
    EXPECT_NEAR(p.x, 0.3f, 0.05f);
    EXPECT_NEAR(p.z, 0.2f, 0.05f);
    EXPECT_LT(glm::length(crate->velocity()), 0.05f);
    // One contact enter on each side, however long it rests.
    EXPECT_EQ(Count("Crate:Collision:Table"), 1);
    EXPECT_EQ(Count("Table:Collision:Crate"), 1);
}

TEST_F(RigidbodyTest, VelocitySetBeforeItEntersTheSimulationIsKeptAndGravityCanBeOff) {
    Rigidbody* rb = Crate("Grisk", {0, 0, 0});
    rb->SetVelocity({0, 40, 0});  // set from a hook before any step
    rb->useGravity = false;
    StepFrames(5);
    EXPECT_NEAR(rb->transform()->position().y, 40 * 0.1f, 0.01f);
    EXPECT_NEAR(rb->velocity().y, 40.0f, 0.01f);
    rb->useGravity = true;
    rb->AddForce({0, -40, 0}, ForceMode::VelocityChange);
    StepFrames(1);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 0.01f);
    // Moved by code, it jumps there and keeps falling from there.
    rb->transform()->SetPosition({5, 10, 0});
    StepFrames(1);
    EXPECT_NEAR(rb->transform()->position().x, 5.0f, 1e-4f);
    EXPECT_LT(rb->transform()->position().y, 10.0f);
}

TEST_F(RigidbodyTest, AKinematicBodyFollowsItsTransformAndTriggersSeeIt) {
    BoxCollider* volume = Box("Volume", {0, 0, 0}, {2, 2, 2}, /*trigger=*/true);
    volume->gameObject()->AddComponent<Recorder>();
    Rigidbody* rb = Crate("Lift", {0, 10, 0});
    rb->isKinematic = true;
    StepFrames(5);
    EXPECT_EQ(rb->transform()->position().y, 10.0f);  // no gravity for a kinematic body
    rb->transform()->SetPosition({0, 0, 0});
    StepFrames(1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Volume:Enter:Lift"}));
    // Turned dynamic, it falls.
    rb->isKinematic = false;
    StepFrames(5);
    EXPECT_LT(rb->transform()->position().y, -0.01f);
}

TEST_F(RigidbodyTest, ADynamicBodyIsPushedOutOfTheWayByAMovingKinematicOne) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    Rigidbody* crate = Crate("Crate", {3, 0.5f, 0});
    GameObject* pusher = Mover("Pusher", {0, 0.5f, 0}, {2, 0, 0});
    (void)pusher;
    StepSeconds(2);
    EXPECT_GT(crate->transform()->position().x, 4.0f);
}
