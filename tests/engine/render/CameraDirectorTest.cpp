#include "RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

class CameraDirectorTest : public RenderTest {
protected:
    CameraDirectorTest() {
        frameTime = 0.05;  // 20 frames per second: blend fractions land on whole frames
        cam = MakeCamera("Main");
        brain = cam->gameObject()->AddComponent<CameraBrain>();
    }

    VirtualCamera* MakeVcam(const std::string& name, glm::vec3 pos, float yaw = 0, bool active = true) {
        GameObject* go = Make(name, nullptr, false);
        go->transform.SetPositionAndRotation(pos, Euler(0, yaw));
        auto* v = go->AddComponent<VirtualCamera>();
        go->SetActive(active);
        return v;
    }
    glm::vec3 camPos() const { return cam->transform()->position(); }
    glm::quat camRot() const { return cam->transform()->rotation(); }

    Camera* cam = nullptr;
    CameraBrain* brain = nullptr;
};

}  // namespace

TEST_F(CameraDirectorTest, MostRecentlyEnabledWinsAndDisablingTheLiveOneFallsBack) {
    brain->defaultBlendTime = 0;  // cuts, so the pose shows the choice at once
    VirtualCamera* a = MakeVcam("A", {1, 0, 0}, 0, false);
    VirtualCamera* b = MakeVcam("B", {2, 0, 0}, 0, false);
    VirtualCamera* c = MakeVcam("C", {3, 0, 0}, 0, false);
    struct Step {
        VirtualCamera* cam;
        bool on;
        VirtualCamera* live;  // nullptr: none, the camera keeps its pose
    };
    const Step steps[] = {
        {a, true, a},  {b, true, b},  {c, true, c},
        {c, false, b},                // the live one goes: back to the most recent still active
        {a, false, b},                // a camera that is not live goes: nothing changes
        {a, true, a},  {b, false, a}, // b was not live
        {c, true, c},  {c, false, a},
        {a, false, nullptr},
        {b, true, b},
    };
    glm::vec3 lastPos = camPos();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.cam->gameObject()->name + (s.on ? " on" : " off"));
        s.cam->gameObject()->SetActive(s.on);
        StepFrames(1);
        EXPECT_EQ(brain->activeVirtualCamera(), s.live);
        EXPECT_EQ(rw().liveVirtualCamera(), s.live);
        const glm::vec3 expected = s.live ? s.live->transform()->position() : lastPos;
        ExpectVecNear(camPos(), expected);
        lastPos = camPos();
        if (s.live) {
            EXPECT_TRUE(s.live->isLive());
        }
    }
    // The enabled switch counts like activation.
    a->gameObject()->SetActive(true);
    StepFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), a);
    a->SetEnabled(false);
    StepFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), b);
    EXPECT_FALSE(a->isLive());
}

TEST_F(CameraDirectorTest, HigherPriorityWinsOverRecency) {
    brain->defaultBlendTime = 0;
    VirtualCamera* high = MakeVcam("High", {5, 0, 0});
    high->priority = 20;
    VirtualCamera* later = MakeVcam("Later", {6, 0, 0});
    StepFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), high);
    high->priority = 10;  // equal now: the more recent one wins
    StepFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), later);
}

TEST_F(CameraDirectorTest, FirstLiveCameraIsACutThenChangesBlendWithEaseInOut) {
    brain->defaultBlendTime = 1.0f;
    MakeVcam("A", {0, 0, 0}, 0);
    StepFrames(1);
    ExpectVecNear(camPos(), {0, 0, 0});
    EXPECT_FALSE(brain->isBlending());

    VirtualCamera* b = MakeVcam("B", {10, 0, 0}, 90);
    struct Sample {
        int frames;  // after the frame that noticed the change
        float x;
        float yaw;
    };
    // 3t^2 - 2t^3: 0.15625 at a quarter, 0.5 at half, 0.84375 at three quarters.
    const Sample samples[] = {{0, 0, 0}, {5, 1.5625f, 14.0625f}, {5, 5, 45}, {5, 8.4375f, 75.9375f}, {5, 10, 90}};
    StepFrames(1);  // notices the change, shows the start
    EXPECT_TRUE(brain->isBlending());
    EXPECT_FLOAT_EQ(brain->blendDuration(), 1.0f);
    for (const Sample& s : samples) {
        StepFrames(s.frames);
        SCOPED_TRACE(testing::Message() << "x " << s.x);
        ExpectVecNear(camPos(), {s.x, 0, 0}, 1e-3f);
        ExpectRotNear(camRot(), Euler(0, s.yaw), 1e-5f);
    }
    EXPECT_FALSE(brain->isBlending());
    EXPECT_EQ(brain->activeVirtualCamera(), b);

    // The render phase sees the director's pose of the same frame.
    ExpectVecNear(backend().lastCameraView().position, {10, 0, 0});
}

