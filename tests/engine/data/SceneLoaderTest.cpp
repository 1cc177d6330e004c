// Loading scene data into fields, templates and live scenes.
#include <glm/gtc/epsilon.hpp>

#include "DataTestTypes.h"
#include "engine/render/Light.h"

using namespace engine;
using namespace datatest;

namespace {

// One object tree that sets fields of many kinds. The references in the components point to Door
// and Hinge, which come later in the text as children, so they cannot be resolved while the
// components are being read. Paths start at the root's name, and ":DataTarget" selects a component
// of the object.
const char* kKitchen = R"({"objects": [{
  "name": "Kitchen", "tag": "Room", "layer": 3,
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [{"type": "DataKitchen", "// why": "comments are skipped",
    "flag": true, "count": -7, "big": 5000000000, "speed": 2.5, "precise": 0.125, "label": "hi",
    "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "tint": "#FF000080", "turn": [0, 90, 0],
    "mood": "ANGRY", "numbers": [4, 5, 6], "moods": ["SCARED", "CALM"], "grid": [[1], [2, 3]],
    "home": {"point": [1, 0, 0], "wait": 2, "marker": "@Kitchen/Door"},
    "route": [{"point": [0, 0, 1]}, {"wait": 3, "marker": "@Kitchen"}],
    "door": "@Kitchen/Door", "hinge": "@Kitchen/Door/Hinge", "target": "@Kitchen/Door:DataTarget",
    "doors": ["@Kitchen/Door/Hinge", null], "swatch": "Red", "swatch2": "Red", "spawn": "Crate",
    "onUse": {"target": "@Kitchen/Door:DataTarget", "method": "SetInt", "arg": 3}}],
  "children": [{"name": "Door", "active": false,
                "components": [{"type": "DataTarget", "enabled": false}],
                "children": [{"name": "Hinge"}]}]
}]})";

// Clear has a colour that the loader refuses for a swatch, yet the Kitchen test expects no errors.
// A recipe is therefore not judged merely because its file also holds one that is in use.
const char* kSwatches = R"({"assets": [{"kind": "DataSwatch", "name": "Red", "color": [1, 0, 0]},
                                       {"kind": "DataSwatch", "name": "Clear", "color": [0, 0, 0, 0]}]})";

class SceneLoaderTest : public DataTest {
protected:
    // Runs anew for each test. Kitchen names the template Crate and the asset Red, so all three
    // files have to be present before it is loaded.
    SceneLoaderTest() {
        Put("templates/Kitchen.json", kKitchen);
        Put("templates/Crate.json", R"({"objects": [{"name": "Crate"}]})");
        Put("assets/Swatches.json", kSwatches);
    }
};

// Compares each component with an absolute tolerance of 0.0001. Rotations pass through a
// quaternion and come back with rounding errors, so exact equality would be too strict for them.
bool Near(glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

}  // namespace

