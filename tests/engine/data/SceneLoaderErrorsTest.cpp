// Broken content: every fault is listed with its file, JSON path and reason, and nothing is
// built from a refused file.
#include "DataTestTypes.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Random.h"
#include "engine/data/ContentSource.h"
#include "support/TempDir.h"

using namespace engine;
using namespace datatest;

namespace {

// One row of the table: `scene` is stored as scenes/Case.json with `files` beside it, and
// `expected` is compared with the whole error list, so a missing, extra or reordered line fails
// the row. `what` only labels the failure output.
struct BrokenCase {
    const char* what;
    std::string scene;                       // scenes/Case.json
    std::vector<std::string> expected;       // the exact error lines
    // Maps content paths to file texts. The empty default lets a row that needs no second file
    // leave it out.
    std::map<std::string, std::string> files = {};
};

// `components` is pasted between the brackets as it stands, so it may hold several components
// separated by commas: the "second instance missing" row passes two, and its fault is then at
// components/1. The object sits at /objects/0, which C relies on.
std::string Obj(const std::string& components) {
    return R"({"objects": [{"name": "A", "components": [)" + components + R"(]}]})";
}

// Puts `levels` arrays inside one outer object, so the text nests levels + 1 deep: Deep(2) gives
// {"objects": [[]]}. Each bracket is closed again, so the text is well-formed JSON and cannot fail
// as a syntax error.
std::string Deep(int levels) {
    std::string s = R"({"objects": )";
    for (int i = 0; i < levels; ++i) s += "[";
    for (int i = 0; i < levels; ++i) s += "]";
    return s + "}";
}

// The path of the first container beyond the limit. The outer object is level 1 and the array at
// /objects level 2, and each "/0" goes one level further: with the 64 levels named in the expected
// message, 63 of them lead to level 65.
std::string DeepPath() {
    std::string p = "/objects";
    for (int i = 0; i < kMaxJsonDepth - 1; ++i) p += "/0";
    return p;
}

// Where the first component passed to Obj ends up; rows append the path of the faulty field.
const std::string C = "scenes/Case.json: /objects/0/components/0";
// Where the row passed to Boxes ends up. A fault in one element of the row adds its index, as in B
// + "/1" for the kind.
const std::string B = "scenes/Case.json: /objects/0/children/0/boxes/0";

// A scene whose one object holds one row of boxes.
std::string Boxes(const std::string& row) {
    // The kind "wall" names the material Grey, so the table rows built with this helper also pass
    // Grey() as their files; that keeps a line about an unknown material out of their expected
    // errors. `row` is a complete JSON array, brackets included.
    return R"({"boxKinds": {"wall": {"material": "Grey", "collider": "nav"}}, "objects": [{"name": "A", "children": [{"boxes": [)" +
           row + "]}]}]}";
}

// The material those rows' kind names.
std::map<std::string, std::string> Grey() {
    // The file is called M and the asset Grey: a reference goes by the recipe's "name", not by the
    // file that holds it.
    return {{"assets/M.json", R"({"assets": [{"kind": "Material", "name": "Grey"}]})"}};
}

// Where the fault lies in another file, the expected list holds the cause first, under that file's
// path, and then the places that led to it. For the include cycle, Loop2 reports the cycle, then
// Loop1 and Case each report that the piece they include has errors. The texts are exact, so
// rewording a message in the loader means changing it here as well.
std::vector<BrokenCase> Cases() {
    // The order of the lines is part of each expectation. In the last row the dangling '@B' of
    // object 0 comes after the unknown type in object 1, because references are resolved once the
    // objects have been read. In "box kinds with faults" the keys are reported as collider,
    // colour, layer, although the text has layer before colour, and the absent material comes
    // last.
    return {
        {"unknown component type", Obj(R"({"type": "Nope"})"), {C + "/type: unknown component type 'Nope'"}},
        {"unknown field", Obj(R"({"type": "DataKitchen", "sped": 1})"), {C + "/sped: unknown field 'sped' of DataKitchen"}},
        {"wrong type", Obj(R"({"type": "DataKitchen", "speed": "fast"})"), {C + "/speed: expected a number, got a string"}},
        {"fraction for an int", Obj(R"({"type": "DataKitchen", "count": 2.5})"), {C + "/count: expected an integer, got 2.5"}},
        {"int out of range", Obj(R"({"type": "DataKitchen", "count": 3000000000})"),
         {C + "/count: integer 3000000000 is out of range for a 32-bit field"}},
        {"bool as a number", Obj(R"({"type": "DataKitchen", "flag": 1})"), {C + "/flag: expected true or false, got a number"}},
        {"unknown enum member", Obj(R"({"type": "DataKitchen", "mood": "HAPPY"})"),
         {C + "/mood: unknown member 'HAPPY' of Mood (members: CALM, ANGRY, SCARED)"}},
        {"enum as a number", Obj(R"({"type": "DataKitchen", "mood": 1})"),
         {C + "/mood: expected a member name of Mood, got a number (enum values are written by name)"}},
        {"vector of the wrong length", Obj(R"({"type": "DataKitchen", "v3": [1, 2]})"),
         {C + "/v3: expected an array of 3 numbers, got an array of 2"}},
        {"bad hex colour", Obj(R"({"type": "DataKitchen", "tint": "#GG0000"})"),
         {C + "/tint: expected a colour ([r, g, b], [r, g, b, a] or \"#RRGGBB\" / \"#RRGGBBAA\"), got '#GG0000'"}},
        {"element of an array of records", Obj(R"({"type": "DataKitchen", "route": [{}, {"wait": "long"}]})"),
         {C + "/route/1/wait: expected a number, got a string"}},
        {"unknown field of a record", Obj(R"({"type": "DataKitchen", "home": {"wiat": 1}})"),
         {C + "/home/wiat: unknown field 'wiat'"}},
        {"dangling object reference", Obj(R"({"type": "DataKitchen", "door": "@A/Nope"})"),
         {C + "/door: dangling reference '@A/Nope': no object 'A/Nope' in this file"}},
        {"reference without @", Obj(R"({"type": "DataKitchen", "door": "A"})"),
         {C + "/door: expected a reference \"@Root/Child\" or null, got 'A'"}},
        {"component missing on the target", Obj(R"({"type": "DataKitchen", "target": "@A:DataTarget"})"),
         {C + "/target: dangling reference '@A:DataTarget': 'A' has no DataTarget"}},
        {"component of the wrong type", Obj(R"({"type": "DataKitchen", "target": "@A:DataKitchen"})"),
         {C + "/target: '@A:DataKitchen' is a DataKitchen; the field wants a DataTarget"}},
        {"second instance missing", Obj(R"({"type": "DataTarget"}, {"type": "DataKitchen", "target": "@A:DataTarget#1"})"),
         {"scenes/Case.json: /objects/0/components/1/target: dangling reference '@A:DataTarget#1': 'A' has no DataTarget#1"}},
        {"component named for an object field", Obj(R"({"type": "DataKitchen", "door": "@A:DataKitchen"})"),
         {C + "/door: '@A:DataKitchen' names a component; the field wants a GameObject"}},
        {"unknown asset", Obj(R"({"type": "DataKitchen", "swatch": "Blue"})"),
         {C + "/swatch: unknown asset 'Blue' (no recipe in assets/)"}},
        {"asset of another kind", Obj(R"({"type": "DataKitchen", "swatch": "Song"})"),
         {C + "/swatch: asset 'Song' is a DataTune, not a DataSwatch"},
         {{"assets/Tunes.json", R"({"assets": [{"kind": "DataTune", "name": "Song"}]})"}}},
        {"asset whose recipe fails", Obj(R"({"type": "DataKitchen", "swatch": "Clear"})"),
         {"assets/S.json: /assets/0: a swatch cannot be fully transparent", C + "/swatch: asset 'Clear' has errors"},
         {{"assets/S.json", R"({"assets": [{"kind": "DataSwatch", "name": "Clear", "color": [0, 0, 0, 0]}]})"}}},
        {"asset recipe with an unknown field", Obj(R"({"type": "DataKitchen", "swatch": "Red"})"),
         {"assets/S.json: /assets/0/colour: unknown field 'colour' of DataSwatch", C + "/swatch: asset 'Red' has errors"},
         {{"assets/S.json", R"({"assets": [{"kind": "DataSwatch", "name": "Red", "colour": [1, 0, 0]}]})"}}},
        {"missing template", Obj(R"({"type": "DataKitchen", "spawn": "Ghost"})"),
         {C + "/spawn: unknown template 'Ghost' (templates/Ghost.json: no such file)"}},
        {"broken template", Obj(R"({"type": "DataKitchen", "spawn": "Ghost"})"),
         {"templates/Ghost.json: /objects/0/tag: expected a string, got a number", C + "/spawn: template 'Ghost' has errors"},
         {{"templates/Ghost.json", R"({"objects": [{"name": "Ghost", "tag": 4}]})"}}},
        {"CheckFields refuses", Obj(R"({"type": "DataChecked", "size": 0, "partner": "@A"})"), {C + ": size must be positive"}},
        {"CheckFields sees an unset reference", Obj(R"({"type": "DataChecked"})"), {C + ": partner is required"}},
        {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})",
         {"scenes/Case.json: /objects/0/colour: unknown key 'colour' of an object"}},
        {"object without a name", R"({"objects": [{"children": [{"name": "a/b"}]}]})",
         {"scenes/Case.json: /objects/0: an object needs a \"name\": a non-empty string without '/' or ':'",
          "scenes/Case.json: /objects/0/children/0/name: an object needs a \"name\": a non-empty string without '/' or ':'"}},
        {"layer out of range", R"({"objects": [{"name": "A", "layer": 40}]})",
         {"scenes/Case.json: /objects/0/layer: layer must be from 0 to 31, got 40"}},
        {"missing include", R"({"objects": [{"include": "pieces/Nowhere"}]})",
         {"scenes/Case.json: /objects/0/include: cannot include 'pieces/Nowhere.json': no such file"}},
        {"include path leaving the content folder", R"({"objects": [{"include": "../secrets"}]})",
         {"scenes/Case.json: /objects/0/include: expected a content file name such as \"pieces/Door\", got '../secrets'"}},
        {"include cycle", R"({"objects": [{"include": "pieces/Loop1"}]})",
         {"pieces/Loop2.json: /objects/0/include: include cycle: pieces/Loop1.json -> pieces/Loop2.json -> pieces/Loop1.json",
          "pieces/Loop1.json: /objects/0/include: cannot include 'pieces/Loop2.json': it has errors",
          "scenes/Case.json: /objects/0/include: cannot include 'pieces/Loop1.json': it has errors"},
         {{"pieces/Loop1.json", R"({"objects": [{"include": "pieces/Loop2"}]})"},
          {"pieces/Loop2.json", R"({"objects": [{"include": "pieces/Loop1"}]})"}}},
        {"piece with two roots", R"({"objects": [{"include": "pieces/Two"}]})",
         {"pieces/Two.json: /objects: a template or piece holds exactly one root object, found 2",
          "scenes/Case.json: /objects/0/include: cannot include 'pieces/Two.json': it has errors"},
         {{"pieces/Two.json", R"({"objects": [{"name": "a"}, {"name": "b"}]})"}}},
        {"duplicate field", R"({"objects": [{"name": "A", "name": "B"}]})",
         {"scenes/Case.json: /objects/0/name: duplicate field 'name'"}},
        {"nested too deep", Deep(kMaxJsonDepth + 10),
         {"scenes/Case.json: " + DeepPath() + ": JSON nested deeper than 64 levels"}},
        {"malformed JSON", R"({"objects": [}  )",
         {"scenes/Case.json: /objects/0: malformed JSON: parse error at line 1, column 14: syntax error while parsing "
          "value - unexpected '}'; expected '[', '{', or a literal"}},
        {"empty file", "",
         {"scenes/Case.json: /: malformed JSON: parse error at line 1, column 1: syntax error while parsing value - "
          "unexpected end of input; expected '[', '{', or a literal"}},
        {"not a content file", "[]", {"scenes/Case.json: /: expected an object {\"objects\": [...]}, got an array"}},
        // Rows of boxes: a fault points at the row or the kind that wrote it.
        {"box row of an unknown kind", Boxes(R"(["W", "wal", [0, 0, 0], [1, 1, 1]])"),
         {B + "/1: no box kind 'wal' in this file's \"boxKinds\""}, Grey()},
        {"box row with a short vector and a bad name",
         Boxes(R"(["a/b", "wall", [0, 0], [1, 1, 1]])"),
         {B + "/0: a box needs a name: a non-empty string without '/' or ':'",
          B + "/2: a box row is [name, kind, [x, y, z] position, [x, y, z] scale] with an optional [x, y, z] rotation"},
         Grey()},
        {"box row of the wrong shape", Boxes(R"(["W", "wall", [0, 0, 0]])"),
         {B + ": a box row is [name, kind, [x, y, z] position, [x, y, z] scale] with an optional [x, y, z] "
              "rotation, got an array"},
         Grey()},
        {"box kinds with faults",
         R"({"boxKinds": {"wall": {"collider": "yes", "layer": 40, "colour": 1}}, "objects": [{"name": "A"}]})",
         {"scenes/Case.json: /boxKinds/wall/collider: expected \"nav\" (a collider the navigation mesh keeps out "
          "of) or \"solid\"; leave it out for a box without collider",
          "scenes/Case.json: /boxKinds/wall/colour: unknown key 'colour' of a box kind",
          "scenes/Case.json: /boxKinds/wall/layer: layer must be an integer from 0 to 31",
          "scenes/Case.json: /boxKinds/wall: a box kind needs a \"material\""}},
        {"box rows beside other keys",
         R"({"objects": [{"name": "A", "children": [{"boxes": [], "name": "B"}]}]})",
         {"scenes/Case.json: /objects/0/children/0/name: unknown key 'name' of a list of box rows"}},
        {"box kind of an unknown material, used twice",
         R"({"boxKinds": {"wall": {"material": "Nope"}}, "objects": [{"name": "A", "children": [{"boxes": [
             ["W1", "wall", [0, 0, 0], [1, 1, 1]], ["W2", "wall", [0, 0, 0], [1, 1, 1]]]}]}]})",
         {"scenes/Case.json: /boxKinds/wall/material: unknown asset 'Nope' (no recipe in assets/)"}},
        {"every fault of a file is listed",
         R"({"objects": [{"name": "A", "components": [{"type": "DataKitchen", "speed": true, "sped": 1, "door": "@B"}]},
                         {"name": "C", "components": [{"type": "Nope"}]}]})",
         {C + "/speed: expected a number, got a bool", C + "/sped: unknown field 'sped' of DataKitchen",
          "scenes/Case.json: /objects/1/components/0/type: unknown component type 'Nope'",
          C + "/door: dangling reference '@B': no object 'B' in this file"}},
    };
}

