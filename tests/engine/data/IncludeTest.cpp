// Reusable pieces included with overrides.
#include "DataTestTypes.h"

using namespace engine;
using namespace datatest;

namespace {

// A door whose leaf points at its own frame: piece references resolve inside the piece.
const char* kDoor = R"({"objects": [{"name": "Door", "children": [
    {"name": "Frame", "tag": "Metal"},
    {"name": "Leaf", "components": [{"type": "DataKitchen", "speed": 1, "door": "@Door/Frame",
                                     "home": {"wait": 5, "point": [1, 1, 1]},
                                     "route": [{"wait": 1}, {"wait": 2}]}]}]}]})";

// A piece made of pieces: Left keeps the speed 1 that Door gives its leaf, while Right overrides
// it with 3. Tests that include this one add a second level of overrides on top.
const char* kDoubleDoor = R"({"objects": [{"name": "DoubleDoor", "children": [
    {"include": "pieces/Door", "name": "Left"},
    {"include": "pieces/Door", "name": "Right", "overrides": {"Leaf:DataKitchen.speed": 3}}]}]})";

// Tests include the door pieces in a Room scene, then compare the built leaves with the values
// written in kDoor and kDoubleDoor, or compare the error lines.
class IncludeTest : public DataTest {
protected:
    IncludeTest() {
        Put("pieces/Door.json", kDoor);
        Put("pieces/DoubleDoor.json", kDoubleDoor);
    }
    /// Builds a scene whose Room holds `children` and returns the errors.
    ContentErrors Build(const std::string& children) {
        // The text is pasted in front of a comma and Lamp, so it must hold at least one object and
        // no trailing comma. The first include is therefore always /objects/0/children/0, and Lamp
        // gives overrides something outside the piece to refer to.
        Put("scenes/Room.json", R"({"objects": [{"name": "Room", "children": [)" + children +
                                    R"(, {"name": "Lamp", "components": [{"type": "DataTarget"}]}]}]})");
        ContentErrors errors;
        content().BuildScene("Room", errors);
        return errors;
    }
    // The path is relative to Room. The result is null if the object is missing or has no
    // DataKitchen, so a wrong path shows up as a null pointer.
    DataKitchen* Leaf(const char* path) {
        GameObject* go = world->Find(std::string("Room/") + path);
        return go ? go->GetComponent<DataKitchen>() : nullptr;
    }
};

}  // namespace

TEST_F(IncludeTest, OverridesReachNestedFieldsAndLeaveTheRestAlone) {
    // Door1 takes no overrides and serves as the control for Door2. In a key, the part before the
    // colon is the path inside the piece, and an empty path, as in ":position", means the piece's
    // root.
    ContentErrors errors = Build(R"(
        {"include": "pieces/Door", "name": "Door1", "transform": {"position": [1, 0, 0]}},
        {"include": "pieces/Door", "name": "Door2", "tag": "Exit", "transform": {"position": [4, 0, 0]},
         "overrides": {"Leaf:DataKitchen.speed": 2, "Leaf:DataKitchen.route[1].wait": 7,
                       "Leaf:DataKitchen.home.wait": 9, "Leaf:DataKitchen.target": "@Room/Lamp:DataTarget",
                       "Frame:tag": "Wood", "Leaf:active": false, ":position": [5, 0, 0]}})");
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    GameObject* room = world->Find("Room");
    GameObject* door1 = room->FindChild("Door1");
    GameObject* door2 = room->FindChild("Door2");
    ASSERT_TRUE(door1 && door2);

    // Both doors come from the same piece text, so speed 1 here shows that the overrides of Door2
    // did not leak into the other copy.
    DataKitchen* a = Leaf("Door1/Leaf");
    EXPECT_FLOAT_EQ(a->speed, 1);
    EXPECT_EQ(a->door.get(), door1->FindChild("Frame")) << "the piece's own reference points inside this copy";
    EXPECT_EQ(door1->transform.localPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(door1->FindChild("Frame")->tag, "Metal");

    DataKitchen* b = Leaf("Door2/Leaf");
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->speed, 2);
    // The piece gives route the waits 1 and 2. The override names only route[1], so the first
    // stays 1 and the second goes from 2 to 7.
    EXPECT_FLOAT_EQ(b->route[0].wait, 1);
    EXPECT_FLOAT_EQ(b->route[1].wait, 7);
    EXPECT_FLOAT_EQ(b->home.wait, 9);
    EXPECT_EQ(b->home.point, glm::vec3(1, 1, 1)) << "fields the override does not name keep the piece's values";
    EXPECT_EQ(b->door.get(), door2->FindChild("Frame"));
    EXPECT_EQ(b->target.get(), room->FindChild("Lamp")->GetComponent<DataTarget>())
        << "override references resolve in the including file";
    EXPECT_EQ(door2->tag, "Exit");
    EXPECT_EQ(door2->FindChild("Frame")->tag, "Wood");
    EXPECT_FALSE(door2->FindChild("Leaf")->activeSelf());
    // The include's own transform says x = 4 and the override says x = 5; the later one wins.
    EXPECT_EQ(door2->transform.localPosition(), glm::vec3(5, 0, 0)) << "overrides apply after the include's keys";
}

