// The comfort settings reach the controls at once: the stick's side, its dead zone, the
// vertical look, the look's density scaling and the kill camera's shake.
#include <glm/gtc/quaternion.hpp>

#include "game/core/ComfortPrefs.h"
#include "game/player/CameraShake.h"
#include "game/player/SetCamControl.h"
#include "../player/PlayerFixture.h"

using namespace engine;
using namespace game;
using namespace playertest;

namespace {
class ComfortControlsTest : public PlayerTest {
protected:
    void Touch(int finger, glm::vec2 p, TouchPhase phase) {
        world->input.PushTouch(finger, p, phase);
        StepFrames(1);
    }
    /// Drags the mouse over the look pad by `pixels` in one frame; returns the look's turn.
    glm::vec3 Look(SetCamControl& look, glm::vec2 pixels) {
        look.tempCamTarget = glm::vec3(0);
        pad->Pressed = true;
        pad->PointerId = EventSystem::kMousePointerId;
        pad->PointerOld = mouse;
        world->input.PushMouseMove(mouse + pixels);
        StepFrames(1);
        pad->Pressed = false;
        StepFrames(1);
        return look.tempCamTarget;
    }
    glm::vec2 mouse{700, 250};
};
}  // namespace

TEST_F(ComfortControlsTest, StickSideSwapsTheHalvesAtOnceAndBack) {
    Touch(0, {200, 250}, TouchPhase::Began);
    EXPECT_TRUE(stick->held()) << "by default the left half walks";
    Touch(0, {200, 250}, TouchPhase::Ended);

    ComfortPrefs::SetStickRight(true);
    StepFrames(1);
    Touch(1, {800, 250}, TouchPhase::Began);
    EXPECT_TRUE(stick->held()) << "the right half walks now";
    Touch(2, {200, 250}, TouchPhase::Began);
    EXPECT_EQ(pad->PointerId, 2) << "and the left half looks";
    Touch(1, {800, 250}, TouchPhase::Ended);
    Touch(2, {200, 250}, TouchPhase::Ended);

    ComfortPrefs::SetStickRight(false);
    StepFrames(1);
    auto* stickRect = stick->gameObject()->GetComponent<RectTransform>();
    auto* padRect = pad->gameObject()->GetComponent<RectTransform>();
    EXPECT_EQ(stickRect->anchorMin, glm::vec2(0, 0));
    EXPECT_EQ(stickRect->anchorMax, glm::vec2(0.5f, 1));
    EXPECT_EQ(padRect->anchorMin, glm::vec2(0.5f, 0));
    EXPECT_EQ(padRect->anchorMax, glm::vec2(1, 1)) << "the laid out halves come back exactly";
}

TEST_F(ComfortControlsTest, TheChosenDeadZoneReplacesTheSticksOwn) {
    // The base is 200 px wide: full deflection is 100 px from where the finger landed.
    struct Case {
        const char* what;
        int percent;  // -1: the stick's own (0 here)
        float pushed;  // fraction of full deflection
        float expected;
    } cases[] = {
        {"the stick's own dead zone", -1, 0.3f, 0.3f},
        {"40 % ignores a 30 % push", 40, 0.3f, 0.0f},
        {"40 %: a 70 % push reads half", 40, 0.7f, 0.5f},
        {"0 % passes everything", 0, 0.1f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComfortPrefs::SetDeadZonePercent(c.percent);
        Touch(0, {250, 250}, TouchPhase::Began);
        Touch(0, {250 + 100 * c.pushed, 250}, TouchPhase::Moved);
        EXPECT_NEAR(stick->Horizontal(), c.expected, 1e-4f);
        Touch(0, {250, 250}, TouchPhase::Ended);
    }
    EXPECT_FLOAT_EQ(stick->deadZone, 0.0f) << "the laid out value is left alone";
}

TEST_F(ComfortControlsTest, InvertFlipsThePitchOnlyAndDensityKeepsTheAnglePerCentimetre) {
    Prefs::SAVESENDITIVITY = 0.5f;
    SetCamControl* look = SpawnPlayer()->setCamControl.get();
    const glm::vec3 plain = Look(*look, {12, -8});
    EXPECT_NEAR(plain.x, 2.0f, 1e-4f) << "down looks down";
    EXPECT_NEAR(plain.y, 3.0f, 1e-4f);

    ComfortPrefs::SetInvertLook(true);
    const glm::vec3 inverted = Look(*look, {12, -8});
    EXPECT_NEAR(inverted.x, -2.0f, 1e-4f) << "down looks up";
    EXPECT_NEAR(inverted.y, plain.y, 1e-4f) << "yaw untouched";
    ComfortPrefs::SetInvertLook(false);

    // A screen of twice the reference density: the same finger travel in centimetres is twice
    // the pixels, and turns the same angle.
    ScreenSize::Of(*world).SetDpi(2 * ScreenSize::kReferenceDpi);
    const glm::vec3 dense = Look(*look, {24, -16});
    EXPECT_NEAR(dense.x, plain.x, 1e-4f);
    EXPECT_NEAR(dense.y, plain.y, 1e-4f);

    ScreenSize::Of(*world).SetDpi(0);  // refused: the density stays
    EXPECT_FLOAT_EQ(ScreenSize::Of(*world).dpi(), 2 * ScreenSize::kReferenceDpi);
    EXPECT_TRUE(log.Contains("density"));
}

TEST_F(ComfortControlsTest, AtAThirtyFpsCapTheLookKeepsItsAnglePerCentimetre) {
    // The look turns by travel x frame time, so at half the frames (twice the travel and the
    // time per frame) the travel is halved to turn the same angle for the same finger path.
    Prefs::SAVESENDITIVITY = 0.5f;
    SetCamControl* look = SpawnPlayer()->setCamControl.get();
    const glm::vec3 at60 = Look(*look, {10, 0}) + Look(*look, {10, 0});
    ComfortPrefs::SetFrameCap(30);
    frameTime = 1.0 / 30.0;
    const glm::vec3 at30 = Look(*look, {20, 0});
    EXPECT_NEAR(at30.y, at60.y, 1e-4f);
}

TEST_F(ComfortControlsTest, ShakeOffLeavesTheKillCameraStill) {
    GameObject* cam = Make("KillCamera");
    const glm::quat rest = Transform::EulerToQuat({10, 40, 0});
    cam->transform.SetLocalRotation(rest);
    auto* shake = Make("Monster")->AddComponent<CameraShake>();
    shake->shake = &cam->transform;
    shake->timeShake = 1.0f;

    ComfortPrefs::SetCameraShake(false);
    shake->ShakeCamera();
    for (int i = 0; i < 70; ++i) {
        StepFrames(1);
        ASSERT_EQ(cam->transform.localRotation(), rest) << "frame " << i;
    }
    ComfortPrefs::SetCameraShake(true);
    shake->ShakeCamera();
    StepFrames(10);
    EXPECT_NE(cam->transform.localRotation(), rest) << "on again, it shakes";
}
