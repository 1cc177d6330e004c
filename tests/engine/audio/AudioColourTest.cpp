// What distance and walls do to a placed sound, measured on the mixed output: a far or walled-off
// source loses its top, a walled-off one also comes back from the hall's echo after it stops,
// and a near, clear one mixes exactly as before. The mixes are kept as WAV files beside the test
// (sound_mix/) for a person to listen to.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "engine/render/Camera.h"
#include "engine/audio/AudioTestSupport.h"

using engine::AudioMixer;
using engine::AudioSource;
using engine::SpatialMix;

namespace {

// Level and brightness of one channel: brightness is the mean step between samples over the
// mean level, near 1.4 for white noise and small for a dark sound.
struct Measure {
    double level = 0;
    double brightness = 0;
};

Measure Of(const std::vector<float>& stereo, size_t from, size_t to) {
    double sum = 0, steps = 0;
    size_t n = 0;
    for (size_t i = from * 2 + 2; i < to * 2 && i < stereo.size(); i += 2, ++n) {
        sum += std::abs(stereo[i]);
        steps += std::abs(stereo[i] - stereo[i - 2]);
    }
    Measure m;
    if (n == 0 || sum == 0) return m;
    m.level = sum / n;
    m.brightness = steps / sum;
    return m;
}

std::shared_ptr<engine::AudioClip> Noise(const std::string& name) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->duration = 2.0f;
    engine::AudioClip::Layer layer;
    layer.wave = engine::AudioClip::Wave::WhiteNoise;
    layer.gain = 0.5f;
    layer.envelope = {0, 0, 1, 0};
    clip->layers = {layer};
    EXPECT_EQ(clip->OnLoaded(), "");
    return clip;
}

class AudioColourTest : public audiotest::AudioTest {
protected:
    AudioColourTest() {
        engine::GameObject* ear = Make("Camera");
        ear->tag = engine::Camera::kMainCameraTag;
        ear->AddComponent<engine::Camera>();
        src = Source("Monster", Noise("Breath"));
        src->loop = true;
        src->spatialBlend = 1;
        src->minDistance = 2;
        src->maxDistance = 30;
    }
    /// Mixes `seconds` of what plays now and returns the left channel's measure (after the first
    /// frame, whose gains ramp from the last ones); the mix is kept as sound_mix/<name>.wav.
    Measure Mix(const std::string& name, float seconds = 0.5f) {
        rec().capture = true;
        rec().ResetOutput();
        StepFrames(static_cast<int>(seconds / frameTime));
        const std::vector<float>& s = rec().captured();
        Keep(name, s);
        const size_t frames = s.size() / 2;
        return Of(s, frames / 10, frames);
    }
    static void Keep(const std::string& name, const std::vector<float>& stereo) {
        std::vector<float> left;
        for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
        std::string why;
        std::filesystem::create_directories("sound_mix");
        // Kept at the mixer's rate: a listener hears exactly what was measured.
        engine::WriteWav(std::filesystem::path("sound_mix") / (name + ".wav"), left, 48000, why);
    }
    AudioSource* src = nullptr;
};

}  // namespace

TEST(AudioOcclude, AWallMufflesSoftensAndEchoesInProportion) {
    const SpatialMix near = AudioMixer::Spatialize({0, 0, 1}, {0, 0, 0}, {1, 0, 0, 0}, 1, 2, 30);
    EXPECT_EQ(near.cutoff, 0) << "within minDistance nothing is filtered";
    const SpatialMix far = AudioMixer::Spatialize({0, 0, 30}, {0, 0, 0}, {1, 0, 0, 0}, 1, 2, 30);
    EXPECT_NEAR(far.cutoff, AudioMixer::kFarCutoff, 1);
    const SpatialMix flat = AudioMixer::Spatialize({0, 0, 30}, {0, 0, 0}, {1, 0, 0, 0}, 0, 2, 30);
    EXPECT_EQ(flat.cutoff, 0) << "a flat sound has no distance";

    const SpatialMix shut = AudioMixer::Occlude(near, 1);
    EXPECT_NEAR(shut.cutoff, AudioMixer::kOccludedCutoff, 1);
    EXPECT_NEAR(shut.gain, AudioMixer::kOccludedGain, 1e-5);
    EXPECT_NEAR(shut.echo, AudioMixer::kOccludedEcho, 1e-5);
    const SpatialMix half = AudioMixer::Occlude(far, 0.5f);
    EXPECT_LT(half.cutoff, far.cutoff);
    EXPECT_GT(half.cutoff, AudioMixer::kOccludedCutoff);
    EXPECT_EQ(AudioMixer::Occlude(far, 0).cutoff, far.cutoff);
    EXPECT_EQ(AudioMixer::Occlude(far, NAN).gain, far.gain) << "a bad value changes nothing";
}

TEST_F(AudioColourTest, DistanceAndAWallTakeTheTopOffAndTheWallBringsAnEcho) {
    src->transform()->SetPosition({0, 0, 1});
    src->Play();
    StepFrames(1);
    const Measure clear = Mix("near_clear");
    // The clip's 22 kHz noise, raised to the device's 48 kHz, measures about 0.66.
    EXPECT_GT(clear.brightness, 0.6) << "white noise stays bright within minDistance";

    src->transform()->SetPosition({0, 0, 30});
    StepFrames(1);
    const Measure far = Mix("far_clear");
    EXPECT_LT(far.brightness, 0.75 * clear.brightness);

    src->transform()->SetPosition({0, 0, 1});
    src->occlusion = 1;
    StepFrames(1);
    const Measure walled = Mix("near_walled");
    EXPECT_LT(walled.brightness, 0.3 * clear.brightness) << "muffled";
    EXPECT_LT(walled.brightness, 0.5 * far.brightness) << "darker than distance alone makes it";
    EXPECT_LT(walled.level, clear.level);

    // Stopped behind the wall, the hall goes on answering for a moment; stopped in the open it does not.
    src->Stop();
    StepFrames(2);
    const Measure tail = Mix("near_walled_tail", 0.3f);
    EXPECT_GT(tail.level, 0.02 * walled.level);

    src->occlusion = 0;
    src->Play();
    StepFrames(30);
    src->Stop();
    StepFrames(2);
    const Measure openTail = Mix("near_clear_tail", 0.3f);
    EXPECT_LT(openTail.level, 0.2 * tail.level);
}

TEST_F(AudioColourTest, TheEchoDiesAwayAndLeavesTheOutputSilent) {
    src->transform()->SetPosition({0, 0, 1});
    src->occlusion = 1;
    src->Play();
    StepFrames(10);
    src->Stop();
    StepFrames(static_cast<int>(15 / frameTime));  // longer than any repeat can ring
    rec().capture = true;
    rec().ResetOutput();
    StepFrames(10);
    EXPECT_EQ(rec().peak(), 0.0f);
}