// Loads the template and then checks a copy of it, so a value has to survive both the reading and
// the copying. The values differ from field to field where they can, which exposes a value that
// landed in the wrong place.
TEST_F(SceneLoaderTest, EveryValueKindReachesItsField) {
    ContentErrors errors;
    auto tmpl = content().GetTemplate("Kitchen", errors);
    // Stops the test here, since the template is dereferenced below.
    ASSERT_TRUE(tmpl) << errors.ToString();
    EXPECT_TRUE(errors.empty()) << errors.ToString();
    GameObject* copy = world->Instantiate(*tmpl);
    auto* k = copy->GetComponent<DataKitchen>();
    ASSERT_NE(k, nullptr);

    EXPECT_EQ(copy->name, "Kitchen");
    EXPECT_EQ(copy->tag, "Room");
    EXPECT_EQ(copy->layer, 3);
    EXPECT_TRUE(Near(copy->transform.localPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(copy->transform.localScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(copy->transform.localEulerAngles(), {0, 90, 0}));

    EXPECT_TRUE(k->flag);
    EXPECT_EQ(k->count, -7);
    // 5000000000 does not fit in 32 bits, so a narrowing step on the way would change it.
    EXPECT_EQ(k->big, 5000000000LL);
    EXPECT_FLOAT_EQ(k->speed, 2.5f);
    EXPECT_DOUBLE_EQ(k->precise, 0.125);
    EXPECT_EQ(k->label, "hi");
    EXPECT_EQ(k->v2, glm::vec2(1, 2));
    EXPECT_EQ(k->v3, glm::vec3(1, 2, 3));
    EXPECT_EQ(k->v4, glm::vec4(1, 2, 3, 4));
    // The colour was written as #FF000080: FF is 255 / 255 = 1, and the alpha 80 is hexadecimal
    // for 128, giving 128 / 255, about 0.502.
    EXPECT_EQ(k->tint, Color(1, 0, 0, 128 / 255.0f));
    // The field is a quaternion but the content gives three angles in degrees, so it is turned
    // back into angles for the comparison.
    EXPECT_TRUE(Near(Transform::QuatToEuler(k->turn), {0, 90, 0}));
    EXPECT_EQ(k->mood, Mood::ANGRY);
    EXPECT_EQ(k->numbers, (std::vector<int32_t>{4, 5, 6}));
    EXPECT_EQ(k->moods, (std::vector<Mood>{Mood::SCARED, Mood::CALM}));
    EXPECT_EQ(k->grid, (std::vector<std::vector<int32_t>>{{1}, {2, 3}}));

    // FindChild takes a path relative to the object it is called on, so the root's name is left
    // out here, unlike in "@Kitchen/Door/Hinge".
    GameObject* door = copy->FindChild("Door");
    GameObject* hinge = copy->FindChild("Door/Hinge");
    ASSERT_TRUE(door && hinge);
    EXPECT_FALSE(door->activeSelf());
    EXPECT_FALSE(door->GetComponent<DataTarget>()->enabled());

    EXPECT_EQ(k->home.point, glm::vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(k->home.wait, 2);
    // Compares addresses: the marker must be the Door of this copy. A reference still bound to the
    // template's own Door would fail.
    EXPECT_EQ(k->home.marker.get(), door);
    ASSERT_EQ(k->route.size(), 2u);
    EXPECT_EQ(k->route[0].point, glm::vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(k->route[1].wait, 3);
    EXPECT_EQ(k->route[1].marker.get(), copy);

    EXPECT_EQ(k->door.get(), door);
    // The content names only the object Hinge, but the field wants a transform, so the reference
    // must give that object's transform.
    EXPECT_EQ(k->hinge.get(), &hinge->transform);
    EXPECT_EQ(k->target.get(), door->GetComponent<DataTarget>());
    ASSERT_EQ(k->doors.size(), 2u);
    EXPECT_EQ(k->doors[0].get(), hinge);
    // A null in the list keeps its place as an empty reference, which is why the size above is 2
    // and not 1.
    EXPECT_FALSE(k->doors[1]);

    ASSERT_TRUE(k->swatch);
    EXPECT_EQ(k->swatch.get(), k->swatch2.get()) << "two fields naming one asset share it";
    EXPECT_EQ(k->swatch->color, Color(1, 0, 0, 1));
    // Two fields asked for Red, yet its load count is 1.
    EXPECT_EQ(k->swatch->loads, 1);
    // The field refers to the template itself, not to a copy made from it, so it equals what a
    // second GetTemplate call returns.
    EXPECT_EQ(k->spawn.shared(), content().GetTemplate("Crate", errors));

    EXPECT_EQ(k->onUse.target.get(), door->GetComponent<DataTarget>());
    EXPECT_EQ(k->onUse.method, "SetInt");
    // Must run before lastInt is read, as the call is what passes the argument 3 on. It succeeds
    // although Door is inactive and its component disabled.
    EXPECT_TRUE(k->onUse.Invoke());
    EXPECT_EQ(door->GetComponent<DataTarget>()->lastInt, 3);
}

// Makes two copies of one template and checks that references inside each copy, including those in
// a list of records and in an event binding, lead to that copy's own child.
TEST_F(SceneLoaderTest, TemplateLoadsOnceAndEachCopyReferencesItself) {
    // The event log lives outside the fixture, so it is emptied before the load; the check that
    // the template raised no events would otherwise see older entries.
    testsupport::ProbeEvents().clear();
    Put("templates/Guard.json", R"({"objects": [{"name": "Guard", "components": [
          {"type": "Probe", "label": "guard"},
          {"type": "DataKitchen", "door": "@Guard/Eyes", "target": "@Guard/Eyes:DataTarget",
           "route": [{"marker": "@Guard/Eyes"}],
           "onUse": {"target": "@Guard/Eyes:DataTarget", "method": "Ping"}}],
        "children": [{"name": "Eyes", "components": [{"type": "DataTarget"}]}]}]})");
    ContentErrors errors;
    auto tmpl = content().GetTemplate("Guard", errors);
    ASSERT_TRUE(tmpl) << errors.ToString();
    EXPECT_EQ(content().GetTemplate("Guard", errors), tmpl) << "loaded once, then shared";
    EXPECT_TRUE(testsupport::ProbeEvents().empty()) << "template objects never get hooks";

    // glm takes w first, so (1, 0, 0, 0) is the identity rotation.
    GameObject* a = world->Instantiate(*tmpl, {1, 0, 0}, glm::quat(1, 0, 0, 0));
    GameObject* b = world->Instantiate(*tmpl, {2, 0, 0}, glm::quat(1, 0, 0, 0));
    // One Awake for each copy and none for the template.
    EXPECT_EQ(testsupport::EventsOf("Awake").size(), 2u);
    for (GameObject* copy : {a, b}) {
        auto* k = copy->GetComponent<DataKitchen>();
        GameObject* eyes = copy->FindChild("Eyes");
        EXPECT_EQ(k->door.get(), eyes);
        EXPECT_EQ(k->target.get(), eyes->GetComponent<DataTarget>());
        EXPECT_EQ(k->route.at(0).marker.get(), eyes);
        EXPECT_TRUE(k->onUse.Invoke());
        // Exactly 1 for both copies. If both bindings led to the same target, the other copy's
        // count would stay at 0.
        EXPECT_EQ(eyes->GetComponent<DataTarget>()->pings, 1) << "each copy's binding calls its own target";
    }
}

