// The audio manager written as scene data: its catalogue records, clips by name and sources by
// path load into a working manager, and a catalogue it could not play is refused at the load.
#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/data/ContentLibrary.h"
#include "game/audio/AudioManager.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace game;

namespace {

// The shape the game scene gives the manager: one root, a child source per catalogue entry.
const char* kAudio = R"({"objects": [{
  "name": "Audio",
  "components": [{"type": "AudioManager",
    "sounds": [
      {"name": "Step", "clip": "Step", "volume": 0.8, "loop": true},
      {"name": "Jump", "clip": "Jump", "volume": 1, "pitch": 1.2, "playAwake": true}],
    "audioSourceOncePlay": ["@Audio/Step", "@Audio/Jump"],
    "sourceBackGround": "@Audio/Music", "sourceClick": "@Audio/Click",
    "settingsMusic": ["@Audio/Music"], "settingsSound": ["@Audio/Step", "@Audio/Jump", "@Audio/Click"],
    "randomVoiceSnail": "@Audio/Voice", "clipVoiceSnail": ["SnailVoice1", "SnailVoice2", "SnailVoice3"],
    "randomNoiseThudra": "@Audio/Noise", "clipNoiseThudra": ["ThudraNoise1", "ThudraNoise2", "ThudraNoise3"],
    "audioClips": ["Step", "Jump"], "clipMiniGameMap2": ["MiniGameMap2"]}],
  "children": [
    {"name": "Step", "components": [{"type": "AudioSource", "playOnAwake": false}]},
    {"name": "Jump", "components": [{"type": "AudioSource", "playOnAwake": false}]},
    {"name": "Music", "components": [{"type": "AudioSource", "clip": "MusicHome", "loop": true}]},
    {"name": "Click", "components": [{"type": "AudioSource", "clip": "ButtonClick", "playOnAwake": false}]},
    {"name": "Voice", "components": [{"type": "AudioSource", "playOnAwake": false}]},
    {"name": "Noise", "components": [{"type": "AudioSource", "playOnAwake": false}]}
  ]}]})";

// Fixture for loading the manager from JSON text. Each test gets the world of the base fixture
// with the audio mixer already in it.
class AudioSceneDataTest : public testsupport::WorldTest {
protected:
    // Asks for the mixer before any test body runs, so it is there when the sources start and its
    // backend can be read afterwards.
    AudioSceneDataTest() { world->Service<AudioMixer>(); }
    // Parses the text under a fixed name and path. A refused load gives back an empty pointer and
    // leaves the reasons in `errors`, so callers test the pointer before using it.
    std::shared_ptr<Template> Load(std::string_view json, ContentErrors& errors) {
        return world->Service<ContentLibrary>().LoadTemplateFromBytes(json, "Audio", "templates/Audio.json", errors);
    }
};

}  // namespace

TEST_F(AudioSceneDataTest, TheManagerLoadsFromDataAndPlaysByName) {
    ContentErrors errors;
    auto tmpl = Load(kAudio, errors);
    ASSERT_TRUE(tmpl) << errors.ToString();
    world->Instantiate(*tmpl);
    StepFrames(1);
    AudioManager* am = AudioManager::ins.get();
    ASSERT_NE(am, nullptr);
    ASSERT_EQ(am->sounds.size(), 2u);
    // The JSON gives no number: the load fills it from the entry's place in the list, so Jump, the
    // second entry, gets 1.
    EXPECT_EQ(am->sounds[1].number, 1);
    EXPECT_FLOAT_EQ(am->sounds[1].pitch, 1.2f);
    EXPECT_TRUE(am->sounds[1].playAwake);
    EXPECT_EQ(am->clipNoiseThudra.size(), 3u);
    am->PlayOther("Step");
    // The click takes no name. It is counted below as ButtonClick, the clip set on the Click
    // source.
    am->Click();
    StepFrames(1);
    // The cast is to a reference, so a backend of another type throws here instead of giving null.
    // Starts are counted by clip name.
    auto& rec = dynamic_cast<NullAudioBackend&>(world->Service<AudioMixer>().backend());
    EXPECT_EQ(rec.StartsOf("Step"), 1);
    EXPECT_EQ(rec.StartsOf("ButtonClick"), 1);
    EXPECT_EQ(rec.StartsOf("MusicHome"), 1) << "the music source plays on awake";
}

TEST_F(AudioSceneDataTest, ACatalogueWithoutASourceForEveryEntryIsRefused) {
    std::string json = kAudio;
    // The 30 is the exact length of the searched text, brackets included. The closing bracket
    // makes it match `audioSourceOncePlay` alone, since `settingsSound` goes on with Click after
    // the same two paths. If the layout of `kAudio` changes, `find` returns npos and `replace`
    // throws.
    json.replace(json.find(R"(["@Audio/Step", "@Audio/Jump"])"), 30, R"(["@Audio/Step"])");
    ContentErrors errors;
    EXPECT_FALSE(Load(json, errors));
    // Two sounds remain against one source, and the message must give the field and both counts.
    EXPECT_NE(errors.ToString().find("audioSourceOncePlay has 1 sources for 2 sounds"), std::string::npos)
        << errors.ToString();
}
