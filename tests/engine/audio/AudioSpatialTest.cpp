// Sources placed in the world: quieter with distance, panned to their side of the main camera;
// flat sources (the default) mix exactly as before.
#include <algorithm>
#include <cmath>

#include "AudioTestSupport.h"
#include "engine/audio/AudioRenderer.h"
#include "engine/render/Camera.h"

using engine::AudioMixer;
using engine::AudioSource;
using engine::SpatialMix;
using engine::Transform;
using audiotest::Tone;

TEST(AudioSpatialize, GainFallsWithDistanceAndPanFollowsTheListenersRight) {
    const glm::quat ahead = Transform::EulerToQuat({0, 0, 0});
    const glm::quat turned = Transform::EulerToQuat({0, 180, 0});
    const float k = AudioMixer::kMaxPan;
    const struct {
        const char* what;
        glm::vec3 source;
        glm::quat ear;
        float blend, minD, maxD;
        SpatialMix expected;
    } cases[] = {
        {"flat ignores the place", {30, 0, 0}, ahead, 0, 1, 50, {1, 0}},
        {"within minDistance: full", {0, 0, 0.5f}, ahead, 1, 1, 50, {1, 0}},
        {"straight ahead: centred", {0, 0, 4}, ahead, 1, 1, 50, {0.25f, 0}},
        {"to the right", {4, 0, 0}, ahead, 1, 1, 50, {0.25f, k}},
        {"to the left", {-2, 0, 0}, ahead, 1, 2, 50, {1, -k}},
        {"behind a turned listener, on its left", {4, 0, 0}, turned, 1, 1, 50, {0.25f, -k}},
        {"beyond maxDistance: held", {0, 0, 400}, ahead, 1, 1, 40, {1.0f / 40, 0}},
        {"half blend", {10, 0, 0}, ahead, 0.5f, 1, 50, {0.55f, 0.5f * k}},
        {"bad distances fall back", {0, 0, 2}, ahead, 1, -3, NAN, {1, 0}},
    };
    for (const auto& c : cases) {
        const SpatialMix m = AudioMixer::Spatialize(c.source, {0, 0, 0}, c.ear, c.blend, c.minD, c.maxD);
        EXPECT_NEAR(m.gain, c.expected.gain, 1e-5) << c.what;
        EXPECT_NEAR(m.pan, c.expected.pan, 1e-5) << c.what;
    }
}

TEST(AudioSpatialize, PanLowersOnlyTheFarChannel) {
    float l = 0, r = 0;
    engine::AudioRenderer::PanGains(0, l, r);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(r, 1);
    engine::AudioRenderer::PanGains(0.8f, l, r);
    EXPECT_NEAR(l, 0.2f, 1e-6);
    EXPECT_EQ(r, 1);
    engine::AudioRenderer::PanGains(-5, l, r);  // held to a side
    EXPECT_EQ(l, 1);
    EXPECT_EQ(r, 0);
}

class AudioSpatialTest : public audiotest::AudioTest {
protected:
    AudioSpatialTest() {
        ear = Make("Camera");
        ear->tag = engine::Camera::kMainCameraTag;
        ear->AddComponent<engine::Camera>();
    }
    /// Peaks of the left and right channels over a few frames of what plays now.
    std::pair<float, float> ChannelPeaks() {
        rec().capture = true;
        rec().ResetOutput();
        StepFrames(6);
        float l = 0, r = 0;
        const auto& s = rec().captured();
        // The first frame ramps from the old gains; measure after it.
        for (size_t i = s.size() / 2 & ~size_t(1); i + 1 < s.size(); i += 2) {
            l = std::max(l, std::abs(s[i]));
            r = std::max(r, std::abs(s[i + 1]));
        }
        return {l, r};
    }
    engine::GameObject* ear = nullptr;
};

TEST_F(AudioSpatialTest, APlacedSourceIsHeardFromItsSideAndDistanceAsTheCameraMoves) {
    AudioSource* src = Source("Monster", Tone("Growl", 2.0f, 441.0f, 0.5f));
    src->loop = true;
    src->spatialBlend = 1;
    src->minDistance = 1;
    src->transform()->SetPosition({2, 0, 0});
    src->Play();
    StepFrames(1);

    auto [l, r] = ChannelPeaks();
    EXPECT_NEAR(r, 0.5f * 0.5f, 0.01f);                                // half as loud at 2 m
    EXPECT_NEAR(l, 0.5f * 0.5f * (1 - AudioMixer::kMaxPan), 0.01f);  // and mostly on the right

    ear->transform.SetRotation(Transform::EulerToQuat({0, 180, 0}));  // the player turns round
    std::tie(l, r) = ChannelPeaks();
    EXPECT_GT(l, 4 * r);

    ear->transform.SetPosition({2, 0, -1});  // a metre away, straight behind: full and centred
    std::tie(l, r) = ChannelPeaks();
    EXPECT_NEAR(l, 0.5f, 0.01f);
    EXPECT_NEAR(r, 0.5f, 0.01f);
}

TEST_F(AudioSpatialTest, FlatSourcesAndSourcesWithoutAListenerMixAsBefore) {
    AudioSource* music = Source("Music", Tone("Theme", 2.0f, 441.0f, 0.5f));
    music->loop = true;
    music->transform()->SetPosition({40, 0, 0});  // far off to the right, but flat
    music->Play();
    StepFrames(1);
    auto [l, r] = ChannelPeaks();
    EXPECT_NEAR(l, 0.5f, 0.005f);
    EXPECT_NEAR(r, 0.5f, 0.005f);

    music->spatialBlend = 1;
    world->Destroy(ear);  // no main camera: nothing to hear it from
    StepFrames(1);
    std::tie(l, r) = ChannelPeaks();
    EXPECT_NEAR(l, 0.5f, 0.005f);
    EXPECT_NEAR(r, 0.5f, 0.005f);
}

TEST_F(AudioSpatialTest, PositionFieldsOutsideTheirRangesAreRefused) {
    AudioSource* src = Source("S", nullptr);
    EXPECT_EQ(src->CheckFields(), "");
    src->spatialBlend = 1.5f;
    EXPECT_NE(src->CheckFields().find("spatialBlend"), std::string::npos);
    src->spatialBlend = 1;
    src->minDistance = 0;
    EXPECT_NE(src->CheckFields().find("minDistance"), std::string::npos);
    src->minDistance = 5;
    src->maxDistance = 4;
    EXPECT_NE(src->CheckFields().find("maxDistance"), std::string::npos);
}
