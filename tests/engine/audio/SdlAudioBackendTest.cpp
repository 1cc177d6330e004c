// The SDL device backend on SDL's dummy driver (a device with a real callback thread and no
// sound card): it pulls the mixer from its own thread, and stops before the mixer goes. A
// machine without any driver keeps the null backend.
#include <SDL.h>

#include <chrono>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/SdlAudioBackend.h"

using engine::SdlAudioBackend;
using audiotest::Tone;

namespace {

class SdlAudioBackendTest : public audiotest::AudioTest {};

/// Waits (in real time, with a generous bound so a stuck device fails instead of hanging).
template <class F>
bool WaitFor(F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

TEST_F(SdlAudioBackendTest, WithoutADriverOpenFailsWithAReasonAndNothingIsInstalled) {
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL audio already runs in this process";
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
    SdlAudioBackend device;
    std::string why;
    EXPECT_FALSE(device.Open(why));
    EXPECT_FALSE(device.isOpen());
    EXPECT_NE(why.find("no audio driver"), std::string::npos) << why;
    EXPECT_FALSE(device.Start(mixer()));  // harmless even if someone tries
    EXPECT_NE(dynamic_cast<engine::NullAudioBackend*>(&mixer().backend()), nullptr);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
}

TEST_F(SdlAudioBackendTest, TheDevicePullsTheMixerAndStopsBeforeItGoes) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    auto owned = std::make_unique<SdlAudioBackend>();
    std::string why;
    ASSERT_TRUE(owned->Open(why)) << why;
    EXPECT_EQ(owned->driver(), "dummy");
    SdlAudioBackend* device = mixer().SetBackend(std::move(owned));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(mixer().format().sampleRate, device->deviceFormat().sampleRate);
    EXPECT_EQ(mixer().format().channels, device->deviceFormat().channels);

    engine::AudioSource* src = Source("Speaker", Tone("A", 0.5f));
    src->loop = true;
    src->Play();
    StepFrames(3);
    EXPECT_TRUE(WaitFor([&] { return device->framesPulled() >= 2 * SdlAudioBackend::kBufferFrames; }));
    EXPECT_TRUE(WaitFor([&] { return mixer().renderer().liveVoices() == 1; }));

    // Once Stop returns no callback runs: the count stands still while the game goes on.
    device->Stop();
    const int64_t pulled = device->framesPulled();
    for (int i = 0; i < 6; ++i) {
        StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(device->framesPulled(), pulled);
    world.reset();  // closes the device after the mixer let go of it
    SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
}
