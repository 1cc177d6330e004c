// The look: pitch held within its limits, yaw unbounded, frozen at sensitivity 0; and the
// freeze and release of the player's controls for scripted scenes.
#include "PlayerFixture.h"

#include "engine/render/VirtualCamera.h"

using namespace engine;
using namespace game;
using namespace playertest;

namespace {
// Drives the look through the pad's pointer state and mouse moves, then reads the angles, the view
// and the body's direction. Drag is the shared way to turn; the hidden-pad test sets the same pad
// fields by hand, because it has to leave the press open.
class SetCamControlTest : public PlayerTest {
protected:
    /// Drags the mouse over the look pad by `perFrame` pixels every frame, for `frames` frames.
    void Drag(glm::vec2 perFrame, int frames) {
        pad->Pressed = true;
        pad->PointerId = EventSystem::kMousePointerId;
        // The old point starts at the present mouse position, so the first frame travels exactly
        // perFrame and not the way from some earlier point.
        pad->PointerOld = mouse;
        for (int i = 0; i < frames; ++i) {
            mouse += perFrame;
            world->input.PushMouseMove(mouse);
            StepFrames(1);
        }
        // The frame after the release must add no turn: three frames of 2 degrees make 6, not 8.
        pad->Pressed = false;
        StepFrames(1);
    }
    // The position carries over from one drag to the next; only its change per frame turns the
    // look.
    glm::vec2 mouse{700, 250};
};
}  // namespace

TEST_F(SetCamControlTest, PitchStaysWithinItsLimitsForAnyDragAndSensitivityZeroFreezesTheLook) {
    // One frame turns by pixels x 1/60 s x sensitivity x 30 degrees: 0.25 degrees a pixel at 0.5.
    struct Case {
        const char* what;
        float sensitivity;
        glm::vec2 drag;  // pixels per frame
        int frames;
        // Dragging up lowers the pitch: 8 pixels x 0.25 give -2. The huge flick runs at
        // sensitivity 1, so 30000 pixels x 0.5 give a yaw of 15000, while the pitch stops at 35.
        glm::vec2 expected;  // pitch, yaw
    } cases[] = {
        {"up a little looks up", 0.5f, {0, 8}, 1, {-2, 0}},
        {"down a little looks down", 0.5f, {0, -8}, 3, {6, 0}},
        {"right turns right", 0.5f, {12, 0}, 2, {0, 6}},
        {"far up stops at -15", 0.5f, {0, 400}, 10, {-15, 0}},
        {"far down stops at 35", 0.5f, {0, -400}, 10, {35, 0}},
        {"a huge flick", 1.0f, {3e4f, -1e6f}, 1, {35, 1.5e4f}},
        {"sensitivity 0 (fresh store)", 0.0f, {50, 400}, 10, {0, 0}},
    };
    PlayerMovement* pm = SpawnPlayer();
    SetCamControl* look = pm->setCamControl.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::SAVESENDITIVITY = c.sensitivity;
        // Each row starts from a level look, so its expected angles do not depend on the rows
        // before.
        look->tempCamTarget = glm::vec3(0);
        Drag(c.drag, c.frames);
        EXPECT_NEAR(look->tempCamTarget.x, c.expected.x, 1e-3f);
        // The yaw gets a wider tolerance because floats near 15000 are about 0.001 apart.
        EXPECT_NEAR(look->tempCamTarget.y, c.expected.y, 1e-2f);
        EXPECT_EQ(look->tempCamTarget.z, 0.0f);
        const glm::quat want = Transform::EulerToQuat(look->tempCamTarget);
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(look->camTarget->rotation(), want)), 1.0f, 1e-5f) << "the view shows it";
    }
}

