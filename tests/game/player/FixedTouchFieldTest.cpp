// The look pad through the real pointer path: it follows its own finger, or the mouse.
#include "PlayerFixture.h"

using namespace engine;
using namespace game;
using namespace playertest;

namespace {
class FixedTouchFieldTest : public PlayerTest {
protected:
    void Touch(int finger, glm::vec2 p, TouchPhase phase) {
        world->input.PushTouch(finger, p, phase);
        StepFrames(1);
    }
};
}  // namespace

TEST_F(FixedTouchFieldTest, FollowsItsOwnFingerAlsoAfterAnEarlierFingerLifts) {
    Touch(0, {200, 250}, TouchPhase::Began);  // the stick's finger lands first
    Touch(1, {700, 250}, TouchPhase::Began);
    EXPECT_EQ(pad->PointerId, 1);
    EXPECT_EQ(pad->PointerOld, glm::vec2(700, 250));
    EXPECT_FALSE(pad->Pressed) << "a finger that only landed does not drag yet";
    EXPECT_EQ(pad->TouchDist, glm::vec2(0));

    Touch(1, {710, 245}, TouchPhase::Moved);
    EXPECT_TRUE(pad->Pressed);
    EXPECT_EQ(pad->TouchDist, glm::vec2(10, -5));
    StepFrames(1);
    EXPECT_EQ(pad->TouchDist, glm::vec2(0)) << "travel is per frame";

    // The stick's finger lifts: the pad's finger is now first in the touch list, and the pad
    // still reads that finger (not another touch, not the mouse).
    world->input.PushMouseMove({50, 50});
    Touch(0, {200, 250}, TouchPhase::Ended);
    StepFrames(1);
    Touch(1, {730, 245}, TouchPhase::Moved);
    EXPECT_EQ(pad->TouchDist, glm::vec2(20, 0));

    Touch(1, {730, 245}, TouchPhase::Ended);
    EXPECT_FALSE(pad->Pressed);
    StepFrames(1);
    EXPECT_EQ(pad->TouchDist, glm::vec2(0));
}

TEST_F(FixedTouchFieldTest, AMouseDragOnThePadFollowsTheMouse) {
    world->input.PushMouseMove({600, 100});
    world->input.PushMouseButton(0, true);
    StepFrames(1);
    EXPECT_EQ(pad->PointerId, EventSystem::kMousePointerId);
    world->input.PushMouseMove({590, 130});
    StepFrames(1);
    EXPECT_TRUE(pad->Pressed);
    EXPECT_EQ(pad->TouchDist, glm::vec2(-10, 30));
    world->input.PushMouseButton(0, false);
    StepFrames(2);
    EXPECT_FALSE(pad->Pressed);
    EXPECT_EQ(pad->TouchDist, glm::vec2(0));
}

TEST_F(FixedTouchFieldTest, AStalePointerIdFallsBackToTheMouse) {
    Touch(4, {100, 100}, TouchPhase::Began);  // a touch with another id is not taken instead
    world->input.PushMouseMove({300, 300});
    StepFrames(1);
    pad->Pressed = true;
    pad->PointerId = 7;
    pad->PointerOld = {290, 280};
    StepFrames(1);
    EXPECT_EQ(pad->TouchDist, glm::vec2(10, 20));
    EXPECT_EQ(pad->PointerOld, glm::vec2(300, 300));
}