// Watcher comes before Lamp in the file but needs Lamp when it wakes. That works only if the whole
// file is built and linked before the first hook runs.
TEST_F(SceneLoaderTest, SceneActivatesAfterEverythingIsLinked) {
    testsupport::ProbeEvents().clear();
    // The reference points forward, to an object declared after the component.
    Put("scenes/Hall.json", R"({"objects": [
          {"name": "Watcher", "components": [{"type": "DataChecked", "partner": "@Lamp"}, {"type": "Probe"}]},
          {"name": "Lamp", "active": false, "components": [{"type": "Probe"}]}]})");
    ContentErrors errors;
    ASSERT_TRUE(content().BuildScene("Hall", errors)) << errors.ToString();
    GameObject* watcher = world->Find("Watcher");
    ASSERT_NE(watcher, nullptr);
    EXPECT_TRUE(watcher->GetComponent<DataChecked>()->partnerAtAwake);
    // Lamp carries a Probe as well, but it is inactive, so neither Awake nor OnEnable is expected
    // from it.
    EXPECT_EQ(testsupport::ProbeEvents(), (std::vector<std::string>{"Watcher:Awake", "Watcher:OnEnable"}));
    EXPECT_FALSE(world->Find("Lamp")->activeSelf());
    EXPECT_EQ(world->roots().size(), 2u) << "nothing left over from checking the file first";
}

