// The ambient components built from scene data, their content rules, and the two that carry no
// gameplay (the sprite-size test bar and the particle holder).
#include <memory>

#include "engine/data/ContentLibrary.h"
#include "engine/data/ContentSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/monsters/CircularFillBar.h"
#include "game/monsters/RoadNN.h"
#include "game/monsters/ScrollTexture.h"
#include "game/monsters/Sides.h"
#include "game/monsters/TiviFlickers.h"
#include "game/monsters/Turn_Move.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace game;
using namespace testsupport;

namespace {

// The tests here put JSON text into an in-memory source, have the content library turn it into
// templates, and look at the components that come out. One scene holds an object for each ambient
// component and is instantiated before frames are stepped, so a test can tell what is set at
// creation from what first appears in a frame. Broken component lists go through the same loading
// path and must give no template, only errors. The remaining tests build objects in code, without
// a template.
const char* kAssets = R"({"assets": [
  {"kind": "Material", "name": "Road"},
  {"kind": "Texture", "name": "Bar", "width": 256, "height": 128},
  {"kind": "Sprite", "name": "image256x128", "texture": "Bar", "border": [8, 8, 8, 8]}
]})";

// References are paths from the root object, so "@Scenery/Tivi/A" means the child A of Tivi. The
// two sticker entries cover both spellings: a bare path, where the component is picked by the type
// the field wants, and a path with ":SpriteRenderer" that names it. Road and Water use the same
// material.
const char* kScenery = R"({"objects": [{
  "name": "Scenery",
  "children": [
    {"name": "Tivi", "components": [{"type": "TiviFlickers",
      "stickerTivi": ["@Scenery/Tivi/A", "@Scenery/Tivi/B:SpriteRenderer"]}],
     "children": [{"name": "A", "components": [{"type": "SpriteRenderer"}]},
                  {"name": "B", "components": [{"type": "SpriteRenderer"}]}]},
    {"name": "Road", "components": [{"type": "MeshRenderer", "sharedMaterials": ["Road"]},
                                    {"type": "RoadNN", "meshRenderer": "@Scenery/Road"}]},
    {"name": "Water", "components": [{"type": "MeshRenderer", "sharedMaterials": ["Road"]},
                                     {"type": "ScrollTexture", "scrollSpeedX": 0.5, "scrollSpeedY": -1}]},
    {"name": "Fan", "components": [{"type": "Turn_Move", "TurnY": 90, "MoveZ": 2, "World": true}]},
    {"name": "Bar", "components": [{"type": "SpriteRenderer"},
                                   {"type": "CircularFillBar", "sprRend": "@Scenery/Bar"}]},
    {"name": "Smoke", "components": [{"type": "Sides"}]}
  ]}]})";

class AmbientDataTest : public WorldTest {
protected:
    // At 0.01 s a frame, one second is 100 frames. The source can be used here although it is
    // declared last, because member initialisers run before the constructor body.
    AmbientDataTest() {
        frameTime = 0.01;
        source->Put("assets/Ambient.json", kAssets);
        world->Service<ContentLibrary>().SetSource(source);
    }
    /// Loads the text as templates/<name>.json (each name is loaded once, then cached).
    std::shared_ptr<Template> Load(const std::string& json, ContentErrors& errors, const std::string& name = "Scenery") {
        // Templates are added after the source was handed to the library, which works because a
        // template is read when its name is first asked for.
        source->Put("templates/" + name + ".json", json);
        return world->Service<ContentLibrary>().GetTemplate(name, errors);
    }
    // Returns null when loading fails, so callers must check the result before using it. The check
    // inside is an EXPECT because googletest's ASSERT macros cannot be used in a function that
    // returns a value.
    GameObject* Build() {
        ContentErrors errors;
        auto tmpl = Load(kScenery, errors);
        EXPECT_TRUE(tmpl && errors.empty()) << errors.ToString();
        return tmpl ? world->Instantiate(*tmpl) : nullptr;
    }
    std::shared_ptr<MemorySource> source = std::make_shared<MemorySource>();
};

}  // namespace

TEST_F(AmbientDataTest, EveryEffectLoadsByItsFieldNamesAndRunsOnItsOwn) {
    GameObject* root = Build();
    ASSERT_TRUE(root);
    auto* tivi = root->FindChild("Tivi")->GetComponent<TiviFlickers>();
    ASSERT_EQ(tivi->stickerTivi.size(), 2u);
    // References point into the copy, not the template.
    EXPECT_EQ(tivi->stickerTivi[1].get(), root->FindChild("Tivi/B")->GetComponent<SpriteRenderer>());
    auto* road = root->FindChild("Road")->GetComponent<RoadNN>();
    EXPECT_EQ(road->meshRenderer.get(), root->FindChild("Road")->GetComponent<MeshRenderer>());
    auto* fan = root->FindChild("Fan")->GetComponent<Turn_Move>();
    EXPECT_EQ(fan->TurnY, 90);
    EXPECT_EQ(fan->MoveZ, 2);
    EXPECT_TRUE(fan->World);

    // One round of the two stickers takes 0.24 s, so this stop falls about 0.03 s into sticker 0's
    // fifth turn, clear of both ends of that turn.
    StepSeconds(1);
    EXPECT_EQ(tivi->stickerTivi[0]->color, Color::white());  // 0.12 s x 2 stickers: back at 0 at 0.96 s
    EXPECT_TRUE(road->IsRoutineRunning("IENhapNhay"));
    auto* water = root->FindChild("Water")->GetComponent<MeshRenderer>();
    // The expected offset is computed from the world's real-time clock instead of an assumed 1 s,
    // so it holds wherever that clock began.
    EXPECT_NEAR(water->GetSharedMaterial(0)->mainTextureOffset.x,
                ScrollTexture::OffsetAt(world->time.realtimeSinceStartup, 0.5f, -1).x, 1e-6f);
    // The fan also turns 90 degrees in this second. With World set, the turn does not bend its
    // path, so 2 units a second end at z = 2.
    EXPECT_NEAR(root->FindChild("Fan")->transform.position().z, 2.0f, 1e-3f);
    EXPECT_EQ(world->containedErrors(), 0);
}

