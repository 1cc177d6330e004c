/*
 * Checks the mixer by the samples it renders and the voice events it reports: levels, resampling,
 * pausing, the voice limit, buffer lifetime and device start-up. A typical test plays an
 * AudioSource, advances the world in frames of 1/60 s and reads the outcome from rec(). Three
 * small backends stand in for a device where that is not enough: one renders from its own thread,
 * one starts but never renders, and one fails to start. The renderer can lag behind the game side,
 * so tests step a frame before asking it for live voices.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "AudioTestSupport.h"

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::NullAudioBackend;
using engine::VoiceEnd;
using audiotest::Tone;

namespace {

class AudioMixerTest : public audiotest::AudioTest {};

// Pulls from its own thread, as a device does.
class ThreadBackend : public engine::AudioBackend {
public:
    // The flag is shared with the test because the mixer owns the backend and destroys it with the
    // world; the test can still read the flag afterwards.
    explicit ThreadBackend(std::shared_ptr<std::atomic<bool>> stopped) : stopped_(std::move(stopped)) {}
    // Destroying a std::thread that is still joinable terminates the program, so the thread is
    // joined here at the latest.
    ~ThreadBackend() override { Stop(); }
    bool Start(AudioMixer& mixer) override {
        // The format and run_ are set before the thread exists: the block below is sized for two
        // channels, and the loop would exit at once if it saw run_ still false.
        mixer.SetOutputFormat({44100, 2});
        run_ = true;
        thread_ = std::thread([this, &mixer] {
            std::vector<float> block(256 * 2);
            while (run_) {
                mixer.Render(block.data(), 256);
                for (float s : block)
                    if (!std::isfinite(s) || std::abs(s) > 1.0f) bad = true;
                ++blocks;
                std::this_thread::yield();
            }
        });
        return true;
    }
    void Stop() override {
        // The loop must be told to end before the join, or the join would wait forever. The
        // joinable check lets Stop run twice, from the mixer and again from the destructor, and
        // stopped_ turns true only once the thread has finished.
        run_ = false;
        if (thread_.joinable()) thread_.join();
        *stopped_ = true;
    }
    // Written by the device thread and read by the test while it runs, hence atomic.
    std::atomic<bool> bad{false};
    std::atomic<int> blocks{0};

private:
    std::shared_ptr<std::atomic<bool>> stopped_;
    std::atomic<bool> run_{false};
    std::thread thread_;
};

// A device that has not pulled yet.
class StalledBackend : public engine::AudioBackend {
public:
    // Reports success without ever calling Render, so the test decides when the mixer's output is
    // pulled.
    bool Start(AudioMixer&) override { return true; }
    void Stop() override {}
};

class FailingBackend : public engine::AudioBackend {
public:
    bool Start(AudioMixer&) override { return false; }
    void Stop() override {}
};

}  // namespace

TEST_F(AudioMixerTest, AKnownToneMixesToItsExpectedPeak) {
    // The clip's amplitude is 0.5, so peak is 0.5 * volume * master * voices, cut at 1: two
    // one-shots at 0.8 give 0.8, and three at full volume would give 1.5 but clamp to 1.
    struct Case {
        const char* what;
        float volume;
        int oneShots;  // 0: one Play voice
        float master;
        float peak;
    } cases[] = {
        {"volume scales", 0.8f, 0, 1.0f, 0.4f},
        {"voices in phase add", 0.8f, 2, 1.0f, 0.8f},
        {"master scales", 1.0f, 0, 0.5f, 0.25f},
        {"the sum clamps at full scale", 1.0f, 3, 1.0f, 1.0f},
    };
    auto clip = Tone("A", 1.0f, 441.0f, 0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource* src = Source("Speaker", clip);
        src->volume = c.volume;
        mixer().SetMasterVolume(c.master);
        rec().ResetOutput();
        if (c.oneShots == 0) src->Play();
        for (int i = 0; i < c.oneShots; ++i) src->PlayOneShot(clip);
        StepFrames(10);
        // 50 clip samples a cycle, resampled to 48 kHz: the crest sits within 0.2 % of the ideal.
        EXPECT_NEAR(rec().peak(), c.peak, 0.002f * c.peak + 1e-6f);
        // Destruction takes effect at the end of the frame, so one more step is needed to keep
        // this voice out of the next case.
        world->Destroy(src->gameObject());
        StepFrames(1);
    }
}

TEST_F(AudioMixerTest, OutputFollowsTheClipSampleForSample) {
    auto clip = Tone("A", 0.5f, 441.0f, 1.0f);
    const auto& s = clip->samples();
    struct Case {
        int rate, channels;
    } cases[] = {{AudioClip::kSampleRate, 1}, {2 * AudioClip::kSampleRate, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        mixer().SetOutputFormat({c.rate, c.channels});
        AudioSource* src = Source("Speaker", clip);
        src->volume = 0.5f;
        rec().capture = true;
        rec().ResetOutput();
        src->Play();
        StepFrames(3);
        const auto& out = rec().captured();
        const int step = c.rate / AudioClip::kSampleRate;  // output frames per clip sample
        ASSERT_GT(out.size(), 1000u);
        for (size_t f = 0; f + 1 < out.size() / c.channels; ++f) {
            // At twice the clip's rate, odd output frames fall halfway between two samples: frame
            // 3 expects the mean of s[1] and s[2]. At the clip's own rate step is 1 and the
            // samples pass through unchanged.
            const float expected = f % step == 0 ? s[f / step] : 0.5f * (s[f / step] + s[f / step + 1]);
            for (int ch = 0; ch < c.channels; ++ch) ASSERT_NEAR(out[f * c.channels + ch], 0.5f * expected, 1e-6f) << f;
        }
        world->Destroy(src->gameObject());
        StepFrames(1);
    }
}

TEST_F(AudioMixerTest, AVolumeChangeReachesWhatIsPlaying) {
    AudioSource* src = Source("Speaker", Tone("A", 2.0f, 441.0f, 0.5f));
    src->Play();
    StepFrames(2);
    EXPECT_NEAR(rec().peak(), 0.5f, 0.002f);
    src->volume = 0.25f;
    StepFrames(1);  // the change ramps in over one block
    // The recorded peak is a maximum, so it is reset after the ramp; otherwise the louder start of
    // the ramp would hide the new level of 0.5 * 0.25 = 0.125.
    rec().ResetOutput();
    StepFrames(2);
    EXPECT_NEAR(rec().peak(), 0.125f, 0.001f);
}

TEST_F(AudioMixerTest, SoundRunsOnRealTimeWhateverTheTimeScale) {
    AudioSource* src = Source("Speaker", Tone("A", 0.5f));
    world->time.timeScale = 0;
    src->Play();
    StepSeconds(0.25);
    EXPECT_EQ(world->time.time, 0.0);
    EXPECT_NEAR(src->time(), 0.25f, 1e-4);
    // 0.25 + 0.26 s passes the clip's 0.5 s, so the voice ends although game time has stood still.
    StepSeconds(0.26);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioMixerTest, PausingTheApplicationOrTheMixerHoldsEveryVoice) {
    struct Case {
        const char* what;
        void (*pause)(engine::World&, bool);
    } cases[] = {
        {"application", [](engine::World& w, bool p) { w.SetApplicationPaused(p); }},
        {"mixer", [](engine::World& w, bool p) { w.Service<AudioMixer>().SetPaused(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource* src = Source("Speaker", Tone("A", 2.0f));
        src->Play();
        StepFrames(6);
        c.pause(*world, true);
        // One paused frame goes by before the reset, so the silence check covers output from a
        // pause already in effect.
        StepFrames(1);
        rec().ResetOutput();
        StepFrames(30);
        EXPECT_NEAR(src->time(), 0.1f, 1e-4);
        EXPECT_EQ(rec().peak(), 0.0f);
        c.pause(*world, false);
        StepFrames(6);
        EXPECT_NEAR(src->time(), 0.2f, 1e-4);
        EXPECT_GT(rec().peak(), 0.9f);
        world->Destroy(src->gameObject());
        StepFrames(1);
    }
}

TEST_F(AudioMixerTest, ANewVoiceBeyondTheLimitEndsTheOldestOneShot) {
    AudioSource* music = Source("Music", Tone("Theme", 5.0f));
    AudioSource* fx = Source("Fx", Tone("Hit", 5.0f));
    music->Play();
    // Together with the music this asks for one voice more than the limit, so the last one-shot
    // forces one out.
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i) fx->PlayOneShot(fx->clip);
    EXPECT_EQ(mixer().voiceCount(), AudioMixer::kMaxVoices);
    ASSERT_EQ(rec().StopsOf(), 1);
    EXPECT_EQ(LastStop()->reason, VoiceEnd::Stolen);
    EXPECT_TRUE(LastStop()->oneShot);
    // Event 0 is the start of the music and event 1 the first one-shot, which is the oldest voice
    // that may be taken.
    EXPECT_EQ(LastStop()->voice, rec().events()[1].voice);
    EXPECT_EQ(music->voiceCount(), 1);
    StepFrames(1);
    EXPECT_EQ(mixer().renderer().liveVoices(), AudioMixer::kMaxVoices);
}

TEST_F(AudioMixerTest, SampleBuffersOutliveTheVoicesThatReadThem) {
    auto clip = Tone("A", 2.0f);
    ASSERT_NE(mixer().SetBackend(std::make_unique<StalledBackend>()), nullptr);
    // A weak pointer watches the buffer without keeping it alive.
    std::weak_ptr<const std::vector<float>> old = clip->sampleBuffer();
    AudioSource* src = Source("Speaker", clip);
    src->Play();
    StepFrames(1);
    ASSERT_EQ(clip->OnLoaded(), "");  // new samples; the playing voice still reads the old ones
    src->Stop();
    StepFrames(3);
    EXPECT_FALSE(old.expired()) << "the device has not yet heard of the stop";
    std::vector<float> block(64 * 2);
    // Rendering lets the mixer's output side take in the stop, and the next frame gives the game
    // side its turn to let the buffer go. The buffer must be gone after both.
    mixer().Render(block.data(), 64);
    StepFrames(1);
    EXPECT_TRUE(old.expired());
}

TEST_F(AudioMixerTest, ADeviceThreadPullsSafelyWhileTheGamePlays) {
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    auto* device = mixer().SetBackend(std::make_unique<ThreadBackend>(stopped));
    ASSERT_NE(device, nullptr);
    auto a = Tone("A", 0.3f), b = Tone("B", 0.05f, 880.0f);
    AudioSource* music = Source("Music", a);
    AudioSource* fx = Source("Fx", b);
    music->loop = true;
    // The different periods make the calls meet in changing combinations: frame 15 has a Play and
    // a one-shot, frame 35 a Play that is stopped again at once.
    for (int frame = 0; frame < 300; ++frame) {
        if (frame % 5 == 0) music->Play();
        if (frame % 3 == 0) fx->PlayOneShot(b, 0.7f);
        if (frame % 7 == 0) music->Stop();
        if (frame % 11 == 0) {
            ASSERT_EQ(b->OnLoaded(), "");  // fresh buffers while old ones play
        }
        music->volume = (frame % 10) / 10.0f;
        StepFrames(1);
    }
    while (device->blocks < 10) std::this_thread::yield();
    // The device must be read before the world goes, since the backend dies with it; after that
    // only the shared flag is left to ask.
    EXPECT_FALSE(device->bad);
    world.reset();  // the mixer stops the device before its buffers go
    EXPECT_TRUE(*stopped);
}

TEST_F(AudioMixerTest, ABackendThatCannotStartLeavesSilenceAndALogLine) {
    EXPECT_EQ(mixer().SetBackend(std::make_unique<FailingBackend>()), nullptr);
    EXPECT_TRUE(log.Contains("audio output could not start"));
    AudioSource* src = Source("Speaker", Tone("A", 1.0f));
    src->Play();
    // Starting a voice is still recorded when there is no device to hear it.
    EXPECT_EQ(rec().StartsOf("A"), 1);
}
