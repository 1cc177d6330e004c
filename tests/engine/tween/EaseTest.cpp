/*
 * Checks EaseValue in two ways. A table pins chosen curves to known values at points inside the
 * range, and a sweep over the whole enum checks the rules tweens build on: start at 0, end at
 * exactly 1, never step back.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// Values follow from the curve formulas: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and InExpo
// at 0.5 is 2^-5 = 0.03125.
const EaseCase kCases[] = {
    {Ease::Linear, 0.25f, 0.25f},        {Ease::Linear, 0.5f, 0.5f},
    {Ease::InSine, 0.5f, 0.292893f},     {Ease::OutSine, 0.5f, 0.707107f},
    {Ease::InOutSine, 0.25f, 0.146447f}, {Ease::InOutSine, 0.5f, 0.5f},
    {Ease::InQuad, 0.5f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InQuart, 0.5f, 0.0625f},      {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f}, {Ease::InOutQuart, 0.75f, 0.96875f},
    {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f}, {Ease::InOutExpo, 0.75f, 0.984375f},
};
}  // namespace

TEST(EaseTest, ValuesAtChosenPoints) {
    for (const EaseCase& c : kCases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f)
            << EnumInfoFor(c.ease).NameOf(static_cast<int>(c.ease)) << " at " << c.t;
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsExactlyAtOneAndNeverTurnsBack) {
    // Casting the index to Ease needs enum values that run from 0 without gaps, in step with the
    // names.
    for (size_t i = 0; i < EnumInfoFor(Ease{}).names.size(); ++i) {
        const Ease e = static_cast<Ease>(i);
        const auto name = EnumInfoFor(e).NameOf(static_cast<int>(i));
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f) << name;
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f) << name;
        // Times outside 0 to 1 are clamped to the nearer end.
        EXPECT_EQ(EaseValue(e, -0.5f), 0.0f) << name;
        EXPECT_EQ(EaseValue(e, 2.0f), 1.0f) << name;
        float last = 0;
        for (int k = 1; k <= 100; ++k) {
            const float v = EaseValue(e, static_cast<float>(k) / 100.0f);
            EXPECT_GE(v, last) << name << " at " << k;
            EXPECT_LE(v, 1.0f) << name;
            last = v;
        }
    }
}
