// The audio manager: named sounds on their own sources, the switches applied at start, the
// music pause, the two random loops and the single surviving instance.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "engine/audio/AudioTestSupport.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameController.h"
#include "support/GameFixture.h"

using namespace engine;
using namespace game;

namespace {

// Drives the audio manager through simulated frames and judges it by the voice events of a null
// audio backend and by the state of its sources. Build() wires a complete manager and steps one
// frame so that it has started; each test then calls the manager, steps time and reads the
// results. Voice starts and stops are checked after a further frame, while volume, clip and mute
// can be read at once. Tests that run several cases replace the world and call Build() again,
// because the pointers kept here belong to the world that made them.
class AudioManagerTest : public testsupport::GameTest {
protected:
    // Asks for the mixer up front, so that the service exists before any source is built.
    AudioManagerTest() { world->Service<AudioMixer>(); }

    /// The manager on its own root "Audio", its sources as children; started by the next frame.
    AudioManager* Build() {
        // Activation is held back until every field below is filled; otherwise the manager could
        // wake with its lists still empty.
        world->SuspendActivation();
        GameObject* root = Make("Audio");
        am = root->AddComponent<AudioManager>();
        auto source = [&](const std::string& name, std::shared_ptr<AudioClip> clip = nullptr) {
            auto* s = Make(name, root)->AddComponent<AudioSource>();
            // Nothing may start by itself, or the counts of started voices would include sounds no
            // test asked for.
            s->playOnAwake = false;
            s->clip = std::move(clip);
            return s;
        };
        // Sources and catalogue entries are paired by index, so this order must match that of
        // am->sounds below.
        for (const char* name : {"Step", "Jump", "OpenDoor"}) {
            AudioSource* s = source(name);
            am->audioSourceOncePlay.push_back(s);
            named[name] = s;
        }
        am->sounds = {Sound("Step", audiotest::Tone("Step", 0.8f), true),
                      Sound("Jump", audiotest::Tone("Jump", 0.25f), false),
                      Sound("OpenDoor", audiotest::Tone("OpenDoor", 1.0f), false)};
        // A volume unlike the default lets a test see that PlayOther copies it to the source.
        am->sounds[2].volume = 0.4f;
        bg = source("BackGround", audiotest::Tone("MusicHome", 2.0f));
        bg->loop = true;
        bgIngame = source("BackGroundIngame", audiotest::Tone("MusicIngame", 2.0f));
        click = source("Click", audiotest::Tone("ButtonClick", 0.06f));
        // The voice source starts without a clip; the snail test checks that the loop gives it
        // one.
        voice = source("VoiceSnail");
        noise = source("NoiseThudra");
        am->sourceBackGround = bg;
        am->sourceBackGroundIngame = bgIngame;
        am->sourceClick = click;
        am->randomVoiceSnail = voice;
        am->randomNoiseThudra = noise;
        // These clips are shorter than the pauses of their loops (7 s for voices, at least 10 s
        // for noises), so one has ended before the next begins.
        am->clipVoiceSnail = {audiotest::Tone("SnailVoice1", 1.4f), audiotest::Tone("SnailVoice2", 1.2f)};
        am->clipNoiseThudra = {audiotest::Tone("ThudraNoise1", 2.0f), audiotest::Tone("ThudraNoise2", 1.6f),
                               audiotest::Tone("ThudraNoise3", 2.4f)};
        // The two switches act on these lists alone: a source left out of both would never be
        // muted.
        am->settingsMusic = {bg, bgIngame};
        am->settingsSound = {click, named["Step"], named["Jump"], named["OpenDoor"], voice, noise};
        world->ResumeActivation();
        StepFrames(1);
        return am;
    }
    // Casting to a reference throws when the mixer runs on another backend, so a wrong setup fails
    // here and not through empty event lists.
    NullAudioBackend& rec() { return dynamic_cast<NullAudioBackend&>(world->Service<AudioMixer>().backend()); }
    /// Game times at which a voice of the source's object started.
    std::vector<double> StartsOn(const std::string& sourceName) {
        std::vector<double> out;
        // Events name their source by its path from the root, which is why "Audio/" is put in
        // front.
        for (const VoiceEvent& e : rec().events())
            if (e.started && e.source == "Audio/" + sourceName) out.push_back(e.time);
        return out;
    }

