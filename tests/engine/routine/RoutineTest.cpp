/*
 * Checks how routines start, wait, nest, fail and stop inside a stepped world. Components started
 * through StartRoutine() run at once up to their first wait, so a test can read the log before
 * stepping, and each later step resumes what is due. The bodies record progress in plain fields,
 * and the tests compare those with exact frame numbers, log orders and the world's count of live
 * routines.
 */
#include "support/WorldFixture.h"

using namespace engine;
using namespace testsupport;

namespace {
// Holds the routine bodies most tests start. Each leaves its trace in log, resumedFrame or
// finished, so an expectation can tell how far a body got and in which order.
class Runner : public Component {
    SH_COMPONENT(Runner)
public:
    std::vector<std::string> log;
    // Stays -1 until a wait has resumed, which is how a test tells "still waiting" from any real
    // frame count.
    int64_t resumedFrame = -1;

    Routine WaitScaled(double s) {
        co_await WaitForSeconds(s);
        resumedFrame = world().time.frameCount;
    }
    Routine WaitReal(double s) {
        co_await WaitForSecondsRealtime(s);
        resumedFrame = world().time.frameCount;
    }
    // Never ends by itself, so it keeps counting as running until something stops it. The tag is
    // taken by value because the coroutine outlives the caller's temporary string.
    Routine Ticker(std::string tag) {
        for (;;) {
            log.push_back(tag);
            co_await NextFrame();
        }
    }
    Routine Inner() {
        log.push_back("inner-start");
        co_await NextFrame();
        log.push_back("inner-end");
    }
    Routine Outer() {
        log.push_back("outer-start");
        co_await Inner();
        log.push_back("outer-end");
    }
    // Waits a frame first, so the throw from the absent reference happens while the world is
    // stepping, not inside StartRoutine().
    Routine Failing() {
        co_await NextFrame();
        Ref<GameObject> absent;
        log.push_back(absent->name);
    }
    void Ping() { log.push_back("ping"); }

    // Hand-offs between frames go through the scheduler's loop, never down the call stack:
    // a million children that end at once, or a deep chain of awaits, must not grow it.
    int finished = 0;
    Routine EndsAtOnce() {
        ++finished;
        co_return;
    }
    Routine ManyChildren(int count) {
        for (int i = 0; i < count; ++i) co_await EndsAtOnce();
        log.push_back("many-done");
    }
    // Chain(n) makes n + 1 nested routines, depths n down to 0. The innermost waits a frame, so
    // none can count itself finished before the next step.
    Routine Chain(int depth) {
        if (depth > 0)
            co_await Chain(depth - 1);
        else
            co_await NextFrame();
        ++finished;
    }
    Routine FailsAtOnce() {
        Ref<GameObject> absent;
        log.push_back(absent->name);
        co_return;
    }
    // Catches a child's exception at the co_await, then starts an independent routine from inside
    // a running one. Inner() is not awaited here, so both go on side by side.
    Routine CatchesChild() {
        try {
            co_await FailsAtOnce();
        } catch (const std::exception&) {
            log.push_back("caught");
        }
        StartRoutine(Inner(), "started-inside");
        log.push_back("after-start");
        co_await NextFrame();
        log.push_back("catcher-end");
    }
};
// Stops its own routine while the body is still running. The body goes on to its next co_await and
// is not resumed from there.
class SelfStopper : public Component {
    SH_COMPONENT(SelfStopper)
public:
    int steps = 0;
    Routine Run() {
        for (;;) {
            ++steps;
            if (steps == 2) StopAllRoutines();
            co_await NextFrame();
        }
    }
};
}  // namespace
// Invoke("Ping") and CancelInvoke("Ping") go by this string.
SH_REGISTER_COMPONENT(Runner, .Method("Ping", &Runner::Ping));

using RoutineTest = WorldTest;

TEST_F(RoutineTest, WaitResumesOnFirstFrameAtOrAfterItsTime) {
    struct Case {
        double frameTime, wait;
        int64_t frame;  // frame count at which it resumes; started at frame 1
    };
    const Case cases[] = {
        {0.1, 0.3, 4},          // exactly on a frame boundary despite float sums
        {0.1, 0.25, 4},         // between frames: the next one
        {1.0 / 60, 1.0, 61},    // 60 frames of 1/60 make a second
        {1.0 / 30, 0.5, 16},
        {0.25, 0.1, 2},         // shorter than a frame: the next frame
        {0.1, 0.0, 2},          // zero waits one frame
        {0.05, -1.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frameTime << " wait " << c.wait);
        // A fresh world per case starts the frame count anew, which the expected frames rely on.
        World w;
        Runner* r = w.CreateObject("R")->AddComponent<Runner>();
        // Puts the start at frame 1. With 0.1 frames and a wait of 0.3, the routine starts at 0.1,
        // is due at 0.4 and resumes at frame 4.
        w.Step(c.frameTime);
        r->StartRoutine(r->WaitScaled(c.wait));
        // The bound makes a wait that never resumes fail the check instead of hanging; the longest
        // case needs 60 steps.
        for (int i = 0; i < 200 && r->resumedFrame < 0; ++i) w.Step(c.frameTime);
        EXPECT_EQ(r->resumedFrame, c.frame);
    }
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotRealTimeWaits) {
    Runner* scaled = Make("S")->AddComponent<Runner>();
    Runner* real = Make("R")->AddComponent<Runner>();
    world->time.timeScale = 0;
    scaled->StartRoutine(scaled->WaitScaled(0.5));
    real->StartRoutine(real->WaitReal(0.5));
    frameTime = 0.1;
    StepFrames(10);
    EXPECT_EQ(scaled->resumedFrame, -1);
    EXPECT_EQ(real->resumedFrame, 5);
    world->time.timeScale = 1;
    StepFrames(5);
    // Ten frames at scale zero added nothing to the wait, so it still needs the full 0.5: five
    // more frames of 0.1, ending at frame 15.
    EXPECT_EQ(scaled->resumedFrame, 15);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDelayedCallsStillRun) {
    GameObject* go = Make("A");
    Runner* r = go->AddComponent<Runner>();
    r->StartRoutine(r->Ticker("tick"), "ticker");
    r->Invoke("Ping", 0.05f);
    go->SetActive(false);
    frameTime = 0.1;
    StepFrames(2);
    // The "tick" was logged by StartRoutine() itself, before the deactivation. "ping" comes from
    // the first 0.1 frame, which passes the 0.05 delay.
    EXPECT_EQ(r->log, (std::vector<std::string>{"tick", "ping"}));
    EXPECT_FALSE(r->IsRoutineRunning("ticker"));
    go->SetActive(true);  // stopped routines do not come back
    StepFrames(2);
    EXPECT_EQ(r->log.size(), 2u);
    EXPECT_EQ(r->StartRoutine(r->Ticker("again")), 1u + 1u);  // ids count up; refused ones return 0
}

