// The movement stick's additions: the step sound and the tools' walk follow the finger, the
// base hint on a first play, and the two animation events.
#include "PlayerFixture.h"

#include "engine/scene/ComponentRegistry.h"

using namespace engine;
using namespace game;
using namespace playertest;

namespace {
// Drives the on-screen stick with finger events and checks what the rest of the scene does in
// response: step sound, tool animators, the player's walk and the visibility of the stick's base.
// Touch queues an event and runs a frame, so the asserts after it see the handled result. Saved
// values in Prefs must be set before the finger lands, because they decide which tools react.
// Animator values are often preset to a number the stick would not write, so an untouched tool can
// be told from one that was set.
class FloatingJoystickTest : public PlayerTest {
protected:
    void Touch(int finger, glm::vec2 p, TouchPhase phase) {
        world->input.PushTouch(finger, p, phase);
        StepFrames(1);
    }
};
}  // namespace

TEST_F(FloatingJoystickTest, AFingerStartsTheStepAndTheToolsItsReleaseStopsThem) {
    // Tools are touched only when the store says they are carried (1); 2 is the given-up remote.
    struct Case {
        int remote, hand;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {1, 0}, {0, 1}};
    PlayerMovement* pm = SpawnPlayer({0, 0, 0}, 90);
    // One player serves all the cases and keeps walking, so each pass sets its own starting state
    // and measures from a fresh x0.
    for (const Case& c : cases) {
        SCOPED_TRACE("remote " + std::to_string(c.remote) + ", hand " + std::to_string(c.hand));
        Prefs::SAVE_REMOTECONTROL = c.remote;
        Prefs::SAVE_HANDCONTROL = c.hand;
        // Clearing the recorded events makes the count of one Step start below belong to this case
        // alone.
        rec().ClearEvents();
        // Both tools start in a state the press must change: the remote's animator is off and the
        // hand holds 5, which is neither the walking 1 nor the idle 0. With hand 0 the 5 has to
        // survive.
        remoteAnim->SetEnabled(false);
        handAnim->SetInteger("ChangeAnimRun", 5);

        Touch(0, {200, 250}, TouchPhase::Began);
        EXPECT_TRUE(stickBase->gameObject()->activeSelf());
        EXPECT_EQ(stickBase->screenRect().centre(), glm::vec2(200, 250)) << "the base comes to the finger";
        EXPECT_TRUE(stepSource->isPlaying());
        EXPECT_EQ(rec().StartsOf("Step"), 1);
        EXPECT_EQ(remoteAnim->enabled(), c.remote == 1);
        EXPECT_EQ(HandRun(), c.hand == 1 ? 1 : 5);

        const float x0 = pm->transform()->position().x;
        Touch(0, {200, 310}, TouchPhase::Moved);  // 60 of 100 pixels up
        EXPECT_NEAR(stick->Vertical(), 0.6f, 1e-4f);
        StepFrames(10);
        // Scales with the template's pace: 0.5 m at 0.4.
        EXPECT_GT(pm->transform()->position().x, x0 + 1.25f * pm->paceScale) << "the player walks its way (yaw 90: +x)";

        // The remote's animator is forced on so that the release has something to switch off. For
        // remote 0 or 2 it must still be on afterwards.
        remoteAnim->SetEnabled(true);
        handAnim->SetInteger("ChangeAnimRun", 5);
        Touch(0, {200, 310}, TouchPhase::Ended);
        EXPECT_FALSE(stickBase->gameObject()->activeSelf());
        EXPECT_EQ(stick->input(), glm::vec2(0));
        EXPECT_FALSE(stepSource->isPlaying());
        EXPECT_EQ(remoteAnim->enabled(), c.remote != 1);
        EXPECT_EQ(HandRun(), c.hand == 1 ? 0 : 5);
        StepFrames(1);
    }
}

TEST_F(FloatingJoystickTest, ADragLeavesTheHandAloneDuringAGesture) {
    Prefs::SAVE_HANDCONTROL = 1;
    PlayerMovement* pm = SpawnPlayer();
    Touch(0, {200, 250}, TouchPhase::Began);
    EXPECT_EQ(HandRun(), 1);
    // While animHand is set, a drag must not write ChangeAnimRun. Once it is cleared, the next
    // Moved event writes 1 again, with no new press needed.
    pm->animHand = true;
    handAnim->SetInteger("ChangeAnimRun", 3);  // the use gesture
    Touch(0, {220, 260}, TouchPhase::Moved);
    EXPECT_EQ(HandRun(), 3);
    pm->animHand = false;
    Touch(0, {230, 260}, TouchPhase::Moved);
    EXPECT_EQ(HandRun(), 1);
}

TEST_F(FloatingJoystickTest, ASecondFingerOnTheStickChangesNothing) {
    Prefs::SAVE_HANDCONTROL = 1;
    SpawnPlayer();
    Touch(0, {200, 250}, TouchPhase::Began);
    Touch(0, {200, 300}, TouchPhase::Moved);
    const glm::vec2 held = stick->input();
    Touch(1, {100, 100}, TouchPhase::Began);
    Touch(1, {120, 100}, TouchPhase::Moved);
    // The release of the stick's own finger writes 0 here, so a 1 that survives shows the second
    // finger's release was ignored.
    handAnim->SetInteger("ChangeAnimRun", 1);
    Touch(1, {120, 100}, TouchPhase::Ended);
    EXPECT_EQ(rec().StartsOf("Step"), 1);
    EXPECT_TRUE(stepSource->isPlaying());
    EXPECT_EQ(stick->input(), held);
    EXPECT_EQ(HandRun(), 1);
    EXPECT_TRUE(stickBase->gameObject()->activeSelf());
}

TEST_F(FloatingJoystickTest, TheBaseStaysUpAsAHintOnlyBeforeTheFirstChapterIsWon) {
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        Prefs::LEVEL = level;
        // Activation is held back until background is assigned, so the component finds its base
        // when it becomes active.
        world->SuspendActivation();
        GameObject* area = Make("Stick" + std::to_string(level), stick->gameObject()->parent());
        area->AddComponent<RectTransform>();
        auto* base = Make("Base", area)->AddComponent<RectTransform>();
        auto* fresh = area->AddComponent<FloatingJoystick>();
        fresh->background = base;
        world->ResumeActivation();
        EXPECT_TRUE(base->gameObject()->activeSelf());
        // The base is still up right after activation and is hidden within the first frame, unless
        // LEVEL is 0.
        StepFrames(1);
        EXPECT_EQ(base->gameObject()->activeSelf(), level == 0);
    }
}

TEST_F(FloatingJoystickTest, TheAnimationEventsSetTheHandsRunPlayer) {
    const ComponentType* type = ComponentRegistry::Get().Find("FloatingJoystick");
    ASSERT_NE(type, nullptr);
    const MethodInfo* run = type->FindMethod("SetAnimRunPlayer");
    const MethodInfo* idle = type->FindMethod("SetAnimIdlePlayer");
    // Both methods are looked up by name, and the test stops here if either is missing, before the
    // pointers are used.
    ASSERT_TRUE(run && idle);
    run->call(*stick, {});
    EXPECT_TRUE(handAnim->GetBool("RunPlayer"));
    idle->call(*stick, {});
    EXPECT_FALSE(handAnim->GetBool("RunPlayer"));
}
