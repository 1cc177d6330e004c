// The player's body from the shipped template: walking along its axes, speed, the jump, the
// keyboard mode and the links it makes when it becomes active.
#include <cmath>

#include "PlayerFixture.h"

using namespace engine;
using namespace game;
using namespace playertest;

namespace {
// Runs a spawned player through whole frames, steering it by the stick's input or by keys, and
// reads back its move, velocity, position and grounded state. Input set before a step takes effect
// in that step, while a turn of the body needs an extra frame before the walk follows it.
// Distances are scaled by paceScale so that they hold for whatever pace the template has. Tests
// that need several players destroy the old one before spawning the next.
class PlayerMovementTest : public PlayerTest {};
}  // namespace

// Each link is compared with the fixture's own object, so a link to some other object of the same
// type would fail too.
TEST_F(PlayerMovementTest, LinksTheToolsTheMainCameraAndTheHudStickWhenActive) {
    PlayerMovement* pm = SpawnPlayer();
    EXPECT_EQ(pm->remoteControl.get(), remoteTool);
    EXPECT_EQ(pm->handControl.get(), handTool);
    EXPECT_EQ(pm->cam.get(), mainCamera->transform());
    EXPECT_EQ(pm->joystick.get(), stick);
    EXPECT_TRUE(pm->isGrounded);
    EXPECT_NEAR(pm->transform()->position().y, 0.0f, 0.25f);
}

// With yaw a and stick (x, y), the expected move is (x cos a + y sin a, y cos a - x sin a). At yaw
// 90, stick (1, 0) gives (0, -1), and at yaw 45, stick (0, 1) gives about 0.707 on both axes.
TEST_F(PlayerMovementTest, WalksAlongTheBodysOwnAxes) {
    struct Case {
        const char* what;
        float yaw;
        glm::vec2 stick;
        glm::vec2 expected;  // move.x, move.z
    } cases[] = {
        {"forward facing +z: no x at all", 0, {0, 1}, {0, 1}},
        {"forward facing -z: no x at all", 180, {0, 1}, {0, -1}},
        {"backward facing +z", 0, {0, -1}, {0, -1}},
        {"right facing +z", 0, {1, 0}, {1, 0}},
        {"forward facing +x (yaw turns right)", 90, {0, 1}, {1, 0}},
        {"right facing +x", 90, {1, 0}, {0, -1}},
        {"half way", 45, {0, 1}, {std::sqrt(0.5f), std::sqrt(0.5f)}},
        {"diagonal stick", 0, {0.6f, 0.8f}, {0.6f, 0.8f}},
        {"released", 30, {0, 0}, {0, 0}},
    };
    PlayerMovement* pm = SpawnPlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stick is released during the turn, so the case's own input is first applied once the
        // body already faces its yaw.
        stick->SetInput({0, 0});
        pm->setCamControl->tempCamTarget.y = c.yaw;
        StepFrames(2);  // the body turns; the walk follows the body's axes of the frame before
        stick->SetInput(c.stick);
        StepFrames(1);
        EXPECT_NEAR(pm->move.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(pm->move.z, c.expected.y, 1e-6f);
        // The vertical part is the same small constant in every case, released stick included.
        EXPECT_FLOAT_EQ(pm->move.y, 0.01f);
    }
    // Facing +z exactly, the forward walk has no sideways part at all.
    stick->SetInput({0, 0});
    pm->setCamControl->tempCamTarget.y = 0;
    StepFrames(2);
    stick->SetInput({0, 1});
    StepFrames(1);
    // Compared exactly, unlike the table's 1e-6 tolerance, so even a tiny sideways drift fails
    // here.
    EXPECT_EQ(pm->move.x, 0.0f);
}

TEST_F(PlayerMovementTest, WalksSpeedTimesThePaceInMetresPerSecondAtFullDeflection) {
    for (float speed : {0.0f, 4.0f, 15.0f}) {
        SCOPED_TRACE(speed);
        PlayerMovement* pm = SpawnPlayer({0, 0, 0}, 90);
        pm->speed = speed;
        // At a pace of 0.4, speed 15 gives 6 metres per second, so two seconds should cover 12
        // metres, give or take 0.11. Speed 0 must stay within 0.05.
        const float metres = speed * pm->paceScale;
        const glm::vec3 start = pm->transform()->position();
        stick->SetInput({0, 1});
        StepSeconds(2);
        stick->SetInput({0, 0});
        const glm::vec3 end = pm->transform()->position();
        EXPECT_NEAR(end.x - start.x, 2 * metres, 0.05f + 0.01f * metres);
        EXPECT_NEAR(end.z - start.z, 0.0f, 1e-3f);
        EXPECT_LT(std::abs(end.y), 0.25f) << "still on the floor";
        // The player is removed before the next pass spawns its own, so two bodies never share the
        // start point or the stick.
        world->Destroy(pm->gameObject());
    }
}

