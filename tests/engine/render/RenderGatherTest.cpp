/*
 * Builds small scenes in the render fixture, steps whole frames and checks what the render phase
 * handed to the backend: which meshes, sprites, labels and lights reached a camera, in what camera
 * order and with which settings. Most tests read the null backend's lastFrame, so a change to the
 * scene shows there only after another StepFrames. One test swaps in a backend of its own that
 * notes buffer addresses. Bounds and field checks need no frame and ask the components directly.
 */
#include <algorithm>

#include "JsonFill.h"
#include "RenderFixture.h"
#include "engine/render/Light.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"

using namespace engine;
using namespace rendertest;

using RenderGatherTest = RenderTest;

namespace {
// Sorted, so the tests do not depend on draw order. Duplicates are kept, so a mesh recorded twice
// makes a comparison fail.
std::vector<std::string> MeshNames(const NullRenderBackend::CameraRecord& cam) {
    std::vector<std::string> names;
    for (const auto& m : cam.meshes) names.push_back(m.objectName);
    std::sort(names.begin(), names.end());
    return names;
}

// Records where each frame's lists live, to see that the buffers are reused.
class AddressBackend final : public RenderBackend {
public:
    void BeginFrame(const FrameInfo&) override {}
    void DrawCamera(const CameraView&, const DrawLists& lists) override {
        // Adds one entry for each camera drawn. The pointers are only compared later, never
        // followed, so it does not matter that the lists may have changed by then.
        addresses.push_back({lists.meshes.data(), lists.sprites.data(), lists.texts.data(), lists.lights.data()});
    }
    void EndFrame() override {}
    std::vector<std::vector<const void*>> addresses;
};
}  // namespace

TEST_F(RenderGatherTest, OnlyActiveEnabledRenderersReachTheBackend) {
    MakeCamera("Cam");
    auto mat = MakeMaterial("M");
    MakeMesh("Shown", {mat});
    MeshRenderer* off = MakeMesh("Disabled", {mat});
    // Three ways to be hidden are set apart here: the component is disabled, its own object is
    // inactive, or a parent is inactive.
    off->SetEnabled(false);
    MakeMesh("Inactive", {mat}, nullptr, false);
    GameObject* hiddenParent = Make("HiddenParent", nullptr, false);
    MakeMesh("UnderHidden", {mat}, hiddenParent);
    MeshRenderer* doomed = MakeMesh("Doomed", {mat});
    world->Destroy(doomed->gameObject());  // gone before the render phase of this frame
    MeshRenderer* blinking = MakeMesh("Blinking", {mat});

    auto tex = std::make_shared<Texture>();
    // Generate returns an empty string on success. With no recipe filled in, it works from the
    // texture's default fields.
    ASSERT_EQ(tex->Generate(), "");
    auto spr = std::make_shared<Sprite>();
    spr->name = "Sticker";
    spr->texture = AssetRef<Texture>(tex);
    auto* sticker = Make("Sticker")->AddComponent<SpriteRenderer>();
    sticker->sprite = AssetRef<Sprite>(spr);
    sticker->color = Color::clear();
    Make("NoSprite")->AddComponent<SpriteRenderer>();  // nothing to draw
    Make("Label")->AddComponent<TextMesh>()->text = "3/10Toys";
    Make("EmptyLabel")->AddComponent<TextMesh>();
    Make("Sun")->AddComponent<Light>();
    Make("OffLamp")->AddComponent<Light>()->SetEnabled(false);

    StepFrames(1);
    const auto& frame = backend().lastFrame;
    ASSERT_EQ(frame.cameras.size(), 1u);
    const auto& cam = frame.cameras[0];
    // Doomed is missing although it was alive when the frame began, because the destroy takes
    // effect before renderers are gathered.
    EXPECT_EQ(MeshNames(cam), (std::vector<std::string>{"Blinking", "Shown"}));
    ASSERT_EQ(cam.sprites.size(), 1u);
    EXPECT_EQ(cam.sprites[0].sprite, "Sticker");
    EXPECT_EQ(cam.sprites[0].color, Color::clear()) << "a transparent sprite is still drawn";
    // EmptyLabel has no text, so only Label gets through.
    ASSERT_EQ(cam.texts.size(), 1u);
    EXPECT_EQ(cam.texts[0].text, "3/10Toys");
    EXPECT_EQ(cam.lights.size(), 1u);
    EXPECT_EQ(rw().lastFrameStats().meshes, 2);

    // Blinking and waking up change what is drawn from the next frame on.
    blinking->SetEnabled(false);
    off->SetEnabled(true);
    // UnderHidden appears because only its parent was off. The object named Inactive was switched
    // off itself and stays out.
    hiddenParent->SetActive(true);
    StepFrames(1);
    EXPECT_EQ(MeshNames(backend().lastFrame.cameras[0]), (std::vector<std::string>{"Disabled", "Shown", "UnderHidden"}));
    // Two frames were stepped, and each has to be begun and ended exactly once.
    EXPECT_EQ(backend().framesBegun, 2);
    EXPECT_EQ(backend().framesEnded, 2);
}