    // Owned by the world, not by the fixture: after world.reset() these pointers dangle until
    // Build() sets them again.
    AudioManager* am = nullptr;
    std::map<std::string, AudioSource*> named;
    AudioSource *bg = nullptr, *bgIngame = nullptr, *click = nullptr, *voice = nullptr, *noise = nullptr;
};

}  // namespace

TEST_F(AudioManagerTest, TheSameNameRestartsItsSourceWhileDifferentNamesOverlap) {
    Build();
    am->PlayOther("Step");
    StepFrames(6);
    am->PlayOther("Step");
    StepFrames(1);
    EXPECT_EQ(rec().StartsOf("Step"), 2);
    ASSERT_EQ(rec().StopsOf("Step"), 1);
    // The first event that is not a start must be Step's single stop. The ASSERT above makes sure
    // there is one, since the result is dereferenced unchecked.
    EXPECT_EQ(std::find_if(rec().events().begin(), rec().events().end(),
                           [](const VoiceEvent& e) { return !e.started; })->reason,
              VoiceEnd::Restarted);
    EXPECT_EQ(named["Step"]->voiceCount(), 1);
    EXPECT_LT(named["Step"]->time(), 0.05f) << "started again from the beginning";

    am->PlayOther("Jump");
    StepFrames(1);
    EXPECT_TRUE(named["Step"]->isPlaying());
    EXPECT_TRUE(named["Jump"]->isPlaying());
    EXPECT_EQ(rec().StopsOf("Step"), 1) << "another name leaves Step playing";

    // The entry's volume, loop flag and clip are given to the source at each play.
    EXPECT_TRUE(named["Step"]->loop);
    EXPECT_FALSE(named["Jump"]->loop);
    // No frame is stepped before the next checks: volume and clip are on the source as soon as
    // PlayOther returns.
    am->PlayOther("OpenDoor");
    EXPECT_FLOAT_EQ(named["OpenDoor"]->volume, 0.4f);
    EXPECT_EQ(named["OpenDoor"]->clip->name, "OpenDoor");
    // 1.5 s outlasts Jump (0.25 s) and also a single pass of Step (0.8 s), so only looping can
    // keep Step going.
    StepSeconds(1.5);
    EXPECT_TRUE(named["Step"]->isPlaying()) << "a looping entry keeps going";
    EXPECT_FALSE(named["Jump"]->isPlaying());
    // Each call is listed in order, including the one that restarted Step.
    EXPECT_EQ(am->played, (std::vector<std::string>{"Step", "Step", "Jump", "OpenDoor"}));
}

TEST_F(AudioManagerTest, AnUnknownOrMiscasedNameIsSilentAndHarmless) {
    Build();
    // Matching is exact: a different case or a trailing space makes another name. Stopping such a
    // name must be as harmless as playing it.
    for (const char* name : {"Nope", "step", "Step ", ""}) {
        am->PlayOther(name);
        am->StopOther(name);
    }
    StepFrames(2);
    EXPECT_EQ(rec().StartsOf(), 0);
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(world->containedErrors(), 0);
}

TEST_F(AudioManagerTest, StopOtherStopsOneNameAndStopAllSoundEveryNamedSoundButNotTheMusic) {
    Build();
    am->PlayBackGround();
    for (const char* name : {"Step", "Jump", "OpenDoor"}) am->PlayOther(name);
    StepFrames(1);
    am->StopOther("Jump");
    StepFrames(1);
    EXPECT_FALSE(named["Jump"]->isPlaying());
    EXPECT_TRUE(named["Step"]->isPlaying());
    // Jump is already stopped here, so this also covers stopping a source that is idle.
    am->StopAllSound();
    StepFrames(1);
    for (const auto& [name, src] : named) EXPECT_FALSE(src->isPlaying()) << name;
    EXPECT_TRUE(bg->isPlaying());
}