// A class of its own because googletest names the suite after the fixture.
class SceneLoaderErrorsTest : public DataTest {};

}  // namespace

// The rows share one world, which is not renewed between them; this works because no row is
// allowed to build anything.
TEST_F(SceneLoaderErrorsTest, EachBrokenInputIsRefusedWithItsExactErrors) {
    for (const BrokenCase& c : Cases()) {
        // The rows share the same assertions, so the label is what tells which one failed.
        SCOPED_TRACE(c.what);
        // A new source drops the files of the row before, so a leftover recipe or template cannot
        // satisfy or spoil a reference in this one. It is set before Put so that the scene lands
        // among this row's files.
        source = std::make_shared<MemorySource>(c.files);
        Put("scenes/Case.json", c.scene);
        // Counted anew for each row, so the comparison below blames just the row that left an
        // object behind, while the check for empty roots would go on failing in later rows if that
        // object stayed.
        size_t before = world->objectCount();
        testsupport::ProbeEvents().clear();
        ContentErrors errors;
        EXPECT_FALSE(content().BuildScene("Case", errors));
        EXPECT_EQ(errors.lines(), c.expected);
        EXPECT_EQ(world->objectCount(), before) << "nothing built from a refused file";
        EXPECT_TRUE(world->roots().empty());
    }
}