TEST_F(PlayerMovementTest, AJumpRisesAtConstantSpeedOffTheGroundThenFallsUnderGravity) {
    PlayerMovement* pm = SpawnPlayer();
    const float dt = static_cast<float>(frameTime);
    // The launch speed that reaches 2 units under a gravity of 10: the square root of 2 * 10 * 2,
    // about 6.32.
    const float v0 = std::sqrt(40.0f);
    Key(KeyCode::Space, true);
    StepFrames(1);
    Key(KeyCode::Space, false);
    EXPECT_FLOAT_EQ(pm->velocity.y, v0);
    EXPECT_EQ(audio->played, (std::vector<std::string>{"Jump"}));

    // While the ground sphere still touches, no gravity: the body rises at v0.
    int groundedFrames = 0;
    float lastY = pm->transform()->position().y;
    // The frame cap keeps a jump that never leaves the ground from hanging the test; the check
    // after the loop then reports it.
    while (pm->isGrounded && groundedFrames < 30) {
        StepFrames(1);
        ++groundedFrames;
        // The frame in which contact ends is left out of the speed check, since the constant speed
        // is promised only while grounded.
        if (pm->isGrounded) {
            EXPECT_FLOAT_EQ(pm->velocity.y, v0);
        }
        EXPECT_GT(pm->transform()->position().y, lastY);
        lastY = pm->transform()->position().y;
    }
    EXPECT_LT(groundedFrames, 5);
    // Then gravity takes 10 units/s off every second; a second Space in the air does nothing.
    float apex = lastY, lastV = pm->velocity.y;
    bool pressed = false;
    int airFrames = 0;
    while (!pm->isGrounded && airFrames < 300) {
        // Space goes down once, at the first falling frame, and stays down until the loop ends.
        // The sound count afterwards shows that no second jump came of it.
        if (!pressed && pm->velocity.y < 0) {
            Key(KeyCode::Space, true);
            pressed = true;
        }
        StepFrames(1);
        ++airFrames;
        // The landing frame is skipped, because gravity is expected only in frames that end in the
        // air.
        if (!pm->isGrounded) {
            EXPECT_NEAR(pm->velocity.y, lastV - 10 * dt, 1e-4f);
        }
        lastV = pm->velocity.y;
        apex = std::max(apex, pm->transform()->position().y);
    }
    Key(KeyCode::Space, false);
    // Contact ends roughly 0.2 above the floor and the rise from there is 6.32 squared over 20,
    // which is 2, so the peak is near 2.2.
    EXPECT_NEAR(apex, 0.2f + 2.0f, 0.15f) << "jumpHeight above where the ground test let go";
    EXPECT_EQ(audio->played.size(), 1u) << "no second jump in the air";
    EXPECT_TRUE(pm->isGrounded);
    // Landed: the fall speed is kept, not reset, while the ground test holds.
    const float landed = pm->velocity.y;
    EXPECT_LT(landed, -5.0f);
    StepFrames(10);
    EXPECT_FLOAT_EQ(pm->velocity.y, landed);
    EXPECT_NEAR(pm->transform()->position().y, 0.0f, 0.05f);

    // Jump is called directly with the flag cleared and no frame in between, so the ground test
    // cannot set it again first. The guard must therefore sit in Jump itself, not just in the key
    // handling.
    pm->isGrounded = false;
    pm->Jump();
    EXPECT_FLOAT_EQ(pm->velocity.y, landed) << "Jump off the ground does nothing";
}

TEST_F(PlayerMovementTest, ZTurnsOnTheKeyboardForThisPlayerOnly) {
    Prefs::SAVE_REMOTECONTROL = 1;
    PlayerMovement* pm = SpawnPlayer();
    const float x0 = pm->transform()->position().x;
    // D stays held across the Z press, so the walk that follows comes from the mode change and not
    // from a new key press.
    Key(KeyCode::D, true);
    StepFrames(20);
    EXPECT_NEAR(pm->transform()->position().x, x0, 1e-4f) << "the keys do nothing before Z";
    EXPECT_FALSE(pm->editor);

    Key(KeyCode::Z, true);
    StepFrames(1);
    Key(KeyCode::Z, false);
    StepFrames(20);
    EXPECT_TRUE(pm->editor);
    // At a pace of 0.4 the player must have gone more than 1.6 metres in these 21 frames.
    EXPECT_GT(pm->transform()->position().x, x0 + 4.0f * pm->paceScale);
    EXPECT_EQ(HandRun(), 1);
    EXPECT_TRUE(remoteAnim->enabled());
    Key(KeyCode::D, false);
    StepFrames(1);
    EXPECT_EQ(HandRun(), 0);
    EXPECT_FALSE(remoteAnim->enabled());
    EXPECT_TRUE(pm->editor) << "it stays on";

    // A gesture of the hand is left alone; the remote control still follows the walk.
    pm->animHand = true;
    // 5 is neither the walking 1 nor the idle 0, so it shows that neither the start nor the end of
    // the walk wrote to the hand.
    handAnim->SetInteger("ChangeAnimRun", 5);
    Key(KeyCode::W, true);
    StepFrames(2);
    EXPECT_EQ(HandRun(), 5);
    EXPECT_TRUE(remoteAnim->enabled());
    Key(KeyCode::W, false);
    StepFrames(1);
    EXPECT_EQ(HandRun(), 5);
    EXPECT_FALSE(remoteAnim->enabled());

    // The keyboard mode was still on for the destroyed player, so a false on the next one shows
    // that the flag belongs to the instance.
    world->Destroy(pm->gameObject());
    PlayerMovement* next = SpawnPlayer();
    EXPECT_FALSE(next->editor) << "the next player starts on the stick";
}