TEST_F(SetCamControlTest, YawIsUnboundedAndTurnsTheBody) {
    Prefs::SAVESENDITIVITY = 1.0f;
    PlayerMovement* pm = SpawnPlayer();
    Drag({100, 0}, 30);  // 50 degrees a frame
    EXPECT_NEAR(pm->setCamControl->tempCamTarget.y, 1500.0f, 1e-2f);
    const glm::vec3 f = pm->transform()->forward();  // 1500 = 4 x 360 + 60
    // Forward at yaw a is (sin a, 0, cos a), and whole turns drop out, which leaves 60 degrees.
    EXPECT_NEAR(f.x, std::sin(glm::radians(60.0f)), 1e-4f);
    EXPECT_NEAR(f.z, std::cos(glm::radians(60.0f)), 1e-4f);
    EXPECT_NEAR(f.y, 0.0f, 1e-6f) << "the body only yaws";
}

TEST_F(SetCamControlTest, AHiddenLookPadTurnsNothing) {
    Prefs::SAVESENDITIVITY = 1.0f;
    PlayerMovement* pm = SpawnPlayer();
    pad->Pressed = true;
    pad->PointerId = EventSystem::kMousePointerId;
    pad->PointerOld = mouse;
    world->input.PushMouseMove(mouse + glm::vec2(40, 0));
    StepFrames(1);
    const float yaw = pm->setCamControl->tempCamTarget.y;
    EXPECT_GT(yaw, 0.0f);
    // The pad is still marked pressed when it is hidden, so hiding alone has to stop the turning.
    pad->gameObject()->SetActive(false);
    StepFrames(5);
    EXPECT_EQ(pm->setCamControl->tempCamTarget.y, yaw) << "its last travel is not applied again";
}

TEST_F(SetCamControlTest, FreezeHandsTheViewOverAndStopsTheControlsReleaseGivesThemBack) {
    struct Case {
        // The row with remote 2 shows that the value must be exactly 1, not merely different from
        // 0.
        int remote, hand;
    } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}};
    PlayerMovement* pm = SpawnPlayer();
    SetCamControl* look = pm->setCamControl.get();
    auto* vcam = look->camTarget->gameObject()->GetComponent<VirtualCamera>();
    for (const Case& c : cases) {
        SCOPED_TRACE("remote " + std::to_string(c.remote) + ", hand " + std::to_string(c.hand));
        Prefs::SAVE_REMOTECONTROL = c.remote;
        Prefs::SAVE_HANDCONTROL = c.hand;
        // Everything the freeze may switch off is first switched on, so a change, or the lack of
        // one, can be seen.
        remoteAnim->SetEnabled(true);
        handAnim->SetInteger("ChangeAnimRun", 1);
        audio->PlayOther("Step");
        stick->SetInput({0.5f, 0.5f});
        stick->ShowBackground(true);
        look->tempCamTarget.y = 70;
        StepFrames(1);
        // Without a sound playing here, the later check that it stopped would prove nothing.
        ASSERT_TRUE(stepSource->isPlaying());

        look->SetCamTargetFalse();
        StepFrames(1);
        EXPECT_FALSE(look->camTarget->gameObject()->activeSelf());
        EXPECT_FALSE(vcam->isActiveAndEnabled()) << "the scene's camera takes the view";
        EXPECT_EQ(remoteAnim->enabled(), c.remote != 1);
        EXPECT_EQ(HandRun(), c.hand == 1 ? 0 : 1);
        EXPECT_FALSE(stepSource->isPlaying());
        EXPECT_EQ(stick->input(), glm::vec2(0));
        EXPECT_FALSE(stickBase->gameObject()->activeSelf());
        EXPECT_FALSE(stick->gameObject()->activeSelf());
        // At yaw 70 the stick (0.5, 0.5) would give an x of about 0.64, so zero means the input is
        // really gone.
        EXPECT_EQ(pm->move.x, 0.0f) << "the player stops";

        // One player serves all rows, so the release must also leave it fit for the next freeze.
        look->SetCamTargetTrue();
        StepFrames(1);
        EXPECT_TRUE(look->camTarget->gameObject()->activeSelf());
        EXPECT_TRUE(vcam->isActiveAndEnabled());
        EXPECT_TRUE(stick->gameObject()->activeSelf());
        EXPECT_FALSE(stickBase->gameObject()->activeSelf()) << "the base waits for the next touch";
        EXPECT_FLOAT_EQ(look->tempCamTarget.y, 70.0f) << "the look is where it was";
    }
}
