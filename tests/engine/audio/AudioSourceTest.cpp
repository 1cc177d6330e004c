/*
 * Checks how an AudioSource starts, restarts, pauses and ends its voices, and how enabling,
 * activation and destruction of its object affect them. A source has one voice driven by Play and
 * any number of overlapping one-shots; Pause and Stop act on both kinds. Tests call the source,
 * step the world in frames of 1/60 s, and compare the source's own state with the mixer's voice
 * count and the recorded start and stop events. Stop events carry a reason, which tells a restart
 * from a natural end, a disabling or a destruction.
 */
#include <cmath>
#include <functional>

#include "AudioTestSupport.h"

using engine::AudioSource;
using engine::VoiceEnd;
using audiotest::Tone;

namespace {
class AudioSourceTest : public audiotest::AudioTest {};
}  // namespace

TEST_F(AudioSourceTest, PlayTwiceRestartsTheOneVoice) {
    AudioSource* src = Source("Speaker", Tone("Step", 1.0f));
    src->Play();
    StepFrames(12);
    EXPECT_NEAR(src->time(), 0.2f, 1e-4);
    src->Play();
    EXPECT_EQ(src->voiceCount(), 1);
    // The comparison is exact because the new voice has not been advanced by a frame yet.
    EXPECT_EQ(src->time(), 0.0f);
    EXPECT_EQ(rec().StartsOf("Step"), 2);
    ASSERT_EQ(rec().StopsOf("Step"), 1);
    EXPECT_EQ(LastStop()->reason, VoiceEnd::Restarted);
    StepFrames(1);
    // The renderer learns of the swap when it next renders, so a frame has to pass before it is
    // asked.
    EXPECT_EQ(mixer().renderer().liveVoices(), 1);
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndThePlayVoice) {
    auto step = Tone("Step", 1.0f);
    AudioSource* src = Source("Speaker", step);
    src->Play();
    src->PlayOneShot(Tone("Jump", 1.0f));
    StepFrames(6);
    src->PlayOneShot(step, 0.5f);
    // One Play voice plus the two one-shots, Jump and Step; sharing a clip with the Play voice
    // does not merge them.
    EXPECT_EQ(src->voiceCount(), 3);
    EXPECT_EQ(rec().StopsOf(), 0);
    int oneShots = 0;
    for (const auto& e : rec().events()) oneShots += e.oneShot;
    EXPECT_EQ(oneShots, 2);
    // Play restarts only its own voice.
    src->Play();
    EXPECT_EQ(src->voiceCount(), 3);
    StepFrames(1);
    EXPECT_EQ(mixer().renderer().liveVoices(), 3);
}

TEST_F(AudioSourceTest, RecordsSayWhenWhereWhatAndHow) {
    engine::GameObject* root = Make("Map");
    AudioSource* src = Source("Door", Tone("OpenDoor", 0.1f), root);
    StepFrames(3);
    src->PlayOneShot(src->clip);
    ASSERT_EQ(rec().events().size(), 1u);
    const engine::VoiceEvent& e = rec().events()[0];
    EXPECT_TRUE(e.started);
    // The source is named by its path from the root object, so equally named objects under
    // different parents can be told apart.
    EXPECT_EQ(e.source, "Map/Door");
    EXPECT_EQ(e.clip, "OpenDoor");
    EXPECT_TRUE(e.oneShot);
    EXPECT_DOUBLE_EQ(e.time, world->time.time);
}

