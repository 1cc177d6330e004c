// Sound captions: a played sound shows its line from the text table while captions are on (the
// event's line when its caller names one), lines fade after their time, the stack keeps its
// newest lines, and the shipped catalogue has a caption for every sound.
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/data/ContentCheckRegistry.h"
#include "engine/data/ContentLibrary.h"
#include "engine/scene/Template.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Caption.h"
#include "game/core/ComfortPrefs.h"
#include "game/text/TextTable.h"
#include "game/ui/CaptionStrip.h"
#include "support/GameFixture.h"

using namespace engine;
using namespace game;

namespace {

// Builds a small audio manager with four sounds and a caption strip with two text slots, so a
// third caption already overflows the stack. Most tests play a sound by name and compare the
// strip's list of shown lines, and some also read the text objects that draw them. Playing reaches
// the strip through the manager's onSoundPlayed callback, which is set only while the strip is
// active. The last two tests leave this rig aside and check the shipped scene and the content rule
// for captions.
class CaptionStripTest : public testsupport::GameTest {
protected:
    CaptionStripTest() {
        world->Service<AudioMixer>();
        GameObject* root = Make("Audio");
        audio = root->AddComponent<AudioManager>();
        // The first three names have a line in the text table and "Nameless" has none. Source and
        // sound are added in the same pass, so both lists keep the same order.
        for (const char* name : {"DoorOpen", "ThudraRoar", "Step", "Nameless"}) {
            auto* src = Make(name, root)->AddComponent<AudioSource>();
            // Keeps the sources silent until a test plays them.
            src->playOnAwake = false;
            audio->audioSourceOncePlay.push_back(src);
            audio->sounds.emplace_back(name, audiotest::Tone(name, 0.2f), false);
        }
        GameObject* hud = Make("Strip");
        strip = hud->AddComponent<CaptionStrip>();
        for (int i = 0; i < 2; ++i) {
            auto* text = Make("Line" + std::to_string(i), hud)->AddComponent<Text>();
            // An off-white colour at full alpha lets the fade test tell a change of alpha from a
            // change of tint.
            text->color = Color(0.9f, 0.8f, 0.7f, 1.0f);
            slots.push_back(text);
            strip->lines.push_back(text);
        }
        StepFrames(1);
        // Captions are off in a fresh store, so without this the strip would stay empty.
        ComfortPrefs::SetCaptions(true);
    }
    AudioManager* audio = nullptr;
    CaptionStrip* strip = nullptr;
    std::vector<Text*> slots;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(CaptionStripTest, APlayedSoundShowsItsCaptionThenFades) {
    audio->PlayOther("DoorOpen");
    // No frame has been stepped since the call: the caption is listed during PlayOther itself.
    EXPECT_EQ(strip->shown(), Lines{"[door creaks open]"});
    EXPECT_TRUE(slots[0]->gameObject()->activeSelf());
    EXPECT_EQ(slots[0]->text(), "[door creaks open]");
    EXPECT_FALSE(slots[1]->gameObject()->activeSelf()) << "an unused slot hides";

    // Stops halfway through the fade, where alpha should be near 0.5; the bounds 0.2 and 0.8 leave
    // room for frame rounding and the shape of the fade.
    StepSeconds(strip->holdSeconds + strip->fadeSeconds * 0.5);
    EXPECT_EQ(strip->shown(), Lines{"[door creaks open]"}) << "fading, not gone";
    EXPECT_GT(slots[0]->color.a, 0.2f);
    EXPECT_LT(slots[0]->color.a, 0.8f);
    EXPECT_FLOAT_EQ(slots[0]->color.r, 0.9f) << "only the strength fades";

    // Brings the total to the hold plus one and a half fades, safely past the end.
    StepSeconds(strip->fadeSeconds);
    EXPECT_TRUE(strip->shown().empty());
    EXPECT_FALSE(slots[0]->gameObject()->activeSelf());
}

TEST_F(CaptionStripTest, TheStackKeepsItsNewestLinesAndARepeatRestartsItsLine) {
    audio->PlayOther("DoorOpen");
    StepFrames(1);
    audio->PlayOther("ThudraRoar");
    audio->PlayOther("DoorOpen");  // heard again: moves to the bottom, no copy
    // The inner parentheses are needed: braces do not shield a comma from the macro, which would
    // see an extra argument.
    EXPECT_EQ(strip->shown(), (Lines{"[something roars]", "[door creaks open]"}));
    // With two slots, [roar, door] plus the footsteps becomes [door, footsteps]. The door survives
    // because its repeat made it newer than the roar.
    audio->PlayOther("Step");  // a third line: the oldest goes
    EXPECT_EQ(strip->shown(), (Lines{"[door creaks open]", "[your footsteps]"}));
    EXPECT_EQ(slots[1]->text(), "[your footsteps]") << "newest at the bottom";
}

TEST_F(CaptionStripTest, NothingShowsWhenOffOrUncaptionedAndTurningOffClearsTheStrip) {
    audio->PlayOther("Nameless");   // in the catalogue, not in the text table
    audio->PlayOther("NoSuchSound");  // not even in the catalogue
    EXPECT_TRUE(strip->shown().empty());

    audio->PlayOther("DoorOpen");
    // The line was still within its hold time, so it is the setting that clears it, by the next
    // frame.
    ComfortPrefs::SetCaptions(false);
    StepFrames(1);
    EXPECT_TRUE(strip->shown().empty());
    // Sounds played while captions are off are dropped, not kept for later.
    audio->PlayOther("ThudraRoar");
    EXPECT_TRUE(strip->shown().empty());

    // A muted sound still shows its caption: that is when it is needed most.
    ComfortPrefs::SetCaptions(true);
    audio->SettingsSound(true);
    audio->PlayOther("ThudraRoar");
    EXPECT_EQ(strip->shown(), Lines{"[something roars]"});

    // A hidden strip stops listening and the manager plays on.
    strip->gameObject()->SetActive(false);
    // The callback is empty now, so the manager has to cope with having no listener; the zero
    // error count below confirms it did.
    EXPECT_FALSE(audio->onSoundPlayed);
    audio->PlayOther("DoorOpen");
    EXPECT_EQ(audio->played.back(), "DoorOpen");
    EXPECT_EQ(world->containedErrors(), 0);
}

// A caption is identified by its key, not by the sound: the same door sound gives two separate
// lines when one call names an event.
TEST_F(CaptionStripTest, ASoundPlayedForAnEventShowsTheEventNotTheSound) {
    audio->PlayOther("DoorOpen", Caption::DeskButtonRight);
    EXPECT_EQ(strip->shown(), Lines{"[the desk button lights green]"});
    audio->PlayOther("DoorOpen");
    EXPECT_EQ(strip->shown(), (Lines{"[the desk button lights green]", "[door creaks open]"}))
        << "the event and the bare sound are two captions";
    audio->PlayOther("DoorOpen", Caption::DeskButtonRight);
    EXPECT_EQ(strip->shown(), (Lines{"[door creaks open]", "[the desk button lights green]"}))
        << "the same event again restarts its line";
    audio->PlayOther("DoorOpen", "EVENT_NoSuchEvent");
    EXPECT_EQ(strip->shown().size(), 2u) << "an event without a line shows nothing, never its key";
}

TEST_F(CaptionStripTest, TheShippedCatalogueHasACaptionForEverySound) {
    auto& content = world->Service<ContentLibrary>();
    ContentErrors errors;
    // The scene owns the objects, so it must outlive the raw pointers taken from it below.
    auto scene = content.StageScene("Game", errors);
    ASSERT_TRUE(scene) << errors.ToString();
    GameObject* root = scene->root.get();
    // Passing true includes inactive objects, so parts that start hidden are found too.
    auto managers = root->GetComponentsInChildren<AudioManager>(true);
    auto strips = root->GetComponentsInChildren<CaptionStrip>(true);
    ASSERT_EQ(managers.size(), 1u);
    ASSERT_EQ(strips.size(), 1u) << "the HUD carries the strip";
    // A lower bound, so the loop below cannot pass on an empty or cut-down catalogue.
    ASSERT_GT(managers[0]->sounds.size(), 60u);
    for (const Sound& s : managers[0]->sounds) EXPECT_TRUE(Texts::Has(Caption::KeyOfSound(s.name))) << s.name;
    for (const char* loop : {AudioManager::kNoiseThudraName, AudioManager::kVoiceSnailName})
        EXPECT_TRUE(Texts::Has(Caption::KeyOfSound(loop))) << loop;
    for (const char* key : Caption::kEventKeys) EXPECT_TRUE(Texts::Has(key)) << key;
}

TEST_F(CaptionStripTest, TheContentCheckNamesASoundWithoutACaption) {
    auto& content = world->Service<ContentLibrary>();
    ContentErrors errors;
    // Both sounds use the clip "DoorOpen" and differ only in name, which shows that the rule looks
    // up the sound's name and not its clip. Each has a source of its own, and the strip points at
    // a text on its own object.
    auto tmpl = content.LoadTemplateFromBytes(R"({"objects": [{"name": "Case", "children": [
        {"name": "Audio", "components": [{"type": "AudioManager", "sounds": [
            {"name": "DoorOpen", "clip": "DoorOpen"}, {"name": "Mystery", "clip": "DoorOpen"}],
            "audioSourceOncePlay": ["@Case/Audio/A", "@Case/Audio/B"]}],
         "children": [{"name": "A", "components": [{"type": "AudioSource"}]},
                      {"name": "B", "components": [{"type": "AudioSource"}]}]},
        {"name": "Strip", "components": [{"type": "CaptionStrip", "lines": ["@Case/Strip"]},
                                         {"type": "Text"}]}]}]})",
                                              "CheckCase", "scenes/CheckCase.json", errors);
    ASSERT_TRUE(tmpl) << errors.ToString();
    const ContentCheck* rule = nullptr;
    // Rules are found by their registered name, so renaming this one fails the assertion below
    // instead of skipping the check.
    for (const ContentCheck& check : ContentCheckRegistry::Get().checks())
        if (check.name == "sound captions") rule = &check;
    ASSERT_NE(rule, nullptr);
    ContentCheckContext ctx(content, "CheckCase", *tmpl, errors);
    rule->run(ctx);
    EXPECT_TRUE(errors.Contains("sound \"Mystery\" has no caption (CAPTION_Mystery) in Text_en")) << errors.ToString();
    // The same list collected the load errors, so a single line means that the case loaded without
    // complaint and "DoorOpen" passed the rule.
    EXPECT_EQ(errors.lines().size(), 1u) << errors.ToString();
}