TEST_F(IncludeTest, PiecesIncludingPiecesTakeOverridesAtEveryLevel) {
    // Paths run through both levels: Left/Leaf is the leaf of the door that DoubleDoor calls Left.
    // Its speed goes from 1 to 4, while Right has only its route replaced here.
    ContentErrors errors = Build(R"({"include": "pieces/DoubleDoor", "name": "Gate",
        "overrides": {"Left/Leaf:DataKitchen.speed": 4, "Right/Leaf:DataKitchen.route": [{"wait": 8}]}})");
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    EXPECT_FLOAT_EQ(Leaf("Gate/Left/Leaf")->speed, 4);
    EXPECT_FLOAT_EQ(Leaf("Gate/Right/Leaf")->speed, 3) << "the middle piece's override stays";
    // The piece's route has two entries and the override one, so size 1 rules out merging by
    // index. The assert also guards the indexing below.
    ASSERT_EQ(Leaf("Gate/Right/Leaf")->route.size(), 1u) << "an array value replaces the whole array";
    EXPECT_FLOAT_EQ(Leaf("Gate/Right/Leaf")->route[0].wait, 8);
    EXPECT_EQ(Leaf("Gate/Left/Leaf")->door.get(), world->Find("Room/Gate/Left/Frame"));
}

TEST_F(IncludeTest, BrokenOverridesAreReportedAtTheOverride) {
    // Each expected line is this path followed by the override key exactly as written, so a fault
    // is placed in the including file and not in the piece.
    const std::string at = "scenes/Room.json: /objects/0/children/0/overrides/";
    // Most cases break one part of a key or value: the child path, type, field, index or
    // reference. The last has two keys that are valid alone, but one replaces route and the other
    // reaches into it, so the pair is refused instead of depending on their order.
    struct Case {
        const char* overrides;
        std::string expected;
    } cases[] = {
        {R"("Knob:DataKitchen.speed": 1)", at + "Knob:DataKitchen.speed: no object 'Knob' in the included piece"},
        {R"("Leaf:DataKitchen.sped": 1)", at + "Leaf:DataKitchen.sped: unknown field 'sped' of DataKitchen"},
        {R"("Leaf:DataKitchen.home.wiat": 1)", at + "Leaf:DataKitchen.home.wiat: unknown field 'wiat' in 'home'"},
        {R"("Leaf:DataKitchen.route[5].wait": 1)",
         at + "Leaf:DataKitchen.route[5].wait: index 5 is out of range of 'route' (size 2)"},
        {R"("Leaf:DataKitchen.speed.x": 1)", at + "Leaf:DataKitchen.speed.x: field 'speed' is neither a record nor an array"},
        {R"("Leaf:DataKitchen.speed": "fast")", at + "Leaf:DataKitchen.speed: expected a number, got a string"},
        {R"("Leaf:DataTarget.pings": 1)", at + "Leaf:DataTarget.pings: 'Leaf' has no DataTarget"},
        {R"("Leaf:Nope.x": 1)", at + "Leaf:Nope.x: unknown component type 'Nope'"},
        {R"("Leaf.speed": 1)",
         at + "Leaf.speed: malformed override key 'Leaf.speed' (write \"Child/Path:Type.field\" or \"Child/Path:active\"; "
              "\"\" before ':' is the piece's root)"},
        {R"("Leaf:DataKitchen.door": "@Room/Nowhere")",
         at + "Leaf:DataKitchen.door: dangling reference '@Room/Nowhere': no object 'Room/Nowhere' in this file"},
        {R"("Leaf:DataKitchen.route": [], "Leaf:DataKitchen.route[0].wait": 1)",
         at + "Leaf:DataKitchen.route[0].wait: overrides 'Leaf:DataKitchen.route' and 'Leaf:DataKitchen.route[0].wait' overlap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overrides);
        // The first closing brace ends the overrides and the second ends the include, so each case
        // supplies only the pairs between them.
        ContentErrors errors = Build(std::string(R"({"include": "pieces/Door", "overrides": {)") + c.overrides + "}}");
        // Comparing the full list also proves that one bad override brings no further errors.
        EXPECT_EQ(errors.lines(), std::vector<std::string>{c.expected});
        EXPECT_TRUE(world->roots().empty());
    }
}

TEST_F(IncludeTest, CheckFieldsFaultInsideAPieceNamesTheIncludeSite) {
    Put("pieces/Gadget.json", R"({"objects": [{"name": "Gadget", "components": [{"type": "DataChecked", "partner": "@Gadget"}]}]})");
    // The piece alone is valid: size defaults to 1 and partner points at Gadget itself. Only the
    // override to -1 makes CheckFields refuse it, which shows that the check sees the values after
    // overrides.
    ContentErrors errors = Build(R"({"include": "pieces/Gadget", "overrides": {":DataChecked.size": -1}})");
    // The override key is well formed, so the error is placed at the component in the piece. The
    // include site follows in brackets because other includes of the same piece may be sound.
    EXPECT_EQ(errors.lines(), (std::vector<std::string>{"pieces/Gadget.json: /objects/0/components/0: size must be positive "
                                                        "(included at scenes/Room.json: /objects/0/children/0)"}));
}