TEST_F(CameraDirectorTest, BlendTimeIsReadWhenTheChangeIsNoticed) {
    brain->defaultBlendTime = 0.5f;
    VirtualCamera* a = MakeVcam("A", {0, 0, 0});
    StepFrames(1);

    // Set after the switch in the same frame: it still applies (a scripted scene does this).
    VirtualCamera* b = MakeVcam("B", {10, 0, 0});
    brain->defaultBlendTime = 2.0f;
    StepFrames(1);
    EXPECT_FLOAT_EQ(brain->blendDuration(), 2.0f);
    brain->defaultBlendTime = 0.1f;  // changed mid-blend: the blend under way keeps its time
    StepFrames(20);                  // 1 s = half of 2 s
    ExpectVecNear(camPos(), {5, 0, 0}, 1e-3f);
    StepFrames(20);
    ExpectVecNear(camPos(), {10, 0, 0});
    EXPECT_FALSE(brain->isBlending());

    // The next change uses the new time.
    b->gameObject()->SetActive(false);
    StepFrames(1);
    EXPECT_FLOAT_EQ(brain->blendDuration(), 0.1f);
    StepFrames(2);
    ExpectVecNear(camPos(), {0, 0, 0});

    // Zero cuts.
    brain->defaultBlendTime = 0;
    b->gameObject()->SetActive(true);
    StepFrames(1);
    EXPECT_FALSE(brain->isBlending());
    ExpectVecNear(camPos(), {10, 0, 0});
    (void)a;
}

TEST_F(CameraDirectorTest, ChangeMidBlendStartsFromThePoseShown) {
    brain->defaultBlendTime = 1.0f;
    MakeVcam("A", {0, 0, 0});
    StepFrames(1);
    VirtualCamera* b = MakeVcam("B", {10, 0, 0});
    StepFrames(1 + 10);  // half way: x = 5
    ExpectVecNear(camPos(), {5, 0, 0}, 1e-3f);
    b->gameObject()->SetActive(false);  // back to A, from where the camera is
    StepFrames(1);
    ExpectVecNear(camPos(), {5, 0, 0}, 1e-3f);
    StepFrames(10);
    ExpectVecNear(camPos(), {2.5f, 0, 0}, 1e-3f);
    StepFrames(10);
    ExpectVecNear(camPos(), {0, 0, 0});
}

TEST_F(CameraDirectorTest, BlendTracksAMovingTargetAndFreezesWithGameTime) {
    brain->defaultBlendTime = 1.0f;
    MakeVcam("A", {0, 0, 0});
    StepFrames(1);
    VirtualCamera* b = MakeVcam("B", {10, 0, 0});
    StepFrames(1 + 10);
    b->transform()->SetPosition({20, 0, 0});  // the player walks on mid-blend
    world->time.timeScale = 0;
    StepFrames(5);
    ExpectVecNear(camPos(), {10, 0, 0}, 1e-3f);  // half way to where it is now, not advancing
    brain->ignoreTimeScale = true;
    StepFrames(10);
    ExpectVecNear(camPos(), {20, 0, 0});
}

TEST_F(CameraDirectorTest, FollowAndLookAtTargetsMakeThePose) {
    brain->defaultBlendTime = 0;
    GameObject* body = Make("Player");
    body->transform.SetPositionAndRotation({2, 0, 2}, Euler(0, 90));
    GameObject* camTarget = Make("CamTarget", body);
    camTarget->transform.SetLocalPosition({0, 1.6f, 0});
    camTarget->transform.SetLocalRotation(Euler(10, 0));
    VirtualCamera* follow = MakeVcam("Follow", {100, 100, 100});
    follow->follow = Ref<Transform>(&camTarget->transform);
    follow->followOffset = {0, 0, -1};  // a step behind, in the target's space
    StepFrames(1);
    ExpectVecNear(camPos(), glm::vec3(2, 1.6f, 2) + camTarget->transform.rotation() * glm::vec3(0, 0, -1));
    ExpectRotNear(camRot(), camTarget->transform.rotation());

    GameObject* snail = Make("Snail");
    snail->transform.SetPosition({2, 0, 10});
    VirtualCamera* look = MakeVcam("LookSnail", {2, 0, 5});
    look->lookAt = Ref<Transform>(&snail->transform);
    StepFrames(1);
    ExpectVecNear(cam->transform()->forward(), {0, 0, 1});
    snail->transform.SetPosition({7, 0, 5});
    StepFrames(1);
    ExpectVecNear(cam->transform()->forward(), {1, 0, 0});

    // A destroyed target leaves the camera on its own transform.
    world->Destroy(snail);
    StepFrames(2);
    ExpectRotNear(camRot(), look->transform()->rotation());
}

TEST_F(CameraDirectorTest, HidingThePlayersCameraHandsOverAndDestroyedCamerasFallBack) {
    brain->defaultBlendTime = 0;
    GameObject* camTarget = Make("CamTarget");
    camTarget->transform.SetPosition({0, 1.6f, 0});
    VirtualCamera* player = camTarget->AddComponent<VirtualCamera>();
    StepFrames(1);
    VirtualCamera* scripted = MakeVcam("ScriptedCam", {5, 5, 5});  // a scene shows its camera...
    camTarget->SetActive(false);                                    // ...then freezes the player
    StepFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), scripted);
    camTarget->SetActive(true);  // the player gets the view back
    StepFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), player);

    VirtualCamera* kill = MakeVcam("KillCam", {9, 9, 9});
    StepFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), kill);
    world->Destroy(kill->gameObject());
    StepFrames(1);  // still shown in the frame it is destroyed in, gone at its end
    EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
    StepFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), player);
    EXPECT_EQ(world->containedErrors(), 0);
}

TEST_F(CameraDirectorTest, ReenabledDirectorCutsToTheLiveCamera) {
    brain->defaultBlendTime = 3;
    MakeVcam("A", {1, 0, 0});
    StepFrames(1);
    brain->SetEnabled(false);
    MakeVcam("B", {7, 0, 0});
    StepFrames(1);
    ExpectVecNear(camPos(), {1, 0, 0});  // nobody drives the camera
    brain->SetEnabled(true);
    StepFrames(1);
    ExpectVecNear(camPos(), {7, 0, 0});
}
