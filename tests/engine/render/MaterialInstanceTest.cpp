/*
 * Checks which renderers see a change to a material. Renderers share the materials in their slots
 * until GetMaterial or material() is called, which puts a copy belonging to that renderer into the
 * slot; the shared getters read the slot without copying. Some cases then step frames and read
 * what the backend recorded, to show that the change reaches drawing. The rest cover missing and
 * empty slots, colour defaults, and the checks OnLoaded makes on materials filled from JSON.
 */
#include "JsonFill.h"
#include "RenderFixture.h"

using namespace engine;
using namespace rendertest;

using MaterialInstanceTest = RenderTest;

namespace {
// Makes a small generated texture. The name matters, because the recorded frame identifies
// textures by it.
std::shared_ptr<Texture> MakeTexture(const std::string& name, Color c) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = t->height = 2;
    t->colorA = c;
    // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(t->Generate(), "");
    return t;
}
}  // namespace

// Two buttons share a body and an indicator material; one turns green.
TEST_F(MaterialInstanceTest, OwnCopyChangesOneObjectAndSharedChangesTheRest) {
    // The second argument is the emission colour, which the checks below follow.
    auto body = MakeMaterial("Body", Color::black());
    auto indicator = MakeMaterial("Indicator", Color::white());
    MeshRenderer* a = MakeMesh("A", {body, indicator});
    MeshRenderer* b = MakeMesh("B", {body, indicator});
    auto green = MakeTexture("IndicatorGreen", Color::green());

    // This call makes the copy. From here on slot 1 of A differs from slot 1 of B.
    AssetRef<Material> own = a->GetMaterial(1);
    ASSERT_TRUE(own);
    EXPECT_NE(own.get(), indicator.get());
    EXPECT_EQ(own->name, "Indicator (Instance)");
    // Ownership is kept per slot: copying slot 1 leaves slot 0 shared.
    EXPECT_TRUE(a->IsInstance(1));
    EXPECT_FALSE(a->IsInstance(0));
    own->SetColor(Material::kEmissionColor, Color::green());
    own->SetTexture(green);

    EXPECT_EQ(a->GetMaterial(1).get(), own.get()) << "later calls return the same copy";
    EXPECT_EQ(a->GetSharedMaterial(1).get(), own.get()) << "the copy now fills the slot";
    EXPECT_EQ(b->GetSharedMaterial(1).get(), indicator.get());
    EXPECT_EQ(indicator->GetColor(Material::kEmissionColor), Color::white());

    indicator->SetColor(Material::kEmissionColor, Color::red());  // the shared one, for everyone else
    EXPECT_EQ(b->GetSharedMaterial(1)->GetColor(Material::kEmissionColor), Color::red());
    EXPECT_EQ(own->GetColor(Material::kEmissionColor), Color::green());

    StepFrames(1);  // no camera: nothing is drawn, and nothing fails
    MakeCamera("Cam");
    StepFrames(1);
    const auto& cam = backend().lastFrame.cameras.at(0);
    const auto* ra = cam.FindMesh("A");
    const auto* rb = cam.FindMesh("B");
    // A mesh that was not drawn gives null, so stop before reading its materials.
    ASSERT_TRUE(ra && rb);
    ASSERT_EQ(ra->materials.size(), 2u);
    EXPECT_EQ(ra->materials[1].emission, Color::green());
    EXPECT_EQ(ra->materials[1].mainTexture, "IndicatorGreen");
    EXPECT_EQ(rb->materials[1].emission, Color::red());
    // No texture is recorded as an empty name.
    EXPECT_EQ(rb->materials[1].mainTexture, "");
    EXPECT_EQ(ra->materials[0].material, rb->materials[0].material) << "slot 0 still shared";
}

TEST_F(MaterialInstanceTest, EmissionChangedAfterAFrameShowsInTheNextFrame) {
    MakeCamera("Cam");
    MeshRenderer* r = MakeMesh("Bottle", {MakeMaterial("Glass"), MakeMaterial("Glow", Color::black())});
    StepFrames(1);
    EXPECT_EQ(backend().lastFrame.cameras[0].FindMesh("Bottle")->materials[1].emission, Color::black());
    // Both calls return the same copy, so the two changes add up. The fractions are exact in
    // binary, which is why the test can compare them with EXPECT_EQ.
    r->GetMaterial(1)->SetColor(Material::kEmissionColor, Color(0.5f, 0, 0, 1));
    r->GetMaterial(1)->SetTextureOffset({0.25f, 2.0f});
    StepFrames(1);
    // Looked up again after the second step, so that it shows that frame's values.
    const auto& rec = backend().lastFrame.cameras[0].FindMesh("Bottle")->materials[1];
    EXPECT_EQ(rec.emission, Color(0.5f, 0, 0, 1));
    EXPECT_EQ(rec.textureOffset, glm::vec2(0.25f, 2.0f));
}

