// The scene cue: bound calls at their delays, each made once; a deactivation holds the rest for
// the next activation; bad delays and empty bindings are content errors.
#include <gtest/gtest.h>

#include "game/monsters/TimedCalls.h"
#include "game/ui/TutorialController.h"
#include "support/WorldFixture.h"

namespace {

// Checks a cue that makes bound calls at set delays after its object is activated. The fixture
// binds both calls to one tutorial's SetTutorials, so the tests can read vtTutorial as the count
// of calls made so far. The cue object starts inactive, so the delays do not begin to run until a
// test activates it. The last test only asks CheckFields and steps no time.
class TimedCallsTest : public testsupport::WorldTest {
protected:
    TimedCallsTest() {
        engine::GameObject* map = Make("Map");
        tutorial = map->AddComponent<game::TutorialController>();
        cueObject = Make("Cue", nullptr, false);
        cue = cueObject->AddComponent<game::TimedCalls>();
        // Written out of order: the cue plays them by delay.
        cue->calls = {Call(1.0f), Call(0.5f)};
    }

    game::TimedCall Call(float delay) {
        game::TimedCall c;
        c.delay = delay;
        c.call.target = tutorial;
        c.call.method = "SetTutorials";
        return c;
    }

    game::TutorialController* tutorial = nullptr;
    engine::GameObject* cueObject = nullptr;
    game::TimedCalls* cue = nullptr;
};

TEST_F(TimedCallsTest, CallsEachBindingAtItsDelayAfterActivation) {
    StepSeconds(2);
    EXPECT_EQ(tutorial->vtTutorial, 0) << "an inactive cue calls nothing";
    cueObject->SetActive(true);
    StepSeconds(0.45);
    EXPECT_EQ(tutorial->vtTutorial, 0);
    StepSeconds(0.1);
    EXPECT_EQ(tutorial->vtTutorial, 1);
    StepSeconds(0.5);
    EXPECT_EQ(tutorial->vtTutorial, 2);
    StepSeconds(2);
    EXPECT_EQ(tutorial->vtTutorial, 2) << "each call is made once";
}

TEST_F(TimedCallsTest, DeactivationHoldsTheRestWhichTheNextActivationPlaysOnNeverAgain) {
    cueObject->SetActive(true);
    StepSeconds(0.6);
    ASSERT_EQ(tutorial->vtTutorial, 1);
    cueObject->SetActive(false);
    StepSeconds(1);
    EXPECT_EQ(tutorial->vtTutorial, 1) << "nothing is called while the cue is inactive";
    cueObject->SetActive(true);
    // At the deactivation 0.6 s had run, leaving 0.4 s of the 1.0 s delay. These 0.3 s stay short
    // of that and the next 0.15 s pass it; a delay counted afresh from the second activation would
    // have reached only 0.45 s.
    StepSeconds(0.3);
    EXPECT_EQ(tutorial->vtTutorial, 1) << "the second call still waits what was left of its delay";
    StepSeconds(0.15);
    EXPECT_EQ(tutorial->vtTutorial, 2);
    cueObject->SetActive(false);
    cueObject->SetActive(true);
    StepSeconds(2);
    EXPECT_EQ(tutorial->vtTutorial, 2) << "a finished cue is not replayed by a later activation";
}

TEST_F(TimedCallsTest, RefusesNegativeDelaysAndEmptyBindings) {
    EXPECT_EQ(cue->CheckFields(), "");
    cue->calls[1].delay = -1;
    EXPECT_NE(cue->CheckFields().find("calls[1].delay"), std::string::npos);
    // Replacing the whole entry also drops the delay of -1 set above, so the empty binding is what
    // gets reported.
    cue->calls[1] = game::TimedCall{};
    EXPECT_NE(cue->CheckFields().find("calls[1].call"), std::string::npos);
}

}  // namespace