TEST_F(AudioSourceTest, NonLoopingVoicesEndAtTheirLength) {
    struct Case {
        bool oneShot;
        // Pitch scales the playing speed, so the voice lasts 0.5 / pitch seconds: 30 frames at
        // pitch 1, 15 at pitch 2 and 60 at pitch 0.5. The test looks one frame before that and
        // again on it.
        float pitch;
        int lastFrame;  // frames of 1/60 s; 0.5 s clip
    } cases[] = {{false, 1.0f, 30}, {true, 1.0f, 30}, {false, 2.0f, 15}, {true, 0.5f, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "oneShot " << c.oneShot << " pitch " << c.pitch);
        AudioSource* src = Source("Speaker", Tone("Beep", 0.5f));
        src->pitch = c.pitch;
        if (c.oneShot) src->PlayOneShot(src->clip);
        else src->Play();
        StepFrames(c.lastFrame - 1);
        EXPECT_TRUE(src->isPlaying());
        StepFrames(1);
        EXPECT_FALSE(src->isPlaying());
        EXPECT_EQ(src->voiceCount(), 0);
        ASSERT_NE(LastStop(), nullptr);
        EXPECT_EQ(LastStop()->reason, VoiceEnd::Ended);
        world->Destroy(src->gameObject());
        StepFrames(1);
        // Cleared last, so that LastStop in the next case cannot return an event from this one.
        rec().ClearEvents();
    }
}

TEST_F(AudioSourceTest, LoopKeepsPlayingPastTheLengthUntilTurnedOff) {
    AudioSource* src = Source("Music", Tone("Theme", 0.25f));
    src->loop = true;
    src->Play();
    StepSeconds(1.1);
    EXPECT_TRUE(src->isPlaying());
    // 1.1 s is four laps of 0.25 s plus 0.1 s; time() gives the position within the lap, not the
    // total played.
    EXPECT_NEAR(src->time(), 0.1f, 1e-3);
    EXPECT_EQ(rec().StopsOf(), 0);
    // Turned off, it plays out the lap it is in.
    src->loop = false;
    // From 0.1 s the lap has 0.15 s left, which is nine frames. This step has to stay short of
    // that and the next one has to use it up.
    StepSeconds(0.12);
    EXPECT_TRUE(src->isPlaying());
    StepSeconds(0.02);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(LastStop()->reason, VoiceEnd::Ended);
}

TEST_F(AudioSourceTest, OneShotsNeverLoop) {
    AudioSource* src = Source("Music", Tone("Theme", 0.25f));
    src->loop = true;
    src->PlayOneShot(src->clip);
    // Longer than the 0.25 s clip, so a one-shot that obeyed the source's loop flag would still be
    // there.
    StepSeconds(0.3);
    EXPECT_EQ(src->voiceCount(), 0);
}

TEST_F(AudioSourceTest, MuteKeepsTimeButSilences) {
    AudioSource* src = Source("Speaker", Tone("Hum", 2.0f));
    src->mute = true;
    src->Play();
    StepSeconds(0.5);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.5f, 1e-3);
    EXPECT_EQ(rec().peak(), 0.0f);
    src->mute = false;
    StepFrames(2);
    // The peak was 0 up to the unmuting, so it needs no reset: a loud sample can only have come
    // from the last two frames.
    EXPECT_GT(rec().peak(), 0.9f);
    EXPECT_NEAR(src->time(), 0.5f + 2.0f / 60, 1e-3);
}

