// The content checker: loads everything, runs named checks on templates, counts what it saw.
#include "DataTestTypes.h"

#include "engine/data/ContentChecker.h"

using namespace engine;
using namespace datatest;

namespace {

// The constructor lays down a small content set that loads without errors; each test then checks
// it as it stands, adds a named check, or adds broken files.
class ContentCheckerTest : public DataTest {
protected:
    // Door is reached only through the include in Game. Player has count 3 beside two numbers,
    // which loads without error and fails only when kCountInRange is passed in.
    ContentCheckerTest() {
        Put("scenes/build.json", R"({"scenes": ["Loading", "Game"]})");
        Put("scenes/Loading.json", R"({"objects": [{"name": "Bar"}]})");
        Put("scenes/Game.json", R"({"objects": [{"name": "World", "children": [{"include": "pieces/Door"}]}]})");
        Put("pieces/Door.json", R"({"objects": [{"name": "Door"}]})");
        Put("templates/Player.json", R"({"objects": [{"name": "Player", "components": [
              {"type": "DataKitchen", "count": 3, "numbers": [1, 2], "swatch": "Red"}]}]})");
        Put("templates/maps/Map0.json", R"({"objects": [{"name": "Map0"}]})");
        Put("assets/Colours.json", R"({"assets": [{"kind": "DataSwatch", "name": "Red", "color": "#FF0000"}]})");
    }
};

// A rule a field's type cannot express: count indexes into numbers.
const ContentCheck kCountInRange{"count indexes numbers", [](ContentCheckContext& ctx) {
    // Valid counts run from 0 to size - 1, so with two numbers 0 and 1 pass and 3 is reported; an
    // empty list makes every count an error.
    for (DataKitchen* k : ctx.root()->GetComponentsInChildren<DataKitchen>(true))
        if (k->count < 0 || static_cast<size_t>(k->count) >= k->numbers.size())
            ctx.Report(*k, "count " + std::to_string(k->count) + " is out of range of numbers (size " +
                               std::to_string(k->numbers.size()) + ")");
}};

}  // namespace

TEST_F(ContentCheckerTest, SoundContentPassesAndIsCounted) {
    ContentErrors errors;
    // The five files counted are Loading, Game, Player, Map0 and Door; build.json and Colours.json
    // are not among them, though the asset inside Colours.json is counted. The empty list gives "0
    // checks".
    ContentCheckSummary s = CheckContent(content(), errors, {});
    EXPECT_TRUE(errors.empty()) << errors.ToString();
    EXPECT_EQ(s.Line(errors.size()), "5 files (2 scenes, 2 templates, 1 piece), 1 asset, 0 checks: 0 errors");
    EXPECT_TRUE(world->roots().empty()) << "checking leaves nothing in the world";
}

TEST_F(ContentCheckerTest, NamedChecksReportAtTheComponentThatBreaksThem) {
    ContentErrors errors;
    CheckContent(content(), errors, {kCountInRange});
    // The file and component path come from the component handed to Report; the check itself
    // supplies only the text after them.
    EXPECT_EQ(errors.lines(), (std::vector<std::string>{
                                  "templates/Player.json: /objects/0/components/0: count 3 is out of range of numbers (size 2)"}));
}

TEST_F(ContentCheckerTest, FilesNothingUsesAreCheckedToo) {
    // No scene, template or piece of the fixture refers to either file, so they are found only if
    // the checker goes through the content itself.
    Put("pieces/Unused.json", R"({"objects": [{"name": "U", "components": [{"type": "Nope"}]}]})");
    Put("assets/Broken.json", R"({"assets": [{"kind": "NoSuchKind", "name": "X"}]})");
    ContentErrors errors;
    CheckContent(content(), errors, {});
    // Order matters in this comparison: the asset error comes first although its file was added
    // last.
    EXPECT_EQ(errors.lines(),
              (std::vector<std::string>{"assets/Broken.json: /assets/0/kind: unknown asset kind 'NoSuchKind'",
                                        "pieces/Unused.json: /objects/0/components/0/type: unknown component type 'Nope'"}));
}
