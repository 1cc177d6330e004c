// Spoken lines: a clip with a voice plays the file the build spoke when it is there and its recipe
// when it is not (one plain log line says why), through the shipped audio manager; the shipped
// tutorial speaks each line while it shows and stops when it is skipped.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/GameScenes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/WavFile.h"
#include "engine/scene/GameObject.h"
#include "game/audio/AudioManager.h"
#include "game/ui/TutorialsUI.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace engine;
using namespace game;

namespace {

// Each test fills a temporary voice folder, or leaves it empty, then loads the shipped scenes with
// Boot and reads the result off the audio source behind a sound name. The clip's spoken flag and
// its sample count tell which of the two sounds was loaded. Voice files have to be written before
// Boot. The damaged-file test skips Boot and calls OnLoaded on clips it builds itself.
class VoicedClipTest : public testsupport::GameTest {
protected:
    VoicedClipTest() { world->Service<AudioMixer>(); }

    // A failed ASSERT here returns from Boot only, so the calling test runs on.
    void Boot() {
        std::string error;
        ASSERT_EQ(e2e::LoadGameScenes(*world, error), 2u) << error;
        StepSeconds(3.5);
        ASSERT_TRUE(AudioManager::ins);
    }

    /// The source the catalogue plays this name on.
    AudioSource* SourceOf(const std::string& name) {
        // A sound's number is the index of its source. An unknown name gives nullptr, while a
        // number past the end makes at() throw.
        for (const Sound& s : AudioManager::ins->sounds)
            if (s.name == name) return AudioManager::ins->audioSourceOncePlay.at(static_cast<size_t>(s.number)).get();
        return nullptr;
    }

    // Writes a sine of amplitude 0.5 that advances 0.2 rad per sample and returns the same samples
    // for comparison: sample 100 is 0.5 * sin(20), about 0.456.
    std::vector<float> SpokenTone(const std::filesystem::path& file) {
        std::vector<float> tone(11025);
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(static_cast<float>(i) * 0.2f);
        std::string why;
        EXPECT_TRUE(WriteWav(file, tone, AudioClip::kSampleRate, why)) << why;
        return tone;
    }

    testsupport::TempDir voices;
    // Must stay below voices: members are built in order, so the folder exists before its path is
    // read, and the variable is restored before the folder goes.
    testsupport::ScopedEnv env{"SHIVERHALL_VOICE_DIR", voices.path().c_str()};
};

}  // namespace

TEST_F(VoicedClipTest, TheLoudspeakerPlaysTheSpokenLineWhenTheBuildMadeIt) {
    const std::vector<float> tone = SpokenTone(voices.path() / "LoudSpeakers.wav");
    Boot();
    AudioManager::ins->PlayOther("LoudSpeakers");
    AudioSource* src = SourceOf("LoudSpeakers");
    ASSERT_NE(src, nullptr);
    EXPECT_TRUE(src->isPlaying());
    ASSERT_TRUE(src->clip);
    EXPECT_TRUE(src->clip->spoken());
    ASSERT_EQ(src->clip->sampleCount(), static_cast<int>(tone.size()));
    // The count alone could match by chance, so one sample is compared too, with room for rounding
    // in the file.
    EXPECT_NEAR(src->clip->samples()[100], tone[100], 1e-4);
}

TEST_F(VoicedClipTest, WithoutTheSpokenFileTheRecipePlays) {
    Boot();  // the voice folder is empty
    AudioManager::ins->PlayOther("LoudSpeakers");
    AudioSource* src = SourceOf("LoudSpeakers");
    ASSERT_NE(src, nullptr);
    ASSERT_TRUE(src->clip);
    EXPECT_FALSE(src->clip->spoken());
    // The recipe lasts 1.4 s, a length the test tone does not share.
    EXPECT_EQ(src->clip->sampleCount(), static_cast<int>(std::lround(1.4 * AudioClip::kSampleRate))) << "the chime";
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(log.errors.empty()) << "a missing voice is no error: " << log.errors.front();
}

TEST_F(VoicedClipTest, AMissingOrDamagedFileIsOnePlainLineAndTheRecipe) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // OnLoaded reads them.
    std::ofstream(voices.path() / "ProbeDamaged.wav") << "RIFF but not really";
    for (const char* name : {"ProbeMissing", "ProbeDamaged"}) {
        SCOPED_TRACE(name);
        AudioClip clip;
        clip.name = name;
        clip.duration = 0.5f;
        clip.layers = {AudioClip::Layer{}};
        clip.voice.line = "TUTORIAL_Scene1";
        // An empty string means the clip loaded without a content error; the lost voice shows only
        // in the log.
        EXPECT_EQ(clip.OnLoaded(), "");
        EXPECT_FALSE(clip.spoken());
        EXPECT_EQ(clip.sampleCount(), AudioClip::kSampleRate / 2);
        clip.OnLoaded();  // a second load says nothing more
    }
    // Two clips loaded twice each give two lines, not four.
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return l.find("its recipe plays") != std::string::npos; }),
              2);
    EXPECT_TRUE(log.Contains("ProbeDamaged\": no spoken line at")) << "names the clip";
    EXPECT_TRUE(log.Contains("not a RIFF WAVE file")) << "and why";
    EXPECT_TRUE(log.errors.empty());

    AudioClip bad;
    bad.name = "ProbeBadVoice";
    bad.layers = {AudioClip::Layer{}};
    bad.voice.line = "TUTORIAL_Scene1";
    // Unlike a missing file, a malformed speaker is returned as an error that names the field.
    bad.voice.speaker = "en; rm -rf";
    EXPECT_NE(bad.OnLoaded().find("voice.speaker"), std::string::npos);
}

TEST_F(VoicedClipTest, TheTutorialSpeaksEachLineWhileItShowsAndStopsWhenSkipped) {
    SpokenTone(voices.path() / "TutorialVoice1.wav");
    SpokenTone(voices.path() / "TutorialVoice2.wav");
    Boot();
    UIManager::ins->ShowUI(MenuUI::TutorialsUI);
    StepFrames(2);
    AudioSource* first = SourceOf("TutorialVoice1");
    AudioSource* second = SourceOf("TutorialVoice2");
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(first->clip->spoken());
    EXPECT_FALSE(second->isPlaying());
    // Skips by calling the handler directly, then one frame is enough for the voices to change
    // over.
    world->Find("Tutorials")->GetComponent<TutorialsUI>()->NextScene1();
    StepFrames(1);
    EXPECT_FALSE(first->isPlaying()) << "the skipped line stops";
    EXPECT_TRUE(second->isPlaying());
    EXPECT_EQ(AudioManager::ins->played.back(), "TutorialVoice2");
}
