// The text table: proofread lines by key, a second language that falls back to English and then
// to the key, refused tables, and labels in scene data that name their line by key.
#include <cctype>
#include <memory>
#include <stdexcept>

#include "engine/data/ContentCheckRegistry.h"
#include "engine/data/ContentLibrary.h"
#include "engine/data/ContentSource.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "game/core/PreConsts.h"
#include "game/text/TextKey.h"
#include "game/text/TextKeys.h"
#include "game/text/TextTable.h"
#include "game/ui/TypewritterEffectNew.h"
#include "support/GameFixture.h"

using namespace engine;
using namespace game;

namespace {

using TextTableTest = testsupport::GameTest;

// The shipped content with extra files laid over it.
std::shared_ptr<MemorySource> ShippedWith(std::initializer_list<std::pair<const char*, const char*>> extra) {
    // Copies four shipped folders into memory, so a test can add or replace files without touching
    // the content on disk.
    auto source = std::make_shared<MemorySource>();
    DirectorySource shipped(SHIVERHALL_CONTENT_DIR);
    for (const char* folder : {"scenes", "templates", "pieces", "assets"})
        for (const std::string& file : shipped.List(folder)) {
            std::string why;
            source->Put(file, *shipped.Read(file, why));
        }
    // Put after the shipped files, so that an extra file with the same path takes the place of the
    // shipped one.
    for (auto [file, text] : extra) source->Put(file, text);
    return source;
}

// Finds a registered content check by name, so a test can run that one rule by itself.
const ContentCheck& Rule(const char* name) {
    for (const ContentCheck& check : ContentCheckRegistry::Get().checks())
        if (check.name == name) return check;
    // An unknown name throws, so renaming a rule breaks its test instead of quietly checking
    // nothing.
    throw std::runtime_error(std::string("no rule ") + name);
}

}  // namespace

TEST_F(TextTableTest, ThoughtLinesReadAsProofreadEnglishAndEveryKeyHasALine) {
    // The keys keep their misspelt, run-together wording because they are identifiers; only the
    // lines they lead to are proofread.
    const std::pair<const char*, const char*> cases[] = {
        {PreConsts::SPEECH_Aretherankimageonthewallrelatedtothesedesks,
         "Are the rank pictures on the wall related to these desks?"},
        {PreConsts::SPEECH_3Buttonand3hmm3buildingsFrontLeftorRIGHT,
         "Three buttons... and three buildings? Front, left... or right?"},
        {PreConsts::SPEECH_1236babybirdAndIcanonlybring1birdatatimeGreat,
         "Three baby birds, and I can only carry one at a time. Great..."},
        {PreConsts::SPEECH_HuhWhatsthissound, "Huh? What's that sound?"},
    };
    for (auto [key, text] : cases) EXPECT_EQ(Texts::Get(key), text) << key;
    for (const char* key : PreConsts::SPEECH_KEYS) {
        // Must come first and stop the test: a key without a line is returned as its own text, and
        // a key such as SPEECH_Whatthe starts with a capital and has no spaces, so it would pass
        // the three checks below.
        ASSERT_TRUE(Texts::Has(key)) << key;
        const std::string line = Texts::Get(key);
        // The cast matters because isupper is undefined for negative values, which a plain char
        // can hold for letters outside ASCII.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(line.front()))) << key << ": " << line;
        EXPECT_EQ(line.find("  "), std::string::npos) << key << ": " << line;
        EXPECT_EQ(line.find(" ?"), std::string::npos) << key << ": " << line;
    }
    EXPECT_EQ(Texts::Get("2"), "2") << "a text that is no key shows as it is (the HUD's developer keys)";
}

