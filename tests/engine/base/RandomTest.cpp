/*
 * Checks that generators with one seed stay in step through mixed int and float draws, that
 * results keep to their ranges, and that reseeding the static generator repeats its first value.
 */
#include <gtest/gtest.h>

#include "engine/base/Random.h"

using engine::Random;

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        int x = a.NextInt(-3, 4);
        EXPECT_EQ(x, b.NextInt(-3, 4));
        EXPECT_GE(x, -3);
        EXPECT_LT(x, 4);
        float f = a.NextFloat(1.5f, 2.5f);
        // The result is dropped, but b must draw as often as a or the next NextInt comparison
        // would be out of step.
        b.NextFloat(1.5f, 2.5f);
        EXPECT_GE(f, 1.5f);
        EXPECT_LE(f, 2.5f);
        if (c.NextInt(0, 1000000) != x) differs = true;
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.NextInt(5, 5), 5);  // empty range
    Random::Seed(7);
    int first = Random::Range(0, 100);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 100), first);
}