TEST_F(RenderGatherTest, CamerasDrawFromTheLowestDepthAndOnlyTheirLayers) {
    // Made before Main but given the greater depth, so drawing in order of creation would fail the
    // test.
    Camera* ui = MakeCamera("UiCam", {}, {1, 0, 0, 0}, false);
    ui->depth = 5;
    // The mask has one bit for each layer: bit 5 lets through only objects on layer 5, and Main
    // takes the complement.
    ui->cullingMask = 1 << 5;
    ui->clearFlags = Camera::ClearFlags::DepthOnly;
    Camera* main = MakeCamera("Main");
    main->cullingMask = ~(1 << 5);
    MakeMesh("World", {MakeMaterial("M")});
    MakeMesh("Overlay", {MakeMaterial("M")})->gameObject()->layer = 5;
    StepFrames(1);
    const auto& cams = backend().lastFrame.cameras;
    ASSERT_EQ(cams.size(), 2u);
    EXPECT_EQ(cams[0].view.object, main->gameObject()->handle());
    EXPECT_EQ(MeshNames(cams[0]), (std::vector<std::string>{"World"}));
    EXPECT_EQ(cams[1].view.clearFlags, Camera::ClearFlags::DepthOnly);
    EXPECT_EQ(MeshNames(cams[1]), (std::vector<std::string>{"Overlay"}));
    // Counted over all cameras of the frame: one mesh in each of the two.
    EXPECT_EQ(backend().meshCount(), 2);
}

// The null backend records what the GL backend draws: the slots the mesh has parts for, and the
// highlight only in the frames the flag is set.
TEST_F(RenderGatherTest, RecordsTheDrawnSlotsAndTheHighlightFrameByFrame) {
    MakeCamera("Cam");
    // Three materials on a mesh with two parts: the third slot has no triangles to draw, so two
    // are recorded.
    MeshRenderer* lamp = MakeMesh("Lamp", {MakeMaterial("Body"), MakeMaterial("Light"), MakeMaterial("Spare")});
    MakeMesh("Plain", {MakeMaterial("Body")});
    lamp->highlighted = true;
    StepFrames(1);
    const auto* rec = backend().lastFrame.cameras[0].FindMesh("Lamp");
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->materials.size(), 2u);
    EXPECT_EQ(rec->materials[1].name, "Light");
    EXPECT_TRUE(rec->highlighted);
    EXPECT_FALSE(backend().lastFrame.cameras[0].FindMesh("Plain")->highlighted);
    lamp->highlighted = false;
    StepFrames(1);
    // Looked up again rather than read through rec, which points into the earlier frame's records,
    // and those get refilled.
    EXPECT_FALSE(backend().lastFrame.cameras[0].FindMesh("Lamp")->highlighted);
}