// One lookup gives all three asset lines. The duplicate name is reported first. Loading the A at
// /assets/0 then needs B, and B needs A, which is still being loaded, so the cycle is reported at
// B's `next`. On the way back A's own `next` fails because B has errors.
TEST_F(SceneLoaderErrorsTest, AssetCyclesAndMissingScenes) {
    Put("assets/T.json", R"({"assets": [{"kind": "DataTune", "name": "A", "next": "B"},
                                        {"kind": "DataTune", "name": "B", "next": "A"},
                                        {"kind": "DataTune", "name": "A"}]})");
    ContentErrors errors;
    EXPECT_FALSE(content().GetAsset<DataTune>("A", errors));
    EXPECT_EQ(errors.lines(),
              (std::vector<std::string>{
                  "assets/T.json: /assets/2/name: asset 'A' is declared twice (first at assets/T.json: /assets/0)",
                  "assets/T.json: /assets/1/next: asset reference cycle through 'A'",
                  "assets/T.json: /assets/0/next: asset 'B' has errors"}));
    // Drops the asset lines so that the next comparison sees just the scene's.
    errors.Clear();
    // The bare name becomes scenes/Nope.json. A missing file has no position inside its JSON, so
    // the line gives "/" as the path.
    EXPECT_FALSE(content().BuildScene("Nope", errors));
    EXPECT_EQ(errors.lines(), (std::vector<std::string>{"scenes/Nope.json: /: no such file"}));
}