// The order of names in build.json becomes the scene index: 0 is Loading and 1 is Game.
TEST_F(SceneLoaderTest, BuildListFeedsTheWorldScenes) {
    Put("scenes/build.json", R"({"scenes": ["Loading", "Game"]})");
    Put("scenes/Loading.json", R"({"objects": [{"name": "LoadingBar"}]})");
    Put("scenes/Game.json", R"({"objects": [{"name": "Managers"}, {"name": "Canvas"}]})");
    ContentErrors errors;
    EXPECT_EQ(content().BuildListNames(errors), (std::vector<std::string>{"Loading", "Game"}));
    world->SetScenes(content().LoadBuildList(errors));
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    ASSERT_EQ(world->sceneCount(), 2u);
    world->LoadSceneNow(0);
    EXPECT_NE(world->Find("LoadingBar"), nullptr);
    world->LoadSceneNow(1);
    // The scene change is judged after one more frame, so that the removal of the old scene's
    // objects is complete before they are looked up and counted.
    StepFrames(1);
    EXPECT_EQ(world->Find("LoadingBar"), nullptr);
    EXPECT_NE(world->Find("Managers"), nullptr);
    EXPECT_NE(world->Find("Canvas"), nullptr);
    EXPECT_EQ(world->objectCount(), 2u);
}

// The first list has two faults, a scene that does not exist and a broken Loading scene, but only
// the missing name is reported. Names are checked before scenes are loaded, so the fault inside
// Loading shows up only with the second list. In both cases one bad scene leaves the whole result
// empty.
TEST_F(SceneLoaderTest, BrokenSceneInTheBuildListGivesNoBuilders) {
    Put("scenes/build.json", R"({"scenes": ["Loading", "Missing"]})");
    Put("scenes/Loading.json", R"({"objects": [{"name": "LoadingBar", "components": [{"type": "Nope"}]}]})");
    ContentErrors errors;
    EXPECT_TRUE(content().LoadBuildList(errors).empty());
    EXPECT_EQ(errors.lines(), (std::vector<std::string>{
                                  "scenes/build.json: /scenes/1: unknown scene 'Missing' (scenes/Missing.json: no such file)"}));
    // Replaces the earlier list under the same path.
    Put("scenes/build.json", R"({"scenes": ["Loading"]})");
    errors.Clear();
    EXPECT_TRUE(content().LoadBuildList(errors).empty());
    EXPECT_EQ(errors.lines(), (std::vector<std::string>{
                                  "scenes/Loading.json: /objects/0/components/0/type: unknown component type 'Nope'"}));
}

TEST_F(SceneLoaderTest, TemplateFromBytesAndDiskSource) {
    ContentErrors errors;
    auto t = content().LoadTemplateFromBytes(R"({"objects": [{"name": "Box", "children": [{"name": "Lid"}]}]})",
                                             "Box", "fuzz.json", errors);
    ASSERT_TRUE(t) << errors.ToString();
    EXPECT_NE(world->Instantiate(*t)->FindChild("Lid"), nullptr);
    // The shipped content folder holds the two build-list scenes.
    content().SetRoot(SHIVERHALL_CONTENT_DIR);
    // Reads the real content folder, whose location comes from a macro, so changing the shipped
    // scene list or its order means changing this line too.
    EXPECT_EQ(content().BuildListNames(errors), (std::vector<std::string>{"Loading", "Game"}));
    EXPECT_TRUE(errors.empty()) << errors.ToString();
}

// A field whose code name is a reserved key is set under its data name.
TEST_F(SceneLoaderTest, LightKindIsSetAsLightType) {
    // In a component entry "type" already selects the component, so the kind of light needs
    // another key.
    Put("templates/Lamp.json", R"({"objects": [{"name": "Lamp", "components": [
        {"type": "Light", "lightType": "Point", "range": 12}]}]})");
    ContentErrors errors;
    auto tmpl = content().GetTemplate("Lamp", errors);
    ASSERT_TRUE(tmpl) << errors.ToString();
    const auto* light = world->Instantiate(*tmpl)->GetComponent<Light>();
    ASSERT_NE(light, nullptr);
    // The member is still called type in the code; only its key in the content differs.
    EXPECT_EQ(light->type, Light::LightType::Point);
    EXPECT_FLOAT_EQ(light->range, 12);
}