TEST_F(AmbientDataTest, ContentRulesAreReportedAtTheComponent) {
    struct Case {
        const char* components;
        const char* reason;
    };
    // A missing list and an empty one must give the same message. In the third case "@Scenery" is
    // valid, since the root carries the sprite renderer, so the error has to name index 1. The
    // last two fail on the value's type: TurnX takes whole numbers and scrollSpeedX takes a
    // number, not text.
    const Case cases[] = {
        {R"([{"type": "TiviFlickers"}])", "stickerTivi needs at least one sticker"},
        {R"([{"type": "TiviFlickers", "stickerTivi": []}])", "stickerTivi needs at least one sticker"},
        {R"([{"type": "SpriteRenderer"}, {"type": "TiviFlickers", "stickerTivi": ["@Scenery", null]}])",
         "stickerTivi[1] names no sprite renderer"},
        {R"([{"type": "RoadNN"}])", "meshRenderer names no mesh renderer"},
        {R"([{"type": "Turn_Move", "TurnX": 2.5}])", "TurnX"},
        {R"([{"type": "ScrollTexture", "scrollSpeedX": "fast"}])", "scrollSpeedX"},
    };
    int n = 0;
    for (const Case& c : cases) {
        ContentErrors errors;
        // A fresh name for each case is required: a repeated one would return the cached result of
        // an earlier case.
        const std::string name = "Case" + std::to_string(n++);
        auto tmpl = Load(std::string(R"({"objects": [{"name": "Scenery", "components": )") + c.components + "}]}",
                         errors, name);
        EXPECT_FALSE(tmpl) << c.components;
        EXPECT_TRUE(errors.Contains(c.reason)) << errors.ToString();
        // The expected path stops before the component index because it differs: the null sticker
        // case fails at component 1, the others at component 0.
        EXPECT_TRUE(errors.Contains("templates/" + name + ".json: /objects/0/components/")) << errors.ToString();
    }
}

TEST_F(AmbientDataTest, TheTestBarIsSlicedGetsItsSpriteAndGrowsWhileSpaceIsHeld) {
    GameObject* root = Build();
    ASSERT_TRUE(root);
    auto* bar = root->FindChild("Bar")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(bar->drawMode, SpriteRenderer::DrawMode::Sliced);  // at creation
    EXPECT_FALSE(bar->sprite);
    // The draw mode is set at creation, but the sprite is fetched in the first frame, so one frame
    // has to run before it can be checked.
    StepFrames(1);
    ASSERT_TRUE(bar->sprite);
    EXPECT_EQ(bar->sprite->name, "image256x128");

    world->input.PushKey(KeyCode::Space, true);
    // Two held frames add 0.05 to the width and 0.01 to the height each: 1 + 2 x 0.05 = 1.10 and 1
    // + 2 x 0.01 = 1.02. The three frames after the release must add nothing, or a 1.15 line would
    // show up in the log.
    StepFrames(2);
    world->input.PushKey(KeyCode::Space, false);
    StepFrames(3);
    EXPECT_NEAR(bar->size.x, 1.10f, 1e-5f);
    EXPECT_NEAR(bar->size.y, 1.02f, 1e-5f);
    EXPECT_TRUE(log.Contains("Sprite size: (1.05, 1.01)"));
    EXPECT_TRUE(log.Contains("Sprite size: (1.10, 1.02)"));
    EXPECT_FALSE(log.Contains("Sprite size: (1.15"));
}

TEST_F(AmbientDataTest, AMissingTestBarSpriteIsOneErrorLine) {
    source->Put("assets/Ambient.json", R"({"assets": []})");
    // The constructor has already handed over a manifest that holds the sprite, so the source is
    // set again once the empty one has replaced it.
    world->Service<ContentLibrary>().SetSource(source);
    GameObject* go = Make("Bar");
    auto* sr = go->AddComponent<SpriteRenderer>();
    go->AddComponent<CircularFillBar>();  // no sprRend: space does nothing
    world->input.PushKey(KeyCode::Space, true);
    // Three frames with the key still down show that the failed lookup is reported once, not once
    // a frame.
    StepFrames(3);
    EXPECT_FALSE(sr->sprite);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("no sprite \"image256x128\""), std::string::npos) << log.errors[0];
    EXPECT_EQ(world->containedErrors(), 0);
}

namespace {
// Stands in for an emitter: Sides finds it by its registered name.
class ParticleSystem : public Component {
    // The class is local to this file, so Sides cannot refer to its C++ type; the name given here
    // is the only link between them.
    SH_COMPONENT(ParticleSystem)
};
}  // namespace

TEST_F(AmbientDataTest, SidesHoldsTheEmitterOfItsOwnObject) {
    GameObject* with = Make("Smoke");
    // The emitter has to be added before Sides. The reference is checked without running a frame,
    // so it is filled while Sides is being added.
    auto* emitter = with->AddComponent<ParticleSystem>();
    auto* sides = with->AddComponent<Sides>();
    EXPECT_EQ(sides->particleSystem.get(), emitter);

    auto* bare = Make("Dust")->AddComponent<Sides>();
    EXPECT_FALSE(bare->particleSystem);
}