// On disk a scene name may lead to anything: the loader reads only regular files within the
// limit and says what else it found (a link to /dev/zero, a FIFO, a folder once all read "no
// such file", and the same reader serves routes).
TEST_F(SceneLoaderErrorsTest, SceneFilesOnDiskAreReadOnlyWhenRegularAndWithinTheLimit) {
    namespace fs = std::filesystem;
    // A real folder is needed here: links, FIFOs and directories cannot be expressed as texts in a
    // MemorySource.
    testsupport::TempDir root;
    fs::create_directories(root.path() / "scenes");
    // /dev/zero delivers bytes without end, so a loader that read up to the end of the file would
    // not return. The link has to be judged by what it points to.
    fs::create_symlink("/dev/zero", root.path() / "scenes" / "Zero.json");
    // Opening a FIFO for reading normally blocks until a writer opens it, and none does here, so a
    // plain open would hang the test. The ASSERT stops the test if the FIFO could not be made, as
    // the case would then be just a missing file.
    ASSERT_EQ(::mkfifo((root.path() / "scenes" / "Fifo.json").c_str(), 0600), 0);
    fs::create_directory(root.path() / "scenes" / "Folder.json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is resized.
    std::ofstream(root.path() / "scenes" / "Huge.json") << R"({"objects": []})";
    // One byte past the limit is the smallest size that must be refused. resize_file extends the
    // file with zero bytes, so the test need not write them itself.
    fs::resize_file(root.path() / "scenes" / "Huge.json", kMaxContentFileBytes + 1);
    content().SetRoot(root.path());
    // Pairs a scene name with the single error line it must give. The "8 MiB" is spelled out in
    // the text, so it has to be changed together with kMaxContentFileBytes.
    const std::pair<const char*, const char*> cases[] = {
        {"Zero", "scenes/Zero.json: /: not a regular file (a device, FIFO or socket)"},
        {"Fifo", "scenes/Fifo.json: /: not a regular file (a device, FIFO or socket)"},
        {"Folder", "scenes/Folder.json: /: is a directory"},
        {"Huge", "scenes/Huge.json: /: larger than 8 MiB"},
    };
    for (const auto& [name, line] : cases) {
        ContentErrors errors;
        EXPECT_FALSE(content().BuildScene(name, errors));
        EXPECT_EQ(errors.lines(), std::vector<std::string>{line});
    }
}

// Nine tiny files, so a size limit on single files would not catch this; the growth comes from
// expansion alone, 1 + 10 + 100 and so on up to 10^7, or 11,111,111 objects in total.
TEST_F(SceneLoaderErrorsTest, IncludesThatMultiplyAreCapped) {
    // Each level includes the next ten times: 10^7 objects if nothing stopped it.
    content().SetLoadBudget(5000);
    for (int level = 0; level < 7; ++level) {
        std::string kids;
        // Writes ten entries with a comma before each but the first. At level 0 the text starts
        // {"include": "pieces/L1", "name": "n0"},{"include": "pieces/L1", "name": "n1"}. The
        // differing names keep the copies apart as siblings.
        for (int i = 0; i < 10; ++i)
            kids += std::string(i ? "," : "") + R"({"include": "pieces/L)" + std::to_string(level + 1) + R"(", "name": "n)" +
                    std::to_string(i) + "\"}";
        Put("pieces/L" + std::to_string(level) + ".json",
            R"({"objects": [{"name": "L", "children": [)" + kids + "]}]}");
    }
    // Ends the chain. Without this file L6 would include something missing, and that fault could
    // be reported in place of the exhausted budget.
    Put("pieces/L7.json", R"({"objects": [{"name": "Leaf"}]})");
    Put("scenes/Case.json", R"({"objects": [{"include": "pieces/L0"}]})");
    ContentErrors errors;
    EXPECT_FALSE(content().BuildScene("Case", errors));
    // Matches a fragment, so the test does not depend on the place where the budget ran out.
    EXPECT_TRUE(errors.Contains("too much content")) << errors.ToString();
    EXPECT_TRUE(world->roots().empty());
}

