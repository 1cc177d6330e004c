/*
 * Checks how an AudioClip turns a recipe of layers, envelopes and gains into samples, and how it
 * refuses a recipe whose values are out of range. Recipe builds a one-layer clip, a test adjusts
 * the fields it is about, and OnLoaded then renders the buffer or returns an error text, where an
 * empty string means success. Samples have to be read after that call. Peak and Frequency reduce a
 * stretch of the buffer to one number, so levels and pitch can be compared with a tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "engine/audio/AudioClip.h"

using engine::AudioClip;
using Wave = AudioClip::Wave;

namespace {

// The clip comes back not yet rendered, so the caller can still change its fields and must call
// OnLoaded before reading samples. Fields not set here, such as gain, sweepTo, cutoff, delay and
// seed, keep their defaults.
AudioClip Recipe(Wave wave, float duration, AudioClip::Envelope env = {}) {
    AudioClip clip;
    clip.name = "Test";
    clip.duration = duration;
    AudioClip::Layer layer;
    layer.wave = wave;
    layer.frequency = 300;
    layer.envelope = env;
    clip.layers = {layer};
    return clip;
}

// The default end, SIZE_MAX, is cut down to the buffer's size, so a range may reach past the end.
// An empty range gives 0.
float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

// Upward zero crossings per second over [from, to) samples.
double Frequency(const std::vector<float>& s, size_t from, size_t to) {
    int crossings = 0;
    // A step from below zero to zero or above counts once per cycle, even when a sample lands
    // exactly on 0. The count is whole, so a window of 0.1 s resolves steps of 10 Hz. The range is
    // not clamped as in Peak: to must be above from and at most s.size().
    for (size_t i = from + 1; i < to; ++i) crossings += s[i - 1] < 0 && s[i] >= 0;
    return crossings * static_cast<double>(AudioClip::kSampleRate) / static_cast<double>(to - from);
}

}  // namespace

TEST(AudioClipRecipe, LengthFollowsDuration) {
    for (float d : {0.01f, 0.5f, 2.0f, 60.0f}) {
        AudioClip clip = Recipe(Wave::Sine, d);
        ASSERT_EQ(clip.OnLoaded(), "") << d;
        EXPECT_EQ(clip.sampleCount(), static_cast<int>(std::lround(d * AudioClip::kSampleRate))) << d;
        // Rounding to a whole sample shifts the length by at most half a sample period, well
        // inside this tolerance.
        EXPECT_NEAR(clip.length(), d, 1e-4) << d;
    }
}

TEST(AudioClipRecipe, EveryWaveRisesFromAndReleasesToSilence) {
    const AudioClip::Envelope env{0.02f, 0.05f, 0.6f, 0.1f};
    for (Wave w : {Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle, Wave::WhiteNoise, Wave::BrownNoise}) {
        AudioClip clip = Recipe(w, 0.5f, env);
        ASSERT_EQ(clip.OnLoaded(), "");
        const auto& s = clip.samples();
        const std::string wave(EnumInfoFor(w).NameOf(static_cast<int>(w)));
        EXPECT_EQ(s.front(), 0.0f) << wave;
        EXPECT_EQ(s.back(), 0.0f) << wave;
        EXPECT_GT(Peak(s), 0.05f) << wave;
        // The sustained middle is held at 0.6 at most.
        EXPECT_LE(Peak(s, 3000, 7000), 0.6f + 1e-5f) << wave;
    }
}

TEST(AudioClipRecipe, EnvelopeLevels) {
    // Over a 1 s sound the attack peaks at 0.1 s, the decay reaches 0.5 at 0.3 s and the release
    // starts at 1 - 0.4 = 0.6 s. So t = 0.2 is halfway down the decay, 1 - 0.5 * 0.5 = 0.75, and t
    // = 0.8 is halfway through the release, 0.25.
    const AudioClip::Envelope env{0.1f, 0.2f, 0.5f, 0.4f};
    struct Case {
        float t, expected;
    } cases[] = {
        {0.0f, 0.0f}, {0.05f, 0.5f}, {0.1f, 1.0f}, {0.2f, 0.75f}, {0.3f, 0.5f}, {0.6f, 0.5f}, {0.8f, 0.25f}, {1.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(env.LevelAt(c.t, 1.0f), c.expected, 1e-5f) << "t=" << c.t;
    // Without ramps the level is the sustain from the first to the last sample.
    const AudioClip::Envelope flat{0, 0, 0.7f, 0};
    EXPECT_FLOAT_EQ(flat.LevelAt(0, 1), 0.7f);
    EXPECT_FLOAT_EQ(flat.LevelAt(1, 1), 0.7f);
}

TEST(AudioClipRecipe, SweepGlidesToItsTarget) {
    AudioClip clip = Recipe(Wave::Sine, 1.0f, {0, 0, 1, 0});
    clip.layers[0].frequency = 200;
    clip.layers[0].sweepTo = 800;
    ASSERT_EQ(clip.OnLoaded(), "");
    const auto& s = clip.samples();
    const size_t tenth = s.size() / 10;
    // A glide by equal ratios averages near 200 * 4^0.05 = 214 Hz over the first tenth and 746 Hz
    // over the last. The tolerances leave room for the coarse crossing count, and would also admit
    // a linear glide at 230 and 770 Hz.
    EXPECT_NEAR(Frequency(s, 0, tenth), 215, 25);                     // 200 Hz rising
    EXPECT_NEAR(Frequency(s, s.size() - tenth, s.size()), 745, 60);  // ... to 800 Hz
}

TEST(AudioClipRecipe, LowPassDarkensNoise) {
    // Mean step between neighbouring samples: a low-pass removes the fast changes, so the value
    // drops as the cutoff goes down.
    auto roughness = [](const std::vector<float>& s) {
        double sum = 0;
        for (size_t i = 1; i < s.size(); ++i) sum += std::abs(s[i] - s[i - 1]);
        return sum / static_cast<double>(s.size());
    };
    AudioClip open = Recipe(Wave::WhiteNoise, 0.5f, {0, 0, 1, 0});
    AudioClip dark = Recipe(Wave::WhiteNoise, 0.5f, {0, 0, 1, 0});
    dark.layers[0].cutoff = 200;
    ASSERT_EQ(open.OnLoaded(), "");
    ASSERT_EQ(dark.OnLoaded(), "");
    EXPECT_LT(roughness(dark.samples()), roughness(open.samples()) * 0.1);
}

TEST(AudioClipRecipe, NoiseFollowsItsSeed) {
    AudioClip a = Recipe(Wave::WhiteNoise, 0.1f), b = Recipe(Wave::WhiteNoise, 0.1f), c = Recipe(Wave::WhiteNoise, 0.1f);
    c.layers[0].seed = 2;
    // The error texts are joined, so one failing clip is enough to make the result non-empty.
    ASSERT_EQ(a.OnLoaded() + b.OnLoaded() + c.OnLoaded(), "");
    EXPECT_EQ(a.samples(), b.samples());
    EXPECT_NE(a.samples(), c.samples());
}

TEST(AudioClipRecipe, DelayAndLengthPlaceALayer) {
    AudioClip clip = Recipe(Wave::Square, 1.0f, {0, 0, 1, 0});
    clip.layers[0].delay = 0.25f;
    clip.layers[0].length = 0.25f;
    clip.layers[0].gain = 0.5f;
    clip.gain = 0.5f;
    ASSERT_EQ(clip.OnLoaded(), "");
    const auto& s = clip.samples();
    // The integer division can fall half a sample short of 0.25 s, which is why the silent tail is
    // checked from 2 * q + 4 instead of right at 2 * q.
    const size_t q = AudioClip::kSampleRate / 4;
    EXPECT_EQ(Peak(s, 0, q), 0.0f);
    EXPECT_FLOAT_EQ(Peak(s, q, 2 * q), 0.25f);  // layer gain × clip gain
    EXPECT_EQ(Peak(s, 2 * q + 4), 0.0f);
}

TEST(AudioClipRecipe, LayersSumAndClampAtFullScale) {
    AudioClip clip = Recipe(Wave::Square, 0.1f, {0, 0, 1, 0});
    // Copies of one layer run in phase and add up directly. Passing an element of the same vector
    // to push_back is allowed even when the vector has to grow.
    clip.layers.push_back(clip.layers[0]);
    clip.layers.push_back(clip.layers[0]);
    ASSERT_EQ(clip.OnLoaded(), "");
    EXPECT_FLOAT_EQ(Peak(clip.samples()), 1.0f);
}

TEST(AudioClipRecipe, BadRecipesAreRefusedWithTheReason) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each spoil breaks one rule of a good 1 s recipe, and message is a fragment that the error
    // must contain. The delay limit in the text, 0..1 s, follows the clip's duration, and the last
    // case shows that the index names the failing layer.
    struct Case {
        const char* what;
        std::function<void(AudioClip&)> spoil;
        const char* message;
    } cases[] = {
        {"zero duration", [](AudioClip& c) { c.duration = 0; }, "duration 0 s is outside 0.01..60 s"},
        {"too long", [](AudioClip& c) { c.duration = 61; }, "duration 61 s is outside 0.01..60 s"},
        {"NaN duration", [&](AudioClip& c) { c.duration = nan; }, "duration nan s"},
        {"loud clip", [](AudioClip& c) { c.gain = 2; }, "gain 2 is outside 0..1"},
        {"no layers", [](AudioClip& c) { c.layers.clear(); }, "at least one layer"},
        {"17 layers", [](AudioClip& c) { c.layers.resize(17, c.layers[0]); }, "17 layers, at most 16"},
        {"infrasound", [](AudioClip& c) { c.layers[0].frequency = 5; }, "layers[0].frequency 5 Hz is outside 20..10000 Hz"},
        {"ultrasound", [](AudioClip& c) { c.layers[0].frequency = 50000; }, "layers[0].frequency 50000 Hz"},
        {"wild sweep", [](AudioClip& c) { c.layers[0].sweepTo = 1e6f; }, "layers[0].sweepTo 1e+06 Hz"},
        {"low cutoff", [](AudioClip& c) { c.layers[0].cutoff = 5; }, "layers[0].cutoff 5 Hz"},
        {"negative layer gain", [](AudioClip& c) { c.layers[0].gain = -1; }, "layers[0].gain -1 is outside 0..1"},
        {"delay past the end", [](AudioClip& c) { c.layers[0].delay = 2; }, "layers[0].delay 2 s is outside 0..1 s"},
        {"negative attack", [](AudioClip& c) { c.layers[0].envelope.attack = -0.1f; }, "layers[0].envelope.attack -0.1 s"},
        {"sustain above 1", [](AudioClip& c) { c.layers[0].envelope.sustain = 2; }, "layers[0].envelope.sustain 2"},
        {"unknown wave", [](AudioClip& c) { c.layers[0].wave = static_cast<Wave>(99); }, "layers[0].wave is not a known wave"},
        {"second layer", [](AudioClip& c) { c.layers.push_back(c.layers[0]); c.layers[1].frequency = 0; }, "layers[1].frequency 0 Hz"},
    };
    for (const Case& c : cases) {
        AudioClip clip = Recipe(Wave::Sine, 1.0f);
        clip.name = "Bad";
        // The clip has to load cleanly first, so that there are samples for the refused second
        // load to discard.
        ASSERT_EQ(clip.OnLoaded(), "") << c.what;
        c.spoil(clip);
        const std::string error = clip.OnLoaded();
        EXPECT_NE(error.find("AudioClip \"Bad\": "), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(clip.sampleCount(), 0) << c.what << ": a refused recipe leaves no stale samples";
    }
}

TEST(AudioClipRecipe, NoiseIgnoresFrequency) {
    AudioClip clip = Recipe(Wave::BrownNoise, 0.2f);
    // A pitched wave is refused at 0 Hz, as the bad recipes show, but brown noise has no pitch to
    // set.
    clip.layers[0].frequency = 0;
    EXPECT_EQ(clip.OnLoaded(), "");
    EXPECT_GT(clip.sampleCount(), 0);
}

namespace {
// Collects the names of float and array fields without visiting the array's elements, so the
// fields inside a layer do not show up. The set makes the comparison independent of the order of
// reflection.
struct FieldNames : engine::Reflector {
    std::set<std::string> names;
    void Field(const char* n, float&) override { names.insert(n); }
    void ArrayField(const char* n, engine::ArrayAccess&) override { names.insert(n); }
};
}  // namespace

TEST(AudioClipRecipe, ContentCanDeclareIt) {
    auto asset = engine::AssetRegistry::Get().Create("AudioClip");
    ASSERT_NE(std::dynamic_pointer_cast<AudioClip>(asset), nullptr);
    FieldNames r;
    asset->Reflect(r);
    EXPECT_EQ(r.names, (std::set<std::string>{"duration", "gain", "layers"}));
}