// The null backend refills last-but-one frame's records in place: a record taken over by another
// object, or by fewer slots, shows only what this frame drew.
TEST_F(RenderGatherTest, ReusedRecordsHoldOnlyThisFramesDraws) {
    MakeCamera("Cam");
    auto textured = MakeMaterial("Textured");
    // Never generated: the record holds the texture's name, so no pixels are needed.
    auto texture = std::make_shared<Texture>();
    texture->name = "Checker";
    textured->mainTexture = AssetRef<Texture>(texture);
    textured->mainTextureScale = {4, 2};
    // The 23 characters are meant to outgrow a string's inline buffer, so that reused heap storage
    // is covered for names too.
    MeshRenderer* lamp = MakeMesh("LampWithALongEnoughName", {textured, MakeMaterial("Light")});
    MakeMesh("Plain", {MakeMaterial("Body")});
    auto* label = Make("Label")->AddComponent<TextMesh>();
    label->text = "A LINE LONGER THAN THE SHORT-STRING BUFFER";
    StepFrames(2);  // both buffers hold two meshes
    lamp->gameObject()->SetActive(false);
    label->text = "NO";
    // Two frames again, so both buffers are refilled after the change. The one read below last
    // held two meshes, a two-slot lamp and the long label.
    StepFrames(2);
    const auto& cam = backend().lastFrame.cameras.at(0);
    EXPECT_EQ(MeshNames(cam), (std::vector<std::string>{"Plain"}));
    ASSERT_EQ(cam.meshes[0].materials.size(), 1u);
    EXPECT_EQ(cam.meshes[0].materials[0].name, "Body");
    EXPECT_EQ(cam.meshes[0].materials[0].mainTexture, "");
    // Plain's material keeps the default scale of 1. A leftover from Textured would show as (4,
    // 2).
    EXPECT_EQ(cam.meshes[0].materials[0].textureScale, glm::vec2(1.0f));
    ASSERT_EQ(cam.texts.size(), 1u);
    EXPECT_EQ(cam.texts[0].text, "NO");
    lamp->gameObject()->SetActive(true);
    // Now the records have to grow back, from one mesh to two and from one slot to two, with the
    // texture fields filled in again.
    StepFrames(1);
    const auto* rec = backend().lastFrame.cameras.at(0).FindMesh("LampWithALongEnoughName");
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->materials.size(), 2u);
    EXPECT_EQ(rec->materials[0].mainTexture, "Checker");
    EXPECT_EQ(rec->materials[0].textureScale, glm::vec2(4, 2));
    EXPECT_EQ(rec->materials[1].name, "Light");
    EXPECT_EQ(backend().lastFrame.cameras.at(0).meshes.size(), 2u);
}

TEST_F(RenderGatherTest, SteadySceneReusesTheGatherBuffers) {
    auto recorder = std::make_unique<AddressBackend>();
    // Ownership moves to the render world on the next line, so this plain pointer is good only
    // while the recorder stays installed.
    AddressBackend* rec = recorder.get();
    rw().SetBackend(std::move(recorder));
    MakeCamera("Cam");
    auto mat = MakeMaterial("M");
    for (int i = 0; i < 50; ++i) MakeMesh("M" + std::to_string(i), {mat});
    Make("Label")->AddComponent<TextMesh>()->text = "x";
    Make("Sun")->AddComponent<Light>();
    // Three frames let the lists grow to their full size before the addresses are taken as the
    // standard.
    StepFrames(3);
    // A copy, because later frames push to the same vector and may move its elements.
    const auto steady = rec->addresses.back();
    StepFrames(30);
    // With one camera there is one entry per frame. Entries 0..2 are the warm-up, and 3..32 are
    // the thirty steady frames.
    for (size_t i = 3; i < rec->addresses.size(); ++i) EXPECT_EQ(rec->addresses[i], steady) << "frame " << i;
    // Passing null puts a null backend back in place. rec is not used from here on.
    rw().SetBackend(nullptr);
    EXPECT_NE(rw().nullBackend(), nullptr);
}

TEST_F(RenderGatherTest, SceneLightingLoadsTheRenderSettings) {
    // Made inactive so that the fields are filled and checked before SetActive lets the component
    // apply them.
    GameObject* go = Make("Lighting", nullptr, false);
    auto* lighting = go->AddComponent<SceneLighting>();
    Fill(*lighting, R"({"ambientLight": [0.1, 0.1, 0.3, 1], "fog": true, "fogMode": "Linear",
                        "fogStartDistance": 5, "fogEndDistance": 40})");
    EXPECT_EQ(lighting->CheckFields(), "");
    go->SetActive(true);
    MakeCamera("Cam");
    StepFrames(1);
    const RenderSettings& seen = backend().lastFrame.settings;
    EXPECT_EQ(seen.ambientLight, Color(0.1f, 0.1f, 0.3f, 1));
    EXPECT_TRUE(seen.fog);
    EXPECT_EQ(seen.fogMode, RenderSettings::FogMode::Linear);
    // Written straight to the shared settings. The value has to survive the next frame, so a
    // component that put its own values back every frame would break this.
    RenderSettings::current().ambientIntensity = 0.1f;  // a screen's preset dims the scene
    StepFrames(1);
    EXPECT_FLOAT_EQ(backend().lastFrame.settings.ambientIntensity, 0.1f);

    // Needs no object or frame, since CheckFields looks only at the fields. Fog that ends at 10
    // but starts at 50 is refused by field name.
    SceneLighting bad;
    Fill(bad, R"({"fogStartDistance": 50, "fogEndDistance": 10})");
    EXPECT_NE(bad.CheckFields().find("fogEndDistance"), std::string::npos);
}