TEST_F(RoutineTest, RoutineOnInactiveObjectIsRefusedWithOneLogLine) {
    GameObject* go = Make("Sleeping", nullptr, false);
    Runner* r = go->AddComponent<Runner>();
    EXPECT_EQ(r->StartRoutine(r->Ticker("x")), 0u);
    // An empty log shows the body was not run even up to its first wait.
    EXPECT_TRUE(r->log.empty());
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.Contains("couldn't be started because Sleeping is inactive"));
}

TEST_F(RoutineTest, DestructionEndsRoutinesAndDelayedCalls) {
    GameObject* go = Make("A");
    Runner* r = go->AddComponent<Runner>();
    r->StartRoutine(r->Ticker("tick"));
    r->Invoke("Ping", 0.5f);
    EXPECT_EQ(world->routines().count(), 1u);
    world->Destroy(go);
    StepFrames(60);
    EXPECT_EQ(world->routines().count(), 0u);
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(RoutineTest, StopByNameAndStopAll) {
    Runner* r = Make("A")->AddComponent<Runner>();
    r->StartRoutine(r->Ticker("a"), "a");
    r->StartRoutine(r->Ticker("b"), "b");
    r->StopRoutine("a");
    StepFrames(1);
    // The first "a" and "b" come from the two starts, the last "b" from the step after "a" was
    // stopped.
    EXPECT_EQ(r->log, (std::vector<std::string>{"a", "b", "b"}));
    r->StopAllRoutines();
    StepFrames(1);
    EXPECT_EQ(r->log.size(), 3u);
}

TEST_F(RoutineTest, AwaitedRoutineRunsInsideItsCaller) {
    Runner* r = Make("A")->AddComponent<Runner>();
    r->StartRoutine(r->Outer());
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer-start", "inner-start"}));
    StepFrames(1);
    // One step finishes both: the caller goes on in the same frame in which its child ends,
    // without a further wait.
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(RoutineTest, AwaitHandOffsRunInOrderWithoutGrowingTheStack) {
    Runner* r = Make("A")->AddComponent<Runner>();
    r->StartRoutine(r->ManyChildren(1'000'000));
    // All the children end without waiting, so the whole loop completes inside StartRoutine(),
    // before any step.
    EXPECT_EQ(r->finished, 1'000'000);
    EXPECT_EQ(r->log, (std::vector<std::string>{"many-done"}));

    r->finished = 0;
    r->StartRoutine(r->Chain(20'000));
    EXPECT_EQ(r->finished, 0);
    StepFrames(1);
    // Depths 20'000 down to 0 make 20'001 routines, all ending in the one frame that wakes the
    // innermost.
    EXPECT_EQ(r->finished, 20'001);

    r->log.clear();
    r->StartRoutine(r->CatchesChild());
    EXPECT_EQ(r->log, (std::vector<std::string>{"caught", "inner-start", "after-start"}));
    StepFrames(1);
    // Both wake in the same step. The expected order is that in which the routines were started,
    // although Inner() began its wait first.
    EXPECT_EQ(r->log, (std::vector<std::string>{"caught", "inner-start", "after-start", "catcher-end", "inner-end"}));
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(RoutineTest, FailingRoutineEndsWithOneErrorLine) {
    Runner* r = Make("A")->AddComponent<Runner>();
    r->StartRoutine(r->Failing(), "bad");
    StepFrames(3);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("A (Runner): routine 'bad' stopped: reference to an absent GameObject"), std::string::npos);
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(RoutineTest, RoutineStoppingItself) {
    auto* s = Make("A")->AddComponent<SelfStopper>();
    s->StartRoutine(s->Run());
    StepFrames(5);
    // One step at the start and one in the first frame; the remaining four frames add none.
    EXPECT_EQ(s->steps, 2);
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(RoutineTest, CancelInvoke) {
    Runner* r = Make("A")->AddComponent<Runner>();
    r->Invoke("Ping", 0.1f);
    // Due at the same moment as "Ping", so its entry shows that cancelling one name leaves other
    // delayed calls alone.
    r->InvokeCall("other", [r] { r->log.push_back("other"); }, 0.1f);
    EXPECT_TRUE(r->IsInvoking("Ping"));
    r->CancelInvoke("Ping");
    StepSeconds(0.2);
    EXPECT_EQ(r->log, (std::vector<std::string>{"other"}));
}
