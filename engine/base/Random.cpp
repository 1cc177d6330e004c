/*
 * A PCG32 generator that steps its 64-bit state once per draw; the static functions share one
 * instance with a fixed starting seed.
 */
#include "engine/base/Random.h"

namespace engine {
namespace {
Random& Shared() {
    static Random source(0x5EED);
    return source;
}
}  // namespace

// The increment must be odd for the full period, hence the | 1.
Random::Random(uint64_t seed) : state_(0), inc_((seed << 1u) | 1u) {
    NextU32();
    state_ += seed;
    NextU32();
}

// PCG32 (XSH-RR).
uint32_t Random::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a shift by 32, which is undefined, into 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::NextInt(int a, int b) {
    if (b <= a) return a;
    // Widened before subtracting so the span cannot overflow int. For [2, 5) the span is 3, and a
    // draw of 0x80000000 gives r = 1, so 3.
    auto span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Lemire's multiply-shift; the tiny bias is irrelevant for game use.
    uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32u;
    return static_cast<int>(a + static_cast<int64_t>(r));
}

float Random::NextFloat(float a, float b) {
    float t = static_cast<float>(NextU32()) / 4294967295.0f;
    return a + (b - a) * t;
}

void Random::Seed(uint64_t seed) { Shared() = Random(seed); }
int Random::Range(int a, int b) { return Shared().NextInt(a, b); }
float Random::Range(float a, float b) { return Shared().NextFloat(a, b); }
float Random::Value() { return Shared().NextFloat(0.0f, 1.0f); }

}  // namespace engine