TEST_F(AudioManagerTest, StoredSwitchesMuteTheirSourcesAtStartOnlyWhenExactlyOne) {
    struct Case {
        const char* what;
        // An empty optional leaves the key unwritten, which differs from storing 0.
        std::optional<float> music, sound;
        bool musicMuted, soundMuted;
    } cases[] = {
        {"fresh store", std::nullopt, std::nullopt, false, false},
        {"both on", 0.0f, 0.0f, false, false},
        {"music off", 1.0f, 0.0f, true, false},
        {"sound off", 0.0f, 1.0f, false, true},
        {"both off", 1.0f, 1.0f, true, true},
        {"odd values leave the scene's state", 0.5f, 2.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old world goes first, so its manager is gone before the next one wakes; a second
        // manager alongside a living one would destroy itself.
        world.reset();
        world = std::make_unique<World>();
        world->Service<AudioMixer>();
        // Clears the previous case's switches. The new ones must be stored before Build(), because
        // the manager reads them when it starts.
        store->DeleteAll();
        if (c.music) Prefs::SAVEVOLUMEMUSIC = *c.music;
        if (c.sound) Prefs::SAVEVOLUMESOUND = *c.sound;
        Build();
        EXPECT_EQ(bg->mute, c.musicMuted);
        EXPECT_EQ(bgIngame->mute, c.musicMuted);
        for (AudioSource* s : {click, named["Step"], voice, noise}) EXPECT_EQ(s->mute, c.soundMuted);
    }
}

TEST_F(AudioManagerTest, SwitchesMuteAndUnmuteOnlyTheirOwnList) {
    Build();
    // True means muted, the same sense as a stored 1.
    am->SettingsMusic(true);
    EXPECT_TRUE(bg->mute);
    EXPECT_FALSE(click->mute);
    am->SettingsSound(true);
    am->SettingsMusic(false);
    EXPECT_FALSE(bg->mute);
    EXPECT_TRUE(click->mute);
    EXPECT_TRUE(named["Jump"]->mute);
    // A muted source still plays on (silently), so turning sound back on is heard at once.
    am->PlayOther("Step");
    StepFrames(1);
    EXPECT_TRUE(named["Step"]->isPlaying());
}

TEST_F(AudioManagerTest, ClickAndMusicPlayFromTheirStart) {
    Build();
    am->Click();
    StepFrames(2);
    am->Click();
    StepFrames(1);
    EXPECT_EQ(rec().StartsOf("ButtonClick"), 2);
    EXPECT_EQ(click->voiceCount(), 1);
    // Neither track stops the other: both are playing after these two calls.
    am->PlayBackGroundIngame();
    am->PlayBackGround();
    StepFrames(1);
    EXPECT_TRUE(bg->isPlaying());
    EXPECT_TRUE(bgIngame->isPlaying());
    am->StopBackGroundIngame();
    am->StopBackGround();
    StepFrames(1);
    EXPECT_FALSE(bg->isPlaying());
    EXPECT_FALSE(bgIngame->isPlaying());
}

TEST_F(AudioManagerTest, PauseBgHoldsTheMusicForTheScreensJingle) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "lose");
        world.reset();
        world = std::make_unique<World>();
        world->Service<AudioMixer>();
        Build();
        am->PlayBackGround();
        // One second into a two-second clip, so the held position is clearly neither the start nor
        // the end.
        StepSeconds(1);
        const float before = bg->time();
        am->PauseBg(win);
        // Brackets the length of the pause: after a win the music is still held at 2.6 s and back
        // by 2.8 s, after a loss held at 3.9 s and back by 4.1 s.
        StepSeconds(win ? 2.6 : 3.9);
        EXPECT_FALSE(bg->isPlaying());
        EXPECT_NEAR(bg->time(), before, 0.02f) << "held where it was";
        StepSeconds(0.2);
        EXPECT_TRUE(bg->isPlaying());
    }
}

TEST_F(AudioManagerTest, ContinueBgEndsTheLoopsAndPlaysTheMusicOnlyWhenItHasAClip) {
    Build();
    am->RandomNoiseThudra();
    am->PauseBg(false);
    bg->clip = {};
    am->ContinueBg();  // no clip: nothing changes, the loop goes on
    StepSeconds(30);
    const size_t noises = StartsOn("NoiseThudra").size();
    // Gaps are at most 14 s, so 30 s hold starts at 0, by about 14 and by about 28: three at the
    // least.
    EXPECT_GE(noises, 3u);
    bg->clip = audiotest::Tone("MusicHome", 2.0f);
    am->ContinueBg();
    // Longer than two of the longest gaps, so a loop still alive would have added noises.
    StepSeconds(30);
    EXPECT_EQ(StartsOn("NoiseThudra").size(), noises) << "the noise loop ended";
    EXPECT_TRUE(bg->isPlaying());
}

