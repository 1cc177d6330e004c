// Real time into world frames: the physics rate does not follow the frame rate, and a stall
// is clamped. The window loop's pacing: a 30 fps cap halves the frames the loop runs in a second,
// measured on a simulated clock (the loop sleeps what PaceSeconds says after each frame's work).
#include <cmath>
#include <limits>

#include "app/common/FrameClock.h"
#include "support/WorldFixture.h"

using app::FrameClock;
using namespace testsupport;

TEST(FrameClock, FeedsTheRealTimeSinceTheLastFrameClamped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        double elapsed, fed;
    } cases[] = {
        {"a 60 Hz frame", 1.0 / 60, 1.0 / 60},
        {"a 144 Hz frame", 1.0 / 144, 1.0 / 144},
        {"exactly the limit", FrameClock::kMaxFrameSeconds, FrameClock::kMaxFrameSeconds},
        {"a two-second stall", 2.0, FrameClock::kMaxFrameSeconds},
        {"a clock gone backwards", -0.5, 0},
        {"no time at all", 0, 0},
        {"not a number", nan, 0},
        {"infinite", std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(FrameClock::Clamp(c.elapsed), c.fed) << c.what;

    FrameClock clock;
    EXPECT_EQ(clock.Tick(100.0), 0);  // the first reading only starts the clock
    EXPECT_NEAR(clock.Tick(100.0 + 1.0 / 60), 1.0 / 60, 1e-9);
    EXPECT_DOUBLE_EQ(clock.Tick(130.0), FrameClock::kMaxFrameSeconds);
    EXPECT_EQ(clock.Tick(129.0), 0);  // backwards: nothing owed...
    EXPECT_NEAR(clock.Tick(129.05), 0.05, 1e-9);  // ...and it goes on from there
    clock.Reset();
    EXPECT_EQ(clock.Tick(500.0), 0);  // after a pause the time away is not owed
    EXPECT_EQ(clock.Tick(nan), 0);
    EXPECT_NEAR(clock.Tick(500.02), 0.02, 1e-9);
}

class FrameClockWorld : public WorldTest {
protected:
    /// Runs `seconds` of real time at `fps` through a FrameClock; returns the physics steps.
    int PhysicsStepsAt(double fps, double seconds) {
        world = std::make_unique<engine::World>();
        Make("Body")->AddComponent<Probe>();
        ProbeEvents().clear();
        FrameClock clock;
        const int frames = static_cast<int>(std::lround(fps * seconds));
        for (int i = 0; i <= frames; ++i) world->Step(clock.Tick(i / fps));
        return static_cast<int>(EventsOf("FixedUpdate").size());
    }
};

TEST_F(FrameClockWorld, ThePhysicsStepRateIsTheSameAtEveryFrameRate) {
    // 0.02 s steps: 100 in two seconds, give or take the one in flight.
    for (double fps : {24.0, 30.0, 60.0, 75.0, 144.0, 240.0}) {
        SCOPED_TRACE(fps);
        EXPECT_NEAR(PhysicsStepsAt(fps, 2.0), 100, 1);
        EXPECT_NEAR(world->time.time, 2.0, 1e-5);
    }
}

TEST_F(FrameClockWorld, AStallCostsAtMostOneClampedFrameOfPhysics) {
    Make("Body")->AddComponent<Probe>();
    ProbeEvents().clear();
    FrameClock clock;
    clock.Tick(0);
    world->Step(clock.Tick(1.0 / 60));
    const double before = world->time.time;
    world->Step(clock.Tick(5.0));  // the window was dragged for five seconds
    EXPECT_NEAR(world->time.time - before, FrameClock::kMaxFrameSeconds, 1e-6);
    EXPECT_LE(EventsOf("FixedUpdate").size(), 6u);
}

namespace {
int FramesInOneSecond(int fps, double workSeconds) {
    double now = 0;
    int frames = 0;
    while (now < 1.0 - 1e-9) {
        const double start = now;
        now += workSeconds;
        now += FrameClock::PaceSeconds(start, now, fps);
        ++frames;
    }
    return frames;
}
}  // namespace

TEST(FramePacingTest, AThirtyCapHalvesTheFrameRate) {
    const int full = FrameClock::TargetFps(60, 60, 60);
    const int capped = FrameClock::TargetFps(60, 60, 30);
    EXPECT_EQ(full, 60);
    EXPECT_EQ(capped, 30);
    EXPECT_EQ(FramesInOneSecond(full, 0.004), 60);
    EXPECT_EQ(FramesInOneSecond(capped, 0.004), 30);
    EXPECT_EQ(FramesInOneSecond(capped, 0.050), 20) << "a slow frame is never owed a sleep";
}

TEST(FramePacingTest, TheTargetIsTheLowerOfTheWorldsAndTheCap) {
    struct Case {
        int world, cap, expected;
    } cases[] = {
        {-1, 60, 60},  // the world sets none: the loop's own 60
        {-1, 30, 30},
        {120, 60, 60},
        {24, 30, 24},  // a world that asks for less keeps it
        {60, 0, 60},   // no cap
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameClock::TargetFps(c.world, 60, c.cap), c.expected) << c.world << " / " << c.cap;
    EXPECT_EQ(FrameClock::PaceSeconds(0, 0.01, 0), 0) << "no rate: no sleep";
}
