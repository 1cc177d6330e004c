// The render-scale controller against frame costs modelled as a fixed part plus a part that
// grows with the pixels (scale squared), the way a software rasterizer behaves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/render/DynamicResolution.h"

using engine::DynamicResolution;

namespace {

constexpr float kBudget = 1000.0f / 60.0f;

struct Played {
    int changes = 0;
    float lowest = 1;
};

// Feeds `frames` frames whose cost the model gives at the scale in use.
Played Play(DynamicResolution& dr, int frames, const std::function<double(float)>& cost) {
    Played r;
    for (int i = 0; i < frames; ++i) {
        const float before = dr.scale();
        const float after = dr.Update(cost(before));
        r.changes += after != before;
        r.lowest = std::min(r.lowest, after);
    }
    return r;
}

std::function<double(float)> Pixels(double fixedMs, double fullScreenMs) {
    return [=](float s) { return fixedMs + fullScreenMs * s * s; };
}

TEST(DynamicResolution, SettlesOnTheLargestScaleThatFitsAndStaysThere) {
    struct Case {
        const char* what;
        double fixedMs, pixelMs;
        float settled;
        int maxChanges;
    };
    for (const Case& c : {
             Case{"cheap frames never leave full size", 4, 8, 1.0f, 0},
             Case{"a heavy scene drops straight to the floor and no lower", 12, 64, 0.5f, 1},
             Case{"a middling scene finds a middle scale", 4, 20, 0.75f, 1},
         }) {
        SCOPED_TRACE(c.what);
        DynamicResolution dr;
        const Played r = Play(dr, 3000, Pixels(c.fixedMs, c.pixelMs));
        EXPECT_FLOAT_EQ(dr.scale(), c.settled);
        EXPECT_LE(r.changes, c.maxChanges) << "the scale should settle, not hunt";
        EXPECT_GE(r.lowest, dr.settings().floor);
    }
}

TEST(DynamicResolution, ClimbsBackWhenTheSceneGetsCheaper) {
    DynamicResolution dr;
    Play(dr, 100, Pixels(12, 64));
    ASSERT_FLOAT_EQ(dr.scale(), 0.5f);
    const Played r = Play(dr, 200, Pixels(3, 6));
    EXPECT_FLOAT_EQ(dr.scale(), 1.0f);
    EXPECT_EQ(r.changes, 4) << "one step at a time: 0.625, 0.75, 0.875, 1";
}

TEST(DynamicResolution, OneHitchOrABadReadingMovesNothing) {
    DynamicResolution dr;
    int frame = 0;
    const Played r = Play(dr, 600, [&](float s) {
        ++frame;
        if (frame % 50 == 0) return 400.0;  // a stall: loading, a page fault
        if (frame % 50 == 1) return std::numeric_limits<double>::quiet_NaN();
        if (frame % 50 == 2) return -3.0;
        return Pixels(4, 8)(s);
    });
    EXPECT_EQ(r.changes, 0);
    EXPECT_FLOAT_EQ(dr.scale(), 1.0f);
}

// A display that waits for its refresh makes every frame cost the budget, hiding the headroom.
TEST(DynamicResolution, APacedDisplayGetsBackToFullSizeByTryingStepsUp) {
    DynamicResolution dr;
    Play(dr, 30, [](float) { return 40.0; });  // a burst of slow frames forces a drop
    ASSERT_LT(dr.scale(), 1.0f);
    Play(dr, 6000, [](float) { return kBudget; });
    EXPECT_FLOAT_EQ(dr.scale(), 1.0f);
}

TEST(DynamicResolution, AStepUpThatOverrunsIsUndoneAndTriedLessOften) {
    DynamicResolution dr;
    Play(dr, 100, Pixels(12, 64));  // to the floor
    // Paced at the budget up to 0.75; above that the work itself overruns.
    const auto cost = [](float s) { return s <= 0.75f ? kBudget : 24.0f; };
    Play(dr, 120, [](float) { return kBudget * 0.5; });  // headroom: climbs to 0.75
    Play(dr, 200, cost);
    ASSERT_FLOAT_EQ(dr.scale(), 0.75f);
    int tries = 0;
    for (int i = 0; i < 12000; ++i) {
        const float before = dr.scale();
        tries += dr.Update(cost(before)) > before;
    }
    EXPECT_FLOAT_EQ(dr.scale(), 0.75f);
    EXPECT_GE(tries, 2);
    EXPECT_LE(tries, 5) << "each failed try doubles the wait (600, 1200, 2400, 4800 frames)";
}

TEST(DynamicResolution, FollowsTheBudgetOfAFrameRateCap) {
    DynamicResolution dr;
    dr.SetBudget(1000.0f / 30.0f);
    Play(dr, 300, Pixels(4, 20));  // 24 ms at full size: over 60 fps, within 30
    EXPECT_FLOAT_EQ(dr.scale(), 1.0f);
}

}  // namespace