TEST_F(AudioManagerTest, TheNoiseLoopWaitsTenToFourteenWholeSecondsAndEndsAtItsFlag) {
    // Coarse frames keep the long run cheap: 300 s take 6000 steps.
    frameTime = 0.05;  // five minutes of play
    Build();
    am->RandomNoiseThudra();
    StepSeconds(300);
    std::vector<double> t = StartsOn("NoiseThudra");
    // Even if each gap were the longest, 300 / 14 leaves 21 gaps and so 22 starts; 20 allows some
    // slack.
    ASSERT_GE(t.size(), 20u);
    // Build() has already stepped one frame, so the loop is started at a game time of 0.05.
    EXPECT_NEAR(t.front(), frameTime, 1e-6) << "the first noise plays at once";
    std::set<long> gaps;
    for (size_t i = 1; i < t.size(); ++i) {
        const double gap = t[i] - t[i - 1];
        EXPECT_GE(gap, 10.0 - 1e-6);
        // A wait ends on a frame boundary, so a gap may run over by up to one frame.
        EXPECT_LE(gap, 14.0 + frameTime + 1e-6);
        // Rounding removes that overrun: 10.05 counts as 10.
        gaps.insert(std::lround(gap));
    }
    EXPECT_EQ(gaps, (std::set<long>{10, 11, 12, 13, 14})) << "every whole second from 10 to 14 occurs";
    std::set<std::string> clips;
    for (const VoiceEvent& e : rec().events())
        if (e.started && e.source == "Audio/NoiseThudra") {
            clips.insert(e.clip);
            EXPECT_TRUE(e.oneShot);
        }
    EXPECT_EQ(clips.size(), 3u) << "each noise is chosen";

    am->checkRandomNnoiseThudra = true;
    // 15 s exceeds the longest wait of 14 s, so the loop is sure to have reached its check of the
    // flag.
    StepSeconds(15);  // the pass in progress ends at its next check
    const size_t after = StartsOn("NoiseThudra").size();
    am->checkRandomNnoiseThudra = false;
    StepSeconds(60);
    EXPECT_EQ(StartsOn("NoiseThudra").size(), after) << "clearing the flag does not revive an ended loop";
}

TEST_F(AudioManagerTest, SnailVoicesGoOnEverySevenSecondsWhilePlayAndEndOnceAStoppedChapterEnds) {
    GameController* gc = Make("Game")->AddComponent<GameController>();
    Build();
    gc->inGame = true;
    am->checkRandomSoundSnail = true;  // a stop left over from an earlier chapter
    am->PlayVoiceSnail();
    EXPECT_FALSE(am->checkRandomSoundSnail);
    StepSeconds(20);
    std::vector<double> t = StartsOn("VoiceSnail");
    // Voices start at about 0, 7 and 14 s; the next is due at 21 s.
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NEAR(t[1] - t[0], 7.0, 1.0 / 60 + 1e-6);
    EXPECT_NE(voice->clip.get(), nullptr) << "the voice becomes the source's clip";

    // Stopped while the chapter is in play: the voice ends now, the loop goes on.
    voice->PlayOneShot(am->clipVoiceSnail[0]);
    StepFrames(1);
    am->StopVoiceSnail();
    StepFrames(1);
    EXPECT_EQ(voice->voiceCount(), 0);
    StepSeconds(7.1);
    // The 7.1 s run from about 20 to 27.1 s and take in the pass at 21 s but not the one at 28 s:
    // 3 + 1 by hand + 1 = 5.
    EXPECT_EQ(StartsOn("VoiceSnail").size(), 5u) << "a new voice within 7 s";

    // The chapter ends: the stopped loop ends at its next pass.
    gc->inGame = false;
    // The pass due at about 28 s finds the stop and no chapter in play, and ends. Had it gone on,
    // 30 s would have brought several more voices.
    StepSeconds(30);
    EXPECT_EQ(StartsOn("VoiceSnail").size(), 5u);
}

