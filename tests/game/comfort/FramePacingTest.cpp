// The window loop's pacing: a 30 fps cap halves the frames the loop runs in a second, measured
// on a simulated clock (the loop sleeps what PaceSeconds says after each frame's work).
#include <gtest/gtest.h>

#include "app/common/FrameClock.h"

using app::FrameClock;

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