TEST_F(MaterialInstanceTest, AssignedMaterialsAreSharedButTheRenderersOwnCopyStaysItsOwn) {
    auto wall = MakeMaterial("Wall");
    auto rest = MakeMaterial("Rest");
    MeshRenderer* r = MakeMesh("Mover", {wall});

    // Asking for material() already replaces wall in the slot with a copy.
    AssetRef<Material> captured = r->material();  // what a component keeps at creation
    r->SetMaterial(AssetRef<Material>(rest));
    EXPECT_EQ(r->sharedMaterial().get(), rest.get());
    EXPECT_FALSE(r->IsInstance(0));

    // The renderer still knows the copy as its own after another material has filled the slot, so
    // material() returns it without copying again.
    r->SetMaterial(captured);  // its own copy back
    EXPECT_TRUE(r->IsInstance(0));
    EXPECT_EQ(r->material().get(), captured.get());

    // Another renderer's copy assigned here is shared: asking for an own copy copies it again.
    MeshRenderer* other = MakeMesh("Other", {wall});
    other->SetMaterial(captured);
    // What counts is which renderer made the copy, not that it is one. The next call therefore
    // copies the copy, and the name gains a second suffix.
    EXPECT_FALSE(other->IsInstance(0));
    AssetRef<Material> otherOwn = other->material();
    EXPECT_NE(otherOwn.get(), captured.get());
    EXPECT_EQ(otherOwn->name, "Wall (Instance) (Instance)");
}

TEST_F(MaterialInstanceTest, CopiedObjectSharesTheSlotsButMakesItsOwnCopy) {
    MeshRenderer* src = MakeMesh("Src", {MakeMaterial("Indicator")});
    AssetRef<Material> srcOwn = src->material();
    GameObject* copyGo = world->InstantiateObject(*src->gameObject());
    auto* copy = copyGo->GetComponent<MeshRenderer>();
    ASSERT_NE(copy, nullptr);
    // Instantiating copies the slot's reference, so both renderers show the same material at
    // first. The new one did not make it, and gets a separate copy on asking.
    EXPECT_EQ(copy->sharedMaterial().get(), srcOwn.get());
    EXPECT_FALSE(copy->IsInstance(0));
    EXPECT_NE(copy->material().get(), srcOwn.get());
}

TEST_F(MaterialInstanceTest, MissingSlotsThrowAndEmptySlotsStayEmpty) {
    MeshRenderer* none = MakeMesh("None");
    // With no slots there is nothing to copy, so material() throws, while sharedMaterial() answers
    // with an empty reference.
    EXPECT_THROW(none->material(), EngineError);
    EXPECT_FALSE(none->sharedMaterial());
    MeshRenderer* one = MakeMesh("One", {MakeMaterial("M")});
    // One slot, so index 1 is the first one out of range. Setting by index throws as well and does
    // not grow the list.
    EXPECT_THROW(one->GetMaterial(1), EngineError);
    EXPECT_THROW(one->GetSharedMaterial(-1), EngineError);
    EXPECT_THROW(one->SetMaterial(1, AssetRef<Material>()), EngineError);
    // Adds a slot with nothing in it. Index 1 is now valid, and asking for its material gives an
    // empty reference, not a copy.
    one->sharedMaterials.emplace_back();
    AssetRef<Material> empty = one->GetMaterial(1);
    EXPECT_FALSE(empty);
    // Use through an empty reference throws an error the caller can catch.
    EXPECT_THROW(empty->SetColor(Color::red()), EngineError);

    // Unlike setting by index, this form creates the first slot when there is none.
    none->SetMaterial(AssetRef<Material>(MakeMaterial("Late")));
    EXPECT_EQ(none->materialCount(), 1);
}

TEST_F(MaterialInstanceTest, ColorPropertiesDefaultsAndRecipeErrors) {
    Material m;
    m.name = "M";
    EXPECT_EQ(m.color(), Color::white());
    EXPECT_EQ(m.GetColor(Material::kEmissionColor), Color::black());
    // Unset colours have defaults by name: white for the main colour, black for emission, clear
    // for others.
    EXPECT_EQ(m.GetColor("_Tint"), Color::clear());
    // Reading a default does not store it.
    EXPECT_FALSE(m.HasColor("_Color"));
    m.SetColor(Color::red());
    m.SetColor("_Color", Color::blue());
    // SetColor without a name writes "_Color", so the second call replaces the entry and does not
    // add one.
    EXPECT_EQ(m.colors().size(), 1u);
    EXPECT_EQ(m.color(), Color::blue());
    EXPECT_EQ(m.OnLoaded(), "");

    // Filled the way content/ recipes fill it; null stands for a non-finite number.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"colors": [{"name": "", "value": [1, 0, 0, 1]}]})", "material 'Bad': colour property 0 has no name"},
        {R"({"colors": [{"name": "_Color", "value": [1, 0, 0, 1]}, {"name": "_Color", "value": [0, 0, 1, 1]}]})",
         "'_Color' is listed twice"},
        {R"({"colors": [{"name": "_EmissionColor", "value": [null, 0, 0, 1]}]})",
         "'_EmissionColor' is not a finite colour"},
        {R"({"mainTextureScale": [null, 1]})", "mainTextureScale is not finite"},
    };
    for (const auto& [recipe, expected] : cases) {
        Material bad;
        bad.name = "Bad";
        // Fill writes the colour list directly, so it can hold a duplicate or unnamed entry. The
        // recipe itself loads without complaint; the fault shows when OnLoaded is called.
        Fill(bad, recipe);
        EXPECT_NE(bad.OnLoaded().find(expected), std::string::npos) << bad.OnLoaded();
    }

    Material good;
    Fill(good, R"({"shader": "Unlit", "colors": [{"name": "_EmissionColor", "value": [0, 1, 0, 1]}],
                   "mainTextureOffset": [0.5, 0], "mainTextureScale": [2, 2], "transparent": true})");
    EXPECT_EQ(good.OnLoaded(), "");
    EXPECT_EQ(good.shader, Material::Shader::Unlit);
    EXPECT_EQ(good.GetColor(Material::kEmissionColor), Color::green());
    // The recipe lists no main colour, so the default still applies.
    EXPECT_EQ(good.color(), Color::white());
}
