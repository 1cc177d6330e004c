/*
 * Queues key, touch and mouse events on the world's input, steps whole frames and checks what the
 * static Input queries report. A pushed event becomes visible with the next StepFrames, so the
 * checks follow a step. Edge queries such as GetKeyDown hold for one frame, while GetKey and
 * GetMouseButton last until the release. A key can show press and release in the same frame, but a
 * touch has one phase per frame, so its end may have to wait.
 */
#include "engine/scene/InputScript.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace testsupport;

using InputTest = WorldTest;

TEST_F(InputTest, KeyEdgesLastOneFrame) {
    InputScript script(*world);
    // Frames count from 1 like the loop below, so the key is held in frames 2 and 3 and released
    // in 4.
    script.KeyDown(2, KeyCode::K).KeyUp(4, KeyCode::K);
    std::vector<std::string> seen;
    for (int f = 1; f <= 5; ++f) {
        StepFrames(1);
        seen.push_back(std::string(Input::GetKeyDown(KeyCode::K) ? "D" : "-") + (Input::GetKey(KeyCode::K) ? "H" : "-") +
                       (Input::GetKeyUp(KeyCode::K) ? "U" : "-"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"---", "DH-", "-H-", "--U", "---"}));
}

TEST_F(InputTest, TapWithinOneFrameIsStillSeenAsDownAndUp) {
    world->input.PushKey(KeyCode::Space, true);
    // The key is up again when the frame starts, so only the two edges show that it was pressed.
    world->input.PushKey(KeyCode::Space, false);
    StepFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputTest, AxesFromArrowsAndWasd) {
    world->input.PushKey(KeyCode::D, true);
    world->input.PushKey(KeyCode::UpArrow, true);
    StepFrames(1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    // D is still held, so +1 and -1 add up to 0.
    world->input.PushKey(KeyCode::A, true);
    StepFrames(1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);  // both sides cancel
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputTest, TouchPhasesAcrossFrames) {
    world->input.PushTouch(3, {100, 100}, TouchPhase::Began);
    StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::primaryPointerPressedThisFrame());
    world->input.PushTouch(3, {110, 95}, TouchPhase::Moved);
    StepFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // (110 - 100, 95 - 100), measured from the position of the frame before.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(10, -5));
    EXPECT_FALSE(Input::primaryPointerPressedThisFrame());
    // No touch event arrives for this frame, which turns Moved into Stationary.
    StepFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    world->input.PushTouch(3, {110, 95}, TouchPhase::Ended);
    StepFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch stays listed for one frame and is then dropped.
    StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TouchThatBeginsAndEndsInOneFrameIsSeenAsBeganThenEnded) {
    world->input.PushTouch(1, {5, 5}, TouchPhase::Began);
    world->input.PushTouch(1, {5, 5}, TouchPhase::Ended);
    StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    StepFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, MouseButtonsAndPrimaryPointer) {
    world->input.PushMouseMove({320, 240});
    world->input.PushMouseButton(0, true);
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::primaryPointerPressedThisFrame());
    EXPECT_EQ(Input::mousePosition(), glm::vec2(320, 240));
    StepFrames(1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    world->input.ReleaseAll();
    StepFrames(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
}