TEST_F(RenderGatherTest, LightsShineAlongTheirTransform) {
    MakeCamera("Cam");
    GameObject* go = Make("Sun");
    auto* sun = go->AddComponent<Light>();
    Fill(*sun, R"({"lightType": "Directional", "color": [1, 0.9, 0.8, 1], "intensity": 0.1})");
    // A light shines along its forward axis, +Z, and 90 degrees about x turns (0, 0, 1) into (0,
    // -1, 0).
    go->transform.SetEulerAngles({90, 0, 0});  // a preset's rotation: straight down
    StepFrames(1);
    const auto& lights = backend().lastFrame.cameras[0].lights;
    ASSERT_EQ(lights.size(), 1u);
    ExpectVecNear(lights[0].direction, {0, -1, 0});
    // Intensity and colour arrive as separate values. The colour is not dimmed by the 0.1.
    EXPECT_FLOAT_EQ(lights[0].intensity, 0.1f);
    EXPECT_EQ(lights[0].color, Color(1, 0.9f, 0.8f, 1));

    Light bad;
    bad.range = 0;
    EXPECT_NE(bad.CheckFields().find("range"), std::string::npos);
}

TEST_F(RenderGatherTest, RendererBoundsFollowTheTransform) {
    struct Case {
        PrimitiveMesh mesh;
        glm::vec3 scale;
        glm::vec3 euler;
        glm::vec3 size;
    };
    // Sizes are those of the upright box around the turned shape. At 45 degrees the 2 by 4
    // footprint spans (2 + 4) * 0.7071 = 4.2426 both ways. At 30 degrees about x, height is 1 *
    // 0.866 + 4 * 0.5 = 2.866 and depth 1 * 0.5 + 4 * 0.866 = 3.964. The cylinder is 2 tall, so on
    // its side it is 2 wide, and the plane is 10 across before scaling.
    const Case cases[] = {
        {PrimitiveMesh::Box, {2, 1, 4}, {0, 0, 0}, {2, 1, 4}},
        {PrimitiveMesh::Box, {2, 1, 4}, {0, 90, 0}, {4, 1, 2}},
        {PrimitiveMesh::Box, {2, 1, 4}, {0, 45, 0}, {4.2426407f, 1, 4.2426407f}},  // a turn off the axes
        {PrimitiveMesh::Box, {2, 1, 4}, {30, 0, 0}, {2, 2.8660254f, 3.9641016f}},
        {PrimitiveMesh::Cylinder, {1, 1, 1}, {0, 0, 90}, {2, 1, 1}},
        {PrimitiveMesh::Plane, {0.5f, 1, 0.5f}, {0, 0, 0}, {5, 0, 5}},
        {PrimitiveMesh::Quad, {3, 3, 3}, {0, 0, 0}, {3, 3, 0}},
    };
    // One renderer serves all the cases, so bounds kept from an earlier mesh, scale or rotation
    // would be caught.
    MeshRenderer* r = MakeMesh("Area");
    r->transform()->SetPosition({10, 0, -4});
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumInfoFor(c.mesh).NameOf(static_cast<int>(c.mesh)));
        r->mesh = c.mesh;
        r->transform()->SetLocalScale(c.scale);
        r->transform()->SetEulerAngles(c.euler);
        const Bounds b = r->bounds();
        ExpectVecNear(b.center, {10, 0, -4});
        ExpectVecNear(b.size, c.size);
    }
    // The last case left a quad with no depth, so a point on the face of the bounds has to count
    // as inside.
    EXPECT_TRUE(r->bounds().Contains({10, 0, -4}));

    auto tex = std::make_shared<Texture>();
    tex->width = 200;
    tex->height = 100;
    auto spr = std::make_shared<Sprite>();
    spr->texture = AssetRef<Texture>(tex);
    spr->pivot = {0, 0};
    auto* sr = Make("Bar")->AddComponent<SpriteRenderer>();
    sr->sprite = AssetRef<Sprite>(spr);
    // 200 x 100 pixels at 100 per unit is 2 x 1. With the pivot in the corner, the centre lies
    // half of that away.
    ExpectVecNear(sr->bounds().center, {1, 0.5f, 0});
    sr->drawMode = SpriteRenderer::DrawMode::Sliced;
    sr->size = {4, 2};
    // A sliced sprite takes its extent from the renderer's size, not from the texture.
    ExpectVecNear(sr->bounds().size, {4, 2, 0});
    sr->flipX = true;
    // The flip mirrors about the pivot, not the middle, so the centre moves from (2, 1) to (-2,
    // 1).
    ExpectVecNear(sr->bounds().center, {-2, 1, 0});
}