TEST_F(AudioSourceTest, PlaysWhenEnabledIfPlayOnAwake) {
    // off and on take the source out of play and back by different routes: its own object, its
    // parent, or the component itself.
    struct Case {
        const char* what;
        bool playOnAwake;
        std::function<void(AudioSource&)> off, on;
        bool plays;
    } cases[] = {
        {"object activated", true, [](AudioSource& s) { s.gameObject()->SetActive(false); },
         [](AudioSource& s) { s.gameObject()->SetActive(true); }, true},
        {"parent activated", true, [](AudioSource& s) { s.gameObject()->parent()->SetActive(false); },
         [](AudioSource& s) { s.gameObject()->parent()->SetActive(true); }, true},
        {"source enabled", true, [](AudioSource& s) { s.SetEnabled(false); }, [](AudioSource& s) { s.SetEnabled(true); },
         true},
        {"playOnAwake off", false, [](AudioSource& s) { s.gameObject()->SetActive(false); },
         [](AudioSource& s) { s.gameObject()->SetActive(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* parent = Make("Monster");
        AudioSource* src = Source("Voice", Tone("Roar", 1.0f), parent);
        src->playOnAwake = c.playOnAwake;
        // The source already exists when playOnAwake is set, so it is switched off and on to give
        // the flag a fresh enabling to act on.
        c.off(*src);
        c.on(*src);
        EXPECT_EQ(src->isPlaying(), c.plays);
        if (c.plays) {
            // Each enabling starts the clip over.
            StepFrames(10);
            c.off(*src);
            c.on(*src);
            EXPECT_EQ(src->time(), 0.0f);
            EXPECT_EQ(src->voiceCount(), 1);
        }
        // The source's object is a child and goes with its parent.
        world->Destroy(parent);
        StepFrames(1);
    }
}

TEST_F(AudioSourceTest, CreatedInactiveItPlaysAtFirstActivation) {
    // The object starts inactive so that the clip can be assigned before the first enabling.
    // playOnAwake is left at its default, and the test relies on that being on.
    engine::GameObject* go = Make("Captain", nullptr, false);
    auto* src = go->AddComponent<AudioSource>();
    src->clip = Tone("CaptainQuorrinStart", 1.0f);
    EXPECT_EQ(rec().StartsOf(), 0);
    go->SetActive(true);
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioSourceTest, DisablingDeactivatingOrDestroyingStopsEveryVoice) {
    // Disabling ends the voices within the call, while Destroy leaves them until the end of the
    // frame; atOnce selects which of the two is checked.
    struct Case {
        const char* what;
        std::function<void(AudioSource&)> act;
        VoiceEnd reason;
        bool atOnce;  // false: at the end of the frame, with the destruction
    } cases[] = {
        {"source disabled", [](AudioSource& s) { s.SetEnabled(false); }, VoiceEnd::Disabled, true},
        {"object deactivated", [](AudioSource& s) { s.gameObject()->SetActive(false); }, VoiceEnd::Disabled, true},
        {"parent deactivated", [](AudioSource& s) { s.gameObject()->parent()->SetActive(false); }, VoiceEnd::Disabled,
         true},
        {"object destroyed", [](AudioSource& s) { s.world().Destroy(s.gameObject()); }, VoiceEnd::Destroyed, false},
        {"parent destroyed", [](AudioSource& s) { s.world().Destroy(s.gameObject()->parent()); }, VoiceEnd::Destroyed,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* parent = Make("Grisk");
        // Two of the cases leave the parent alive or not by themselves, so the reference is asked
        // at the end whether there is still a parent to destroy.
        engine::Ref<engine::GameObject> parentRef(parent);
        AudioSource* src = Source("Model", Tone("GriskKill", 5.0f), parent);
        // With playOnAwake on, switching the source back on below would start a new voice and
        // spoil the count of 0.
        src->playOnAwake = false;
        src->loop = true;
        src->Play();
        src->PlayOneShot(src->clip);
        StepFrames(1);
        rec().ClearEvents();
        c.act(*src);
        if (c.atOnce) {
            EXPECT_EQ(mixer().voiceCount(), 0);
            // Coming back does not resume them.
            parent->SetActive(true);
            src->gameObject()->SetActive(true);
            src->SetEnabled(true);
        }
        StepFrames(1);
        EXPECT_EQ(mixer().voiceCount(), 0);
        EXPECT_EQ(mixer().renderer().liveVoices(), 0);
        // The Play voice and the one-shot. Their start events were cleared before the act, so the
        // list holds what the act caused.
        ASSERT_EQ(rec().StopsOf("GriskKill"), 2);
        EXPECT_EQ(LastStop()->reason, c.reason);
        if (engine::GameObject* left = parentRef.get()) world->Destroy(left);
        StepFrames(1);
    }
}

TEST_F(AudioSourceTest, ADestroyedSourcePlaysOnUntilTheEndOfTheFrame) {
    AudioSource* src = Source("Bird", Tone("Cheep", 5.0f));
    src->Play();
    world->Destroy(src->gameObject());
    EXPECT_TRUE(src->isPlaying());
    StepFrames(1);
    // The mixer is asked instead of the source, because src no longer points to a live component
    // after the frame.
    EXPECT_EQ(mixer().voiceCount(), 0);
}

TEST_F(AudioSourceTest, InactiveSourcesRefuseToPlay) {
    AudioSource* src = Source("Speaker", Tone("Beep", 1.0f));
    src->SetEnabled(false);
    src->Play();
    src->PlayOneShot(src->clip);
    EXPECT_EQ(mixer().voiceCount(), 0);
    EXPECT_TRUE(log.Contains("Speaker (AudioSource): Play on a disabled or inactive audio source does nothing"));
    EXPECT_TRUE(log.Contains("PlayOneShot on a disabled or inactive audio source does nothing"));
}

TEST_F(AudioSourceTest, PlayWithoutAClipIsSilentAndStopsThePlayVoice) {
    AudioSource* src = Source("Speaker", Tone("Beep", 1.0f));
    src->Play();
    src->clip = {};
    src->Play();
    EXPECT_EQ(src->voiceCount(), 0);
    // The reason is Stopped and not Restarted, since no new voice takes the old one's place.
    EXPECT_EQ(LastStop()->reason, VoiceEnd::Stopped);
    src->PlayOneShot({});
    EXPECT_EQ(src->voiceCount(), 0);
    EXPECT_TRUE(log.Contains("PlayOneShot without a clip"));
}

TEST_F(AudioSourceTest, PauseHoldsEveryVoiceAndStopEndsThem) {
    AudioSource* src = Source("Music", Tone("Theme", 2.0f));
    src->Play();
    src->PlayOneShot(Tone("Voice", 2.0f));
    StepFrames(6);
    src->Pause();
    // A paused source does not count as playing although its voices still exist and keep their
    // position: 6 frames give 0.1 s, 30 paused frames add nothing, and 6 more after UnPause give
    // 0.2 s.
    EXPECT_FALSE(src->isPlaying());
    StepFrames(30);
    EXPECT_NEAR(src->time(), 0.1f, 1e-4);
    src->UnPause();
    StepFrames(6);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.2f, 1e-4);
    src->Stop();
    EXPECT_EQ(src->voiceCount(), 0);
    EXPECT_EQ(rec().StopsOf("Voice"), 1);
    EXPECT_EQ(src->time(), 0.0f);
}

TEST_F(AudioSourceTest, PlayAfterPauseStartsOverAndResumesTheOneShots) {
    AudioSource* src = Source("Music", Tone("Theme", 2.0f));
    src->Play();
    src->PlayOneShot(Tone("Voice", 2.0f));
    StepFrames(6);
    src->Pause();
    src->Play();
    EXPECT_EQ(src->time(), 0.0f);
    StepFrames(6);
    // The restarted Play voice and the one-shot from before the pause, which Play has kept.
    EXPECT_EQ(src->voiceCount(), 2);
    EXPECT_EQ(mixer().IsPlaying(src->handle()), true);
}

TEST_F(AudioSourceTest, ANewClipTakesEffectAtTheNextPlay) {
    AudioSource* src = Source("Speaker", Tone("First", 1.0f));
    src->Play();
    src->clip = Tone("Second", 1.0f);
    StepFrames(6);
    // The running voice keeps its place when the clip field changes; the field is read at the next
    // Play.
    EXPECT_NEAR(src->time(), 0.1f, 1e-4);
    src->Play();
    // The restart records the stop of the old voice before the start of the new one, so the last
    // event names the new clip.
    EXPECT_EQ(rec().events().back().clip, "Second");
}

TEST_F(AudioSourceTest, CheckFieldsRefusesValuesThatCannotWork) {
    // A bare source without an object or world is enough, so CheckFields may depend on nothing but
    // the fields.
    AudioSource src;
    EXPECT_EQ(src.CheckFields(), "");
    struct Case {
        float volume, pitch;
        const char* message;
    } cases[] = {{1.5f, 1, "volume must be within 0..1"},  {-0.1f, 1, "volume"}, {0.5f, 0, "pitch must be within 0.1..3"},
                 {0.5f, 4, "pitch"}, {std::nanf(""), 1, "volume"}};
    for (const Case& c : cases) {
        // Both fields are set in every case, so a bad value from the case before cannot cause the
        // error. NaN has to be refused too, though it compares false with either bound.
        src.volume = c.volume;
        src.pitch = c.pitch;
        EXPECT_NE(src.CheckFields().find(c.message), std::string::npos) << c.volume << " " << c.pitch;
    }
}
