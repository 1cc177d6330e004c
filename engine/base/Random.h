#pragma once
// One seeded random source. The mapping to ranges is our own, so a seed gives the same
// sequence with every compiler and standard library.
#include <cstdint>

namespace engine {

class Random {
public:
    /// Restarts the sequence of the shared source.
    static void Seed(uint64_t seed);
    /// Uniform integer in [a, b); returns a when b <= a.
    static int Range(int a, int b);
    /// Uniform float in [a, b] (both ends included).
    static float Range(float a, float b);
    /// Uniform float in [0, 1].
    static float Value();

    /// An independent source, for code that must not disturb the shared sequence.
    explicit Random(uint64_t seed);
    int NextInt(int a, int b);
    float NextFloat(float a, float b);
    uint32_t NextU32();

private:
    uint64_t state_;
    uint64_t inc_;
};

}  // namespace engine