// Damages a valid scene at random and checks one property: the build succeeds exactly when no
// error was reported. A crash, a hang or an exception that gets out of the loader also fails the
// test.
TEST_F(SceneLoaderErrorsTest, MutatedInputNeverEscapesTheLoader) {
    // Holds many kinds of value at once (vector, enum, colour, references, event, include with
    // overrides), so that random edits reach many branches of the loader.
    const std::string valid = R"({"objects": [{"name": "A", "tag": "T", "transform": {"position": [1, 2, 3]},
      "components": [{"type": "DataKitchen", "speed": 2, "mood": "ANGRY", "route": [{"wait": 1, "marker": "@A/B"}],
                      "door": "@A/B", "target": "@A/B:DataTarget", "tint": "#FF0000",
                      "onUse": {"target": "@A/B", "method": "SetInt", "arg": 2}}],
      "children": [{"name": "B", "components": [{"type": "DataTarget"}]}, {"include": "pieces/P",
                    "overrides": {"Leaf:DataKitchen.speed": 3}}]}]})";
    // This piece stays intact; the edits touch the scene text alone.
    Put("pieces/P.json", R"({"objects": [{"name": "P", "children": [{"name": "Leaf", "components": [{"type": "DataKitchen"}]}]}]})");
    ContentErrors errors;
    // The unedited text has to load first. If it did not, nearly every round would be a refusal
    // and the property would hold without testing much.
    ASSERT_TRUE(content().BuildSceneFromBytes(valid, "valid.json", errors)) << errors.ToString();
    // JSON punctuation, digits and letters found in literals and escapes, then a control character
    // and a byte that cannot occur in UTF-8.
    const char alphabet[] = "{}[]\":,@#/0123456789.eE-+ abcnrtu\\\x01\xff";
    // A fixed seed gives the same edits on each run, so a failing round can be repeated.
    Random::Seed(7);
    for (int round = 0; round < 400; ++round) {
        std::string bytes = valid;
        int edits = Random::Range(1, 6);
        for (int e = 0; e < edits; ++e) {
            // Counts on Range leaving out its upper bound, since bytes[size()] must not be
            // overwritten. The few erasures per round cannot empty a text of several hundred
            // bytes, so there is always a position to pick.
            size_t at = static_cast<size_t>(Random::Range(0, static_cast<int>(bytes.size())));
            // The - 1 leaves out the terminating zero that sizeof counts.
            char ch = alphabet[Random::Range(0, static_cast<int>(sizeof(alphabet)) - 1)];
            switch (Random::Range(0, 3)) {
                case 0: bytes[at] = ch; break;
                case 1: bytes.insert(at, 1, ch); break;
                default: bytes.erase(at, 1); break;
            }
        }
        ContentErrors e;
        bool built = content().BuildSceneFromBytes(bytes, "mutated.json", e);
        // Refusal is not demanded, because an edit may leave the scene valid, for example when it
        // turns one digit into another. The edited bytes are printed to show the failing input.
        EXPECT_EQ(built, e.empty()) << bytes << "\n" << e.ToString();
    }
}