TEST_F(TextTableTest, ASecondLanguageFallsBackToEnglishThenToTheKey) {
    // The added table holds a single German line, which leaves every other key to the fallback.
    world->Service<ContentLibrary>().SetSource(ShippedWith({{"assets/text/de.json", R"({"assets": [
        {"kind": "TextTable", "name": "Text_de", "lines": [{"key": "SPEECH_Whatthe", "text": "Was zum...!"}]}]})"}}));
    // Set after the source is replaced, since the German table exists only there.
    Texts::SetLanguage("de");
    EXPECT_EQ(Texts::Get(PreConsts::SPEECH_Whatthe), "Was zum...!");
    EXPECT_EQ(Texts::Get(PreConsts::SPEECH_wowisitstillalive), "Whoa... is it still alive?") << "English fills the gaps";
    // A key that neither table has comes back unchanged, so a gap shows as the key and not as an
    // empty label.
    EXPECT_EQ(Texts::Get("SPEECH_NoSuchLine"), "SPEECH_NoSuchLine");
    // An empty language name leads back to English, and the German line no longer applies.
    Texts::SetLanguage("");
    EXPECT_EQ(Texts::Language(), "en");
    EXPECT_EQ(Texts::Get(PreConsts::SPEECH_Whatthe), "What the...!");
}

TEST_F(TextTableTest, ATableWithAnEmptyOrRepeatedLineIsRefused) {
    TextTable bad;
    // Each assignment replaces the whole list, so every call meets exactly one fault. A repeated
    // key is refused even though its two texts differ.
    bad.lines = {{"UI_Home", "HOME"}, {"UI_Home", "AGAIN"}};
    EXPECT_NE(bad.OnLoaded().find("given twice"), std::string::npos);
    bad.lines = {{"UI_Home", ""}};
    EXPECT_NE(bad.OnLoaded().find("empty"), std::string::npos);
    bad.lines = {{"", "HOME"}};
    EXPECT_NE(bad.OnLoaded().find("key is empty"), std::string::npos);
}

TEST_F(TextTableTest, ALabelShowsItsLineAndTheContentRuleNamesKeysWithoutLinesAndWordsWithoutKeys) {
    auto& content = world->Service<ContentLibrary>();
    ContentErrors errors;
    // Each child stands for one situation. The first three have keys with lines, Stray has a key
    // without one, the three Loose objects have words but no key, and Display and Clock hold only
    // signs or digits.
    auto tmpl = content.LoadTemplateFromBytes(R"({"objects": [{"name": "Case", "children": [
        {"name": "Label", "components": [{"type": "Text"}, {"type": "TextKey", "key": "SPEECH_Whatthe"}]},
        {"name": "Sign", "components": [{"type": "TextMesh"}, {"type": "TextKey", "key": "SPEECH_wowisitstillalive"}]},
        {"name": "Typed", "components": [{"type": "Text"},
            {"type": "TypewritterEffectNew", "m_characterInterval": 0, "m_label": "@Case/Typed:Text"},
            {"type": "TextKey", "key": "TUTORIAL_Caption"}]},
        {"name": "Stray", "components": [{"type": "Text"}, {"type": "TextKey", "key": "UI_NoSuchLine"}]},
        {"name": "LooseSign", "components": [{"type": "TextMesh", "text": "KEEP OUT"}]},
        {"name": "LooseAccent", "components": [{"type": "Text", "text": "\u00e9"}]},
        {"name": "LooseTyped", "components": [{"type": "Text"}, {"type": "TypewritterEffectNew", "m_text": "Run"}]},
        {"name": "Display", "components": [{"type": "TextMesh", "text": "- - - -"}]},
        {"name": "Clock", "components": [{"type": "Text", "text": "00:03"}]}]}]})",
                                              "TextCase", "scenes/TextCase.json", errors);
    ASSERT_TRUE(tmpl) << errors.ToString();
    // Findings go into the same error list the loading used, so the count further down also proves
    // that loading added none.
    ContentCheckContext ctx(content, "TextCase", *tmpl, errors);
    Rule("text lines").run(ctx);
    EXPECT_TRUE(errors.Contains("the key \"UI_NoSuchLine\" has no line in Text_en")) << errors.ToString();
    // Words need a line of the table; digits and signs alone read the same in every language.
    EXPECT_TRUE(errors.Contains("the 3D text \"KEEP OUT\" has words but no TextKey")) << errors.ToString();
    // The template's raw string leaves this escape for the JSON reader, while here the compiler
    // resolves it; both give the same accented letter. It shows that letters outside ASCII count
    // as words.
    EXPECT_TRUE(errors.Contains("the screen text \"\u00e9\" has words")) << errors.ToString();
    EXPECT_TRUE(errors.Contains("the typed text \"Run\" has words")) << errors.ToString();
    // One each for Stray, LooseSign, LooseAccent and LooseTyped. Any more would mean the rule also
    // objects to a keyed label or to plain digits and signs.
    EXPECT_EQ(errors.lines().size(), 4u) << errors.ToString();

    GameObject* root = world->Instantiate(*tmpl);
    // Lets the components start and the typed label, whose character interval is 0, write out its
    // whole line.
    StepFrames(2);
    EXPECT_EQ(root->transform.Find("Label")->gameObject()->GetComponent<Text>()->text(), "What the...!");
    EXPECT_EQ(root->transform.Find("Sign")->gameObject()->GetComponent<TextMesh>()->text, "Whoa... is it still alive?");
    EXPECT_EQ(root->transform.Find("Typed")->gameObject()->GetComponent<Text>()->text(),
              "They took the children. Find them.");
    // The label whose key has no line still works and shows the key itself.
    EXPECT_EQ(root->transform.Find("Stray")->gameObject()->GetComponent<Text>()->text(), "UI_NoSuchLine");
}

TEST_F(TextTableTest, ALineWithValuesTakesThemInOrderAndEveryCodeKeyHasALine) {
    EXPECT_EQ(Texts::Format(TextKeys::FrameRate, {"30"}), "FRAME RATE: 30 FPS");
    // The value looks like a mark itself. If inserted text were scanned again, it would be taken
    // for a mark and not shown as given.
    EXPECT_EQ(Texts::Format(TextKeys::StickSide, {"{0}"}), "STICK SIDE: {0}") << "a value is never read as a mark";
    EXPECT_EQ(Texts::Format(TextKeys::DeadZone, {}), "DEAD ZONE {0} %") << "a missing value leaves its mark";
    // Covers the keys listed in kAll, so a new key has to be added to that list to be checked
    // here.
    for (const char* key : TextKeys::kAll) EXPECT_TRUE(Texts::Has(key)) << key;
}