TEST_F(AudioManagerTest, OutOfPlayTheVoiceLoopRunsUntilItIsStopped) {
    Build();  // no game controller: no chapter is in play
    am->PlayVoiceSnail();
    StepSeconds(15);
    // Starts at about 0, 7 and 14 s.
    EXPECT_EQ(StartsOn("VoiceSnail").size(), 3u) << "nothing stopped it yet";
    am->StopVoiceSnail();
    StepSeconds(30);
    EXPECT_EQ(StartsOn("VoiceSnail").size(), 3u);
}

TEST_F(AudioManagerTest, CreateSoundBuildsANumberedCatalogueNamedAfterItsClips) {
    Build();
    am->audioClips = {audiotest::Tone("CabinetOpen", 0.7f), audiotest::Tone("KeyDrop", 0.5f)};
    // Replaces the catalogue from Build() but leaves the three sources alone, so they keep their
    // old object names.
    am->CreateSound();
    ASSERT_EQ(am->sounds.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const Sound& s = am->sounds[static_cast<size_t>(i)];
        EXPECT_EQ(s.name, am->audioClips[static_cast<size_t>(i)]->name);
        EXPECT_EQ(s.number, i);
        EXPECT_FLOAT_EQ(s.volume, 1.0f);
        EXPECT_FLOAT_EQ(s.pitch, 1.0f);
        EXPECT_FALSE(s.loop);
        EXPECT_FALSE(s.playAwake);
    }
    am->PlayOther("KeyDrop");
    StepFrames(1);
    EXPECT_TRUE(named["Jump"]->isPlaying()) << "entry 1 plays on source 1";
    EXPECT_EQ(named["Jump"]->clip->name, "KeyDrop");

    // More entries than sources: the extra entry logs once per play and nothing breaks.
    am->audioClips.push_back(audiotest::Tone("A", 0.1f));
    am->audioClips.push_back(audiotest::Tone("B", 0.1f));
    am->CreateSound();
    // Four clips now face three sources: A at index 2 still has one, B at index 3 has none.
    am->PlayOther("B");
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(world->containedErrors(), 0);
}

TEST_F(AudioManagerTest, CheckFieldsRefusesACatalogueItCannotPlay) {
    // A bare manager outside any world is enough, since CheckFields only looks at the fields and
    // returns its complaint as text, empty when there is none.
    AudioManager m;
    m.sounds = {Sound("Step", {}, true), Sound("Jump", {}, false)};
    EXPECT_NE(m.CheckFields().find("2 sounds"), std::string::npos) << m.CheckFields();
    // Two empty slots pass: the number of sources is compared, not what they hold.
    m.audioSourceOncePlay.resize(2);
    EXPECT_EQ(m.CheckFields(), "");
    m.sounds[1].name = "Step";
    EXPECT_NE(m.CheckFields().find("given twice"), std::string::npos);
    // Puts the name right again, so that the volume is the only fault left.
    m.sounds[1].name = "Jump";
    m.sounds[1].volume = 1.5f;
    EXPECT_NE(m.CheckFields().find("volume"), std::string::npos);
}

TEST_F(AudioManagerTest, ASecondManagerDestroysItselfAndTheFirstSurvivesTheSceneLoad) {
    std::vector<World::SceneBuilder> scenes;
    for (int i = 0; i < 2; ++i)
        scenes.push_back([](World& w) {
            GameObject* root = w.CreateObject("Audio");
            root->AddComponent<AudioManager>();
            w.CreateObject("Scenery");
        });
    world->SetScenes(std::move(scenes));
    world->LoadSceneNow(0);
    StepFrames(1);
    AudioManager* first = AudioManager::ins.get();
    ASSERT_NE(first, nullptr);
    // This manager has no sources or clips, so its loop must survive both that and the scene
    // change without a contained error.
    first->RandomNoiseThudra();
    // Unlike LoadSceneNow, this load takes place while frames are stepped; the extra frame lets
    // the second manager remove itself.
    world->LoadScene(1);
    StepFrames(2);
    EXPECT_EQ(AudioManager::ins.get(), first);
    int managers = 0;
    // Adds 1 for each root that carries a manager, as the comparison converts to 0 or 1.
    for (GameObject* r : world->roots()) managers += r->GetComponent<AudioManager>() != nullptr;
    EXPECT_EQ(managers, 1);
    EXPECT_NE(world->Find("Scenery"), nullptr);
    EXPECT_TRUE(first->gameObject()->activeInHierarchy());
    EXPECT_EQ(world->containedErrors(), 0);
}
