// The GL renderer's pixel check: render_check <output folder>
// Opens its own hidden SDL window with a GL 3.3 core context, renders a small fogged scene,
// (again at render scale 0.5), chapter 1's desk button with its indicator lamp and highlight (and
// under 0 to 5 lamps with each light variant against the full light loop; in the retro look; in
// the backend's own framebuffer), the
// home screen, an app-open advertisement and an interstitial at 1280 x 720, writes each frame as
// a PNG into
// the folder and checks the pixels that matter. Exit 0 when every check holds, 1 when one
// fails, 77 when there is no display or GL context to render with (CTest reads that as a skip).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/EngineError.h"
#include "engine/data/ContentLibrary.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/sdk/AdCover.h"
#include "engine/sdk/AdMediationService.h"
#include "engine/sdk/AppOpenAds.h"
#include "engine/sdk/SimulatedAdNetwork.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "game/core/Prefs.h"
#include "game/items/Items.h"
#include "tests/support/GlCapture.h"

using namespace engine;

namespace {

// Builds small scenes, renders them through the GL backend and judges the pixels read back against
// tolerances chosen per check. main opens the hidden window before anything else, then runs the
// checks one after another; a check makes its own World, so scene state does not carry over, while
// the failures counter gathers results from them all. Within a check the path is Install, build
// the objects, RenderAndSave, then Check on the returned Frame. Later frames of one world are
// often measured against earlier ones, so the order of the backend setting changes between them
// matters.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSkip = 77;

// Raised only by Check and read at the end of main, which turns any value above zero into exit
// code 1.
int failures = 0;

// Records a result and carries on, so one run reports all the broken expectations. Code that
// cannot go on after a failure, such as a missing object, has to return by itself after calling
// this.
void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}

// Adds pixel lookups in screen coordinates to the captured frame, so that points from
// WorldToScreenPoint and screenRect can be used on it directly. The raw rgba bytes hold four per
// pixel, and whole-frame comparisons in the checks use them as they are.
struct Frame : testsupport::GlFrame {
    /// Pixel at x, y in pixels from the lower-left corner (like screen points).
    glm::ivec3 At(int x, int y) const {
        // Coordinates outside the picture are pulled to the nearest border pixel instead of
        // reading past the buffer. The frame must have at least one pixel for the clamp range to
        // be valid.
        x = std::clamp(x, 0, w - 1);
        // Rows are stored from the top down while callers count from the bottom, hence the flip.
        // In a 720-row frame At(5, 5) reads stored row 714.
        y = std::clamp(h - 1 - y, 0, h - 1);
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    /// Pixels inside a screen rectangle whose colour lies further than `tolerance` from `c`.
    int CountUnlike(const UiRect& r, glm::ivec3 c, int tolerance) const {
        // The rectangle is cut to whole pixels and its upper edges are left out, so a rectangle
        // from 10 to 60 covers 50 columns. Parts lying outside the frame count the border pixel
        // again for each position, because At clamps.
        int n = 0;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
                const glm::ivec3 p = At(x, y);
                // The tolerance applies to the sum of the three channel differences, which can
                // reach 765. Near compares channel by channel instead, so the same number is a
                // much looser limit there.
                if (std::abs(p.x - c.x) + std::abs(p.y - c.y) + std::abs(p.z - c.z) > tolerance) ++n;
            }
        return n;
    }
};

// Rounds to the nearest step instead of cutting off, to land on the value an 8-bit framebuffer is
// expected to hold. The scene's fog colour (0.16, 0.18, 0.22) becomes (41, 46, 56). Channels are
// not clamped, so a colour above 1 gives more than 255.
glm::ivec3 Byte(const Color& c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

// Every channel has to be within the tolerance by itself; a large error in one is not made up for
// by the other two.
bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

std::string Str(glm::ivec3 c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")";
}

// The plain channel sum, from 0 for black to 765 for white. The brightness limits in the checks
// are on this scale, not on 0 to 255.
int Brightness(glm::ivec3 c) { return c.x + c.y + c.z; }

// Installs the GL backend, runs one frame, saves and returns it.
Frame RenderAndSave(World& world, GlRenderBackend& backend, const std::filesystem::path& file) {
    // Advances the world by one frame before the capture, so changes made to objects or backend
    // settings just before the call are what the picture shows. Two calls in a row therefore give
    // two different frame numbers, which the moving grain check depends on.
    world.Step(1.0 / 60.0);
    Frame f;
    std::string error;
    const bool written = testsupport::SaveFrame(backend, file, error, &f);
    // A failed write is counted as a failure but does not stop the caller, which still gets the
    // Frame. That is why several comparisons of two frames also ask that the first is not empty:
    // two empty captures would be equal.
    Check(written, "wrote " + file.string() + (error.empty() ? "" : ": " + error));
    return f;
}

// Gives the world its screen size before the backend goes in. The checks project points and lay
// out rectangles for 1280 x 720, so this has to come before any of that.
GlRenderBackend& Install(World& world) {
    ScreenSize::Of(world).Set(kWidth, kHeight);
    return testsupport::InstallGlBackend(world);
}

std::shared_ptr<Material> MakeMaterial(const std::string& name, Color color) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->SetColor(color);
    return m;
}

// No mesh is set here, so the component's default shape is used; a caller wanting another one
// assigns mesh afterwards. The material lands in slot 0 and is shared, not copied: boxes given the
// same pointer keep using one material, which SharedMaterialLightsCheck needs.
GameObject* MakeBox(World& world, const char* name, glm::vec3 position, const std::shared_ptr<Material>& material) {
    GameObject* go = world.CreateObject(name);
    go->transform.SetPosition(position);
    go->AddComponent<MeshRenderer>()->sharedMaterials.emplace_back(material);
    return go;
}

// Renders one scene several times while only the backend's settings change: full scale, half
// scale, half scale with finishing twice, and half scale plain again. The counts taken from the
// first frame are the yardstick for the later ones, so nothing in the scene may move or change
// between captures.
void SceneCheck(const std::filesystem::path& out) {
    World world;
    GlRenderBackend& backend = Install(world);
    RenderSettings& s = RenderWorld::Of(world).settings;
    const Color fog(0.16f, 0.18f, 0.22f, 1);
    s.ambientLight = Color(0.05f, 0.05f, 0.06f, 1);
    s.fog = true;
    s.fogColor = fog;
    s.fogMode = RenderSettings::FogMode::Exponential;
    s.fogDensity = 0.06f;

    GameObject* camGo = world.CreateObject("Camera");
    camGo->tag = Camera::kMainCameraTag;
    camGo->transform.SetPositionAndRotation({0, 1.5f, -6}, Transform::EulerToQuat({10, 0, 0}));
    auto* cam = camGo->AddComponent<Camera>();
    // The background equals the fog colour, so sky pixels have one known value that the corner
    // check can compare with, whatever the distance fog does to the objects.
    cam->backgroundColor = fog;

    GameObject* sun = world.CreateObject("Sun");
    sun->transform.SetRotation(Transform::EulerToQuat({50, 30, 0}));
    auto* light = sun->AddComponent<Light>();
    light->color = Color(0.9f, 0.85f, 0.8f, 1);

    GameObject* lamp = world.CreateObject("Lamp");
    lamp->transform.SetPosition({-1.5f, 2.0f, -1.5f});
    auto* point = lamp->AddComponent<Light>();
    point->type = Light::LightType::Point;
    point->color = Color(1.0f, 0.6f, 0.3f, 1);
    point->range = 4;

    GameObject* floor = world.CreateObject("Floor");
    floor->AddComponent<MeshRenderer>()->mesh = PrimitiveMesh::Plane;
    floor->GetComponent<MeshRenderer>()->sharedMaterials.emplace_back(MakeMaterial("Floor", Color(0.25f, 0.22f, 0.2f)));
    GameObject* litBox = MakeBox(world, "LitBox", {-1.3f, 0.5f, 0}, MakeMaterial("Pale", Color(0.9f, 0.9f, 0.9f)));
    GameObject* darkBox = MakeBox(world, "DarkBox", {1.3f, 0.5f, 0}, MakeMaterial("Soot", Color(0.06f, 0.06f, 0.06f)));
    auto* glow = MakeBox(world, "Glow", {2.6f, 0.25f, -1.5f}, MakeMaterial("Ember", Color(0.1f, 0.1f, 0.1f)));
    glow->transform.SetLocalScale({0.5f, 0.5f, 0.5f});
    // Changes the material through the shared slot, so it would show on any other object using it.
    // The glow box has a material of its own. The strong red emission over a dark grey base is
    // what the later red against green comparison looks for.
    glow->GetComponent<MeshRenderer>()->sharedMaterials[0]->SetColor(Material::kEmissionColor, Color(0.8f, 0.1f, 0.05f));
    GameObject* sphere = world.CreateObject("Sphere");
    sphere->transform.SetPosition({0, 0.5f, 1});
    sphere->AddComponent<MeshRenderer>()->mesh = PrimitiveMesh::Sphere;

    GameObject* label = world.CreateObject("Label");
    label->transform.SetPosition({0, 2.4f, 0});
    auto* text = label->AddComponent<TextMesh>();
    text->text = "ROOM 13";
    text->characterSize = 0.5f;
    text->anchor = TextMesh::Anchor::MiddleCenter;
    text->color = Color(0.9f, 0.9f, 0.8f, 1);
    // Behind the dark box: no pixel of it may show through, at any scale.
    GameObject* hidden = world.CreateObject("HiddenLabel");
    // Sits at z 1.2 while the dark box is at z 0 and the camera at z -6, so the box is between
    // them. Text drawn after the scene has been stretched to full size still has to respect the
    // scene's depth, or this white text would appear on the box.
    hidden->transform.SetPosition({1.3f, 0.5f, 1.2f});
    auto* hiddenText = hidden->AddComponent<TextMesh>();
    hiddenText->text = "XXX";
    hiddenText->characterSize = 0.5f;
    hiddenText->anchor = TextMesh::Anchor::MiddleCenter;
    hiddenText->color = Color(1.0f, 1.0f, 1.0f, 1);

    // A checkered poster on the wall behind the boxes: a sprite in the transparent pass.
    auto checker = std::make_shared<Texture>();
    checker->recipe = Texture::Recipe::Checker;
    checker->width = checker->height = 64;
    checker->cellSize = 16;
    checker->colorA = Color(0.9f, 0.9f, 0.9f, 1);
    checker->colorB = Color(0.1f, 0.1f, 0.1f, 1);
    // Point filtering keeps the squares at their two plain colours, so the light and dark counts
    // below are not thinned out by blended pixels.
    checker->filterMode = Texture::FilterMode::Point;
    checker->Generate();
    auto poster = std::make_shared<Sprite>();
    poster->texture = AssetRef<Texture>(checker);
    poster->pixelsPerUnit = 64;
    GameObject* posterGo = world.CreateObject("Poster");
    posterGo->transform.SetPosition({-3.2f, 1.6f, 1});
    posterGo->AddComponent<SpriteRenderer>()->sprite = AssetRef<Sprite>(poster);

    // An interface caption in the lower-left corner, clear of everything checked below.
    GameObject* hud = world.CreateObject("Hud");
    hud->AddComponent<Canvas>();
    GameObject* caption = world.CreateObject("Caption", hud);
    auto* captionRect = caption->AddComponent<RectTransform>();
    captionRect->anchorMin = captionRect->anchorMax = {0, 0};
    captionRect->anchoredPosition = {200, 50};
    captionRect->sizeDelta = {360, 70};
    auto* captionText = caption->AddComponent<Text>();
    captionText->SetText("HOLD BREATH");
    captionText->fontSize = 48;
    captionText->color = Color(1.0f, 0.85f, 0.1f, 1);
    const glm::ivec3 captionColour = Byte(captionText->color);

    // The caption's pixels within a little of its colour: sharp text has many.
    auto captionPixels = [&](const Frame& f) {
        const UiRect r = captionRect->screenRect();
        int n = 0;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) n += Near(f.At(x, y), captionColour, 24);
        return n;
    };
    // What must hold at any render scale.
    auto checkScene = [&](const Frame& f, const std::string& at) {
        Check(f.w == kWidth && f.h == kHeight, at + "frame is 1280 x 720");
        // Three pixels below the top and two in from the left, where no object of the scene
        // reaches.
        const glm::ivec3 corner = f.At(2, kHeight - 3);
        Check(Near(corner, Byte(fog), 2), at + "sky corner shows the fog colour " + Str(Byte(fog)) + ", got " + Str(corner));
        const glm::vec3 litAt = cam->WorldToScreenPoint(litBox->transform.position());
        const glm::vec3 darkAt = cam->WorldToScreenPoint(darkBox->transform.position());
        const glm::ivec3 litPixel = f.At(static_cast<int>(litAt.x), static_cast<int>(litAt.y));
        const glm::ivec3 darkPixel = f.At(static_cast<int>(darkAt.x), static_cast<int>(darkAt.y));
        // The gap of 120 is on the 0 to 765 scale. It shows that lighting and material colour both
        // take effect, without tying the check to exact shading values.
        Check(Brightness(litPixel) > Brightness(darkPixel) + 120,
              at + "lit box " + Str(litPixel) + " is much brighter than the dark box " + Str(darkPixel));
        Check(!Near(darkPixel, Byte(fog), 2), at + "the dark box is drawn (not sky) " + Str(darkPixel));
        // A 50 x 50 pixel square about the middle of the box. The box's own shading may vary by up
        // to 60 in summed channels, while the hidden label's white would differ by far more, so a
        // single unlike pixel is a failure.
        const UiRect darkFace{{darkAt.x - 25, darkAt.y - 25}, {darkAt.x + 25, darkAt.y + 25}};
        const int through = f.CountUnlike(darkFace, darkPixel, 60);
        Check(through == 0, at + "no text shows through the dark box, " + std::to_string(through) + " pixels");
    };
    // Pixels of the 3D label near its brightest: a blurred label has few.
    auto labelSharp = [&](const Frame& f) {
        const glm::vec3 p = cam->WorldToScreenPoint(label->transform.position());
        int brightest = 0, n = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (int y = static_cast<int>(p.y) - 30; y < static_cast<int>(p.y) + 30; ++y)
                for (int x = static_cast<int>(p.x) - 150; x < static_cast<int>(p.x) + 150; ++x) {
                    const int b = Brightness(f.At(x, y));
                    if (pass == 0) brightest = std::max(brightest, b);
                    else n += b >= brightest - 40;
                }
        return n;
    };

    // The reference capture, at render scale 1 and without finishing. Its caption and label counts
    // are kept for the ratios below.
    const Frame f = RenderAndSave(world, backend, out / "scene.png");
    checkScene(f, "");
    const int sharpCaption = captionPixels(f);
    const int sharpLabel = labelSharp(f);
    Check(sharpCaption > 400, "interface caption pixels present: " + std::to_string(sharpCaption));
    const glm::vec3 glowAt = cam->WorldToScreenPoint(glow->transform.position());
    const glm::ivec3 glowPixel = f.At(static_cast<int>(glowAt.x), static_cast<int>(glowAt.y));
    Check(glowPixel.x > glowPixel.y + 60, "the emissive box glows red " + Str(glowPixel));
    const glm::vec3 labelAt = cam->WorldToScreenPoint(label->transform.position());
    const UiRect labelBox{{labelAt.x - 150, labelAt.y - 30}, {labelAt.x + 150, labelAt.y + 30}};
    const int labelPixels = f.CountUnlike(labelBox, Byte(fog), 150);
    // A pixel counts here when its channels together differ from the fog by more than 150, so
    // faint fringes are left out and the pale letters remain.
    Check(labelPixels > 300, "3D text pixels present around the label: " + std::to_string(labelPixels));
    const glm::vec3 posterAt = cam->WorldToScreenPoint(posterGo->transform.position());
    const UiRect posterBox{{posterAt.x - 30, posterAt.y - 30}, {posterAt.x + 30, posterAt.y + 30}};
    int bright = 0, dark = 0;
    for (int y = static_cast<int>(posterBox.min.y); y < static_cast<int>(posterBox.max.y); ++y)
        for (int x = static_cast<int>(posterBox.min.x); x < static_cast<int>(posterBox.max.x); ++x) {
            const int b = Brightness(f.At(x, y));
            bright += b > 400;
            dark += b < 150;
        }
    // Both limits are needed: a poster that came out in one flat colour would satisfy at most one
    // of them. Brightness between 150 and 400 counts for neither side.
    Check(bright > 300 && dark > 300, "the checkered sprite shows both its squares: " + std::to_string(bright) +
                                          " light, " + std::to_string(dark) + " dark");
    // The five are the floor, the three boxes and the sphere. The texts, the poster sprite and the
    // interface are not expected in this number, so adding a mesh to the scene means changing it.
    Check(backend.lastFrameStats().meshesDrawn == 5, "five meshes drawn, got " +
                                                         std::to_string(backend.lastFrameStats().meshesDrawn));

    // The same frame with the 3D at half size: the scene holds, the interface stays full size.
    backend.SetRenderScale(0.5f);
    const Frame half = RenderAndSave(world, backend, out / "scene_half.png");
    const GlRenderBackend::Stats& st = backend.lastFrameStats();
    Check(st.sceneWidth == kWidth / 2 && st.sceneHeight == kHeight / 2,
          "scale 0.5: the 3D drew at 640 x 360, got " + std::to_string(st.sceneWidth) + " x " +
              std::to_string(st.sceneHeight));
    checkScene(half, "scale 0.5: ");
    const int halfCaption = captionPixels(half);
    // A ratio in whole numbers: at least nine tenths of the full-scale count must remain. With
    // 1000 pixels at scale 1, 900 pass and 899 fail.
    Check(halfCaption * 10 >= sharpCaption * 9, "scale 0.5: the caption stays sharp, " + std::to_string(halfCaption) +
                                                    " of its " + std::to_string(sharpCaption) + " pixels at scale 1");
    const int halfLabel = labelSharp(half);
    // The two late texts are the visible label and the hidden one, so the hidden one takes the
    // late path as well and the dark box check above really tests it. The label is allowed to lose
    // a fifth of its sharp pixels, more than the caption, and the floor of 100 keeps a nearly
    // empty reference from passing.
    Check(st.lateTexts == 2 && sharpLabel > 100 && halfLabel * 10 >= sharpLabel * 8,
          "scale 0.5: the 3D label stays sharp, " + std::to_string(halfLabel) + " of its " + std::to_string(sharpLabel) +
              " pixels at scale 1");

    // The finished look over the same half-size scene: the caption and the 3D label still
    // sharp (they draw after the finishing), the corners darker, a grain that moves each frame.
    backend.SetFinishing(true);
    // Two captures in a row with nothing changed between them; the second exists only so the grain
    // can be compared from one frame to the next. The render scale is still 0.5 here.
    const Frame look = RenderAndSave(world, backend, out / "scene_look.png");
    const Frame lookNext = RenderAndSave(world, backend, out / "scene_look_next.png");
    Check(backend.lastFrameStats().sceneWidth == kWidth / 2, "look: the 3D still at 640 x 360");
    Check(captionPixels(look) * 10 >= sharpCaption * 9,
          "look: the caption stays sharp, " + std::to_string(captionPixels(look)) + " pixels");
    Check(backend.lastFrameStats().lateTexts == 2 && labelSharp(look) * 10 >= sharpLabel * 8,
          "look: the 3D label stays sharp, " + std::to_string(labelSharp(look)) + " pixels");
    // Compared with the plain half-scale frame, not the full-scale one, so that finishing is the
    // only difference between the two corners.
    const glm::ivec3 plainCorner = half.At(2, kHeight - 3), lookCorner = look.At(2, kHeight - 3);
    Check(Brightness(lookCorner) < Brightness(plainCorner) - 20,
          "look: the vignette darkens the corner " + Str(plainCorner) + " -> " + Str(lookCorner));
    // The sky over the middle keeps its colour on average (dither and grain add no bias).
    const glm::vec3 litSky = cam->WorldToScreenPoint({0, 3.2f, 0});
    // A patch of sky 80 pixels wide and 40 high, 60 to 100 pixels above the projected point. That
    // is 3200 pixels, enough for the grain to average out.
    const UiRect sky{{litSky.x - 40, litSky.y + 60}, {litSky.x + 40, litSky.y + 100}};
    glm::ivec3 sum(0);
    int moved = 0;
    for (int y = static_cast<int>(sky.min.y); y < static_cast<int>(sky.max.y); ++y)
        for (int x = static_cast<int>(sky.min.x); x < static_cast<int>(sky.max.x); ++x) {
            sum += look.At(x, y);
            moved += look.At(x, y) != lookNext.At(x, y);
        }
    // Whole-number division drops the fraction, so the mean can read up to one step low; the
    // tolerance of 18 per channel easily covers that as well as a mild vignette.
    const glm::ivec3 mean = sum / static_cast<int>(sky.width() * sky.height());
    // Samples the plain frame at 80 pixels above the same point, the middle of the averaged patch.
    const glm::ivec3 plainSky = half.At(static_cast<int>(litSky.x), static_cast<int>(litSky.y) + 80);
    Check(Near(mean, plainSky, 18), "look: the sky keeps its colour on average " + Str(plainSky) + " ~ " + Str(mean));
    // At least a quarter of the patch must change, so of 3200 pixels more than 800. Neighbouring
    // frames may give the same value at some pixels, which is why not all are asked for.
    Check(moved > static_cast<int>(sky.width() * sky.height()) / 4,
          "look: the grain moves from frame to frame, " + std::to_string(moved) + " pixels changed");
    backend.SetFinishing(false);
    const Frame plainAgain = RenderAndSave(world, backend, out / "scene_half_again.png");
    // Exact equality is fair because the scene is still and the scale is the same as for the
    // earlier half frame. It shows that finishing leaves nothing behind once turned off, so the
    // scale must not be changed before this point.
    Check(plainAgain.rgba == half.rgba, "with the look off the frame is the plain one, pixel for pixel");

    backend.SetRenderScale(0.1f);
    Check(backend.renderScale() == 0.25f, "a render scale below 0.25 is held at 0.25");
}

// The grain is seeded by the frame number, not by time: two runs of the same frames give the
// same pictures (screenshots repeat), and at scale 1 the look still goes through the scene target.
void LookRepeatsCheck(const std::filesystem::path& out) {
    std::vector<uint8_t> first;
    for (int run = 0; run < 2; ++run) {
        // A fresh world and backend for each run, so both start from the same frame count. Sharing
        // them would give the second run later frame numbers and another grain.
        World world;
        GlRenderBackend& backend = Install(world);
        backend.SetFinishing(true);
        GameObject* camGo = world.CreateObject("Camera");
        camGo->AddComponent<Camera>()->backgroundColor = Color(0.3f, 0.3f, 0.32f, 1);
        MakeBox(world, "Box", {0, 0, 4}, MakeMaterial("Grey", Color(0.6f, 0.6f, 0.6f, 1)));
        // One step here and one inside RenderAndSave: the picture compared is the second frame in
        // both runs. The number of steps must stay the same for both.
        world.Step(1.0 / 60.0);
        const Frame f = RenderAndSave(world, backend, out / ("look_repeat_" + std::to_string(run) + ".png"));
        Check(backend.lastFrameStats().sceneWidth == kWidth, "look at scale 1: the scene target is full size");
        if (run == 0) first = f.rgba;
        else Check(!first.empty() && f.rgba == first, "the look's frame repeats run to run");
    }
}

// The head torch: a spot at the camera along its view, soft-edged, fading out by its range.
// Off (the default) it is not in the program at all.
void TorchCheck(const std::filesystem::path& out) {
    struct Case {
        const char* name;
        float torch;
        float wallZ;
        bool centreLit;
    };
    // Only the middle case should light the wall: the first has no torch, and the last keeps the
    // same strength but puts the wall at 16, beyond the range of 12. Comparing the last two shows
    // that range, not strength, makes it dark.
    for (const Case c : {Case{"off", 0.0f, 3.0f, false}, Case{"near", 1.5f, 3.0f, true},
                         Case{"out_of_range", 1.5f, 16.0f, false}}) {
        World world;
        GlRenderBackend& backend = Install(world);
        RenderSettings& s = RenderWorld::Of(world).settings;
        // A very low ambient and no other light, so the wall is nearly black unless the torch
        // reaches it. The dark limit of 40 out of 765 relies on this.
        s.ambientLight = Color(0.03f, 0.03f, 0.035f, 1);
        s.headTorch = c.torch;
        s.headTorchRange = 12;
        GameObject* camGo = world.CreateObject("Camera");
        camGo->tag = Camera::kMainCameraTag;
        camGo->AddComponent<Camera>()->backgroundColor = Color::black();
        MakeBox(world, "Wall", {0, 0, c.wallZ}, MakeMaterial("Plaster", Color(0.8f, 0.78f, 0.7f, 1)))
            ->transform.SetLocalScale({60, 40, 0.2f});
        const Frame f = RenderAndSave(world, backend, out / (std::string("torch_") + c.name + ".png"));
        const int centre = Brightness(f.At(kWidth / 2, kHeight / 2));
        const int edge = Brightness(f.At(8, kHeight / 2));
        const std::string at = std::string("torch ") + c.name + ": ";
        if (c.centreLit) {
            Check(centre > 300, at + "the wall ahead is lit, " + std::to_string(centre));
            Check(edge * 3 < centre, at + "outside the cone it stays dark, " + std::to_string(edge));
            // Samples 200 pixels left of the centre, at x 440. The value must lie strictly between
            // centre and edge, which a cone with a hard border would not give: that point would be
            // fully lit or fully dark.
            const int mid = Brightness(f.At(kWidth / 2 - 200, kHeight / 2));
            Check(mid < centre && mid > edge, at + "the cone's edge is soft, " + std::to_string(mid));
        } else {
            Check(centre < 40, at + "the wall ahead is dark, " + std::to_string(centre));
        }
    }
}

// Materials that ask for world-laid texture coordinates, bump or a rim get them; the same
// material without the field draws as before.
void MaterialExtrasCheck(const std::filesystem::path& out) {
    auto checker = std::make_shared<Texture>();
    checker->recipe = Texture::Recipe::Checker;
    checker->width = checker->height = 64;
    checker->cellSize = 16;
    checker->colorA = Color(0.9f, 0.9f, 0.9f, 1);
    // The alpha of 0 against 1 in the other colour gives the bump something to follow; with equal
    // alphas the surface would be flat and the bump case would look like the plain one.
    checker->colorB = Color(0.3f, 0.3f, 0.3f, 0);  // low: the alpha is height for the bump
    checker->filterMode = Texture::FilterMode::Point;
    checker->Generate();
    struct Case {
        const char* name;
        PrimitiveMesh mesh;
        float worldUv, bump;
        Color rim;
    };
    const Color none = Color::black();
    Frame plain;
    // The plain case has to stay first, because its frame is the reference for the others. The rim
    // case also swaps the box for a sphere, so its picture differs by shape as well, and the red
    // count further down is what singles out the rim.
    for (const Case c : {Case{"plain", PrimitiveMesh::Box, 0, 0, none}, Case{"world_uv", PrimitiveMesh::Box, 0.5f, 0, none},
                         Case{"bump", PrimitiveMesh::Box, 0, 4, none},
                         Case{"rim", PrimitiveMesh::Sphere, 0, 0, Color(0.9f, 0.1f, 0.1f, 1)}}) {
        World world;
        GlRenderBackend& backend = Install(world);
        RenderWorld::Of(world).settings.ambientLight = Color(0.3f, 0.3f, 0.3f, 1);
        GameObject* camGo = world.CreateObject("Camera");
        camGo->transform.SetPositionAndRotation({0, 1.2f, -2.5f}, Transform::EulerToQuat({20, 0, 0}));
        camGo->AddComponent<Camera>()->backgroundColor = Color::black();
        GameObject* sun = world.CreateObject("Sun");
        sun->transform.SetRotation(Transform::EulerToQuat({40, 30, 0}));
        sun->AddComponent<Light>()->color = Color(0.8f, 0.8f, 0.8f, 1);
        auto m = MakeMaterial(c.name, Color::white());
        m->mainTexture = AssetRef<Texture>(checker);
        m->worldUv = c.worldUv;
        m->bump = c.bump;
        // A positive red channel doubles as the sign that the case has a rim. For the others the
        // property is not set at all, so they draw as a material that never asked for one.
        if (c.rim.r > 0) m->SetColor(Material::kRimColor, c.rim);
        GameObject* go = MakeBox(world, "Thing", {0, 0, 0}, m);
        go->GetComponent<MeshRenderer>()->mesh = c.mesh;
        go->transform.SetLocalScale({2, 1, 1});
        const Frame f = RenderAndSave(world, backend, out / (std::string("extras_") + c.name + ".png"));
        const std::string at = std::string("material ") + c.name + ": ";
        // No extras in use, so there is nothing to compare yet: keep the frame and go on to the
        // next case.
        if (c.worldUv == 0 && c.bump == 0 && c.rim.r == 0) {
            plain = f;
            continue;
        }
        int differ = 0;
        for (size_t i = 0; i + 3 < f.rgba.size() && i < plain.rgba.size(); i += 4)
            differ += std::abs(f.rgba[i] - plain.rgba[i]) + std::abs(f.rgba[i + 1] - plain.rgba[i + 1]) > 24;
        Check(differ > 2000, at + "draws unlike the plain material, " + std::to_string(differ) + " pixels");
        if (c.rim.r > 0) {
            // The sphere's outline against black: reddish.
            int red = 0;
            // Scans the full width in a band 80 rows high about the middle. Texture, sun and
            // ambient light are all grey, so a red excess of more than 40 over green can come only
            // from the rim colour.
            for (int x = 0; x < kWidth; ++x)
                for (int y = kHeight / 2 - 40; y < kHeight / 2 + 40; ++y) {
                    const glm::ivec3 p = f.At(x, y);
                    red += p.x > p.y + 40;
                }
            Check(red > 200, at + "a red rim on the outline, " + std::to_string(red) + " pixels");
        }
    }
}

// Chapter 1's desk button as content builds it: its lamp (material slot 1) shows the indicator
// colour, and the highlight marks it while the flag is set and is gone the frame it clears.
void IndicatorCheck(const std::filesystem::path& out, float scale) {
    World world;
    GlRenderBackend& backend = Install(world);
    backend.SetRenderScale(scale);
    // Puts the scale in front of the messages, cut to four characters: 0.75 gives "scale 0.75: "
    // and 0.5 gives "scale 0.50: ". At full scale the prefix is empty.
    const std::string at = scale < 1 ? "scale " + std::to_string(scale).substr(0, 4) + ": " : "";
    GameObject* camGo = world.CreateObject("Camera");
    camGo->tag = Camera::kMainCameraTag;
    camGo->transform.SetPositionAndRotation({0, 1.5f, -1.0f}, Transform::EulerToQuat({38, 0, 0}));
    auto* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = Color(0.06f, 0.07f, 0.09f, 1);
    GameObject* sun = world.CreateObject("Sun");
    sun->transform.SetRotation(Transform::EulerToQuat({50, 30, 0}));
    sun->AddComponent<Light>()->color = Color(0.7f, 0.7f, 0.7f, 1);
    ContentErrors errors;
    const bool built = world.Service<ContentLibrary>().BuildSceneFromBytes(
        R"({"objects": [{"include": "pieces/chapter1/ColourButton", "name": "Desk"}]})", "scenes/RenderCheck.json", errors);
    Check(built && errors.empty(), at + "the desk button piece built " + errors.ToString());
    GameObject* button = world.Find("Desk/Button");
    auto* items = button ? button->GetComponent<game::Items>() : nullptr;
    auto* renderer = button ? button->GetComponent<MeshRenderer>() : nullptr;
    Check(items && renderer && renderer->materialCount() == 2, at + "the button has its lamp in slot 1");
    // The failure has already been counted by the check above; the rest would use null pointers,
    // so this run ends here.
    if (!items || !renderer) return;
    // The lamp is the middle of the button's top; the body frames it.
    const glm::vec3 top = button->transform.position() + glm::vec3(0, 0.05f, 0);
    const glm::vec3 lampAt = cam->WorldToScreenPoint(top);
    // A point 0.18 to the side of the lamp on the same top face, taken as the body colour.
    // Comparing it between frames tells a change of the lamp alone from a change of the whole
    // button.
    const glm::vec3 frameAt = cam->WorldToScreenPoint(top + glm::vec3(0.18f, 0, 0));
    auto lamp = [&](const Frame& f) { return f.At(static_cast<int>(lampAt.x), static_cast<int>(lampAt.y)); };
    auto frame = [&](const Frame& f) { return f.At(static_cast<int>(frameAt.x), static_cast<int>(frameAt.y)); };
    // Keeps the runs from overwriting each other's pictures: nothing at scale 1, "_half" at 0.5
    // and "_75" at 0.75.
    const std::string tag = scale == 1 ? "" : scale == 0.5f ? "_half" : "_" + std::to_string(std::lround(scale * 100));

    const Frame white = RenderAndSave(world, backend, out / ("indicator_white" + tag + ".png"));
    Check(Brightness(lamp(white)) > 600, at + "the lamp starts white " + Str(lamp(white)));
    Check(Brightness(frame(white)) < 450, at + "the body around the lamp keeps its own colour " + Str(frame(white)));
    items->IndicatorGreen();
    const Frame green = RenderAndSave(world, backend, out / ("indicator_green" + tag + ".png"));
    const glm::ivec3 g = lamp(green);
    // Green must be strong and the other two weak. Testing green alone would also pass for the
    // white lamp of the frame before.
    Check(g.y > 200 && g.x < 80 && g.z < 80, at + "the lamp turns green " + Str(g));
    // Only the lamp's material slot may change; a colour applied to the whole renderer would show
    // here.
    Check(Near(frame(green), frame(white), 2), at + "the body stays as it was " + Str(frame(green)));

    // The highlight: the whole button brightens, edges most; it is gone the frame the flag clears.
    const UiRect around{{lampAt.x - 60, lampAt.y - 40}, {lampAt.x + 60, lampAt.y + 40}};
    renderer->highlighted = true;
    const Frame lit = RenderAndSave(world, backend, out / ("indicator_highlight" + tag + ".png"));
    Check(backend.lastFrameStats().highlighted == 1, at + "one mesh drawn highlighted");
    Check(Brightness(frame(lit)) > Brightness(frame(green)) + 60,
          at + "the highlighted body " + Str(frame(lit)) + " is brighter than " + Str(frame(green)));
    // Both frames are counted against the same body colour, and the plain count is taken off.
    // Pixels that already differed, such as the lamp and the surroundings, cancel out, and what is
    // left is roughly the area the highlight newly changed within the 120 x 80 rectangle.
    const int changed = lit.CountUnlike(around, frame(green), 1) - green.CountUnlike(around, frame(green), 1);
    Check(changed > 500, at + "the highlight covers the button: " + std::to_string(changed) + " pixels changed");
    renderer->highlighted = false;
    const Frame after = RenderAndSave(world, backend, out / ("indicator_after" + tag + ".png"));
    // Byte for byte the same as the green frame, which shows that the highlight leaves no trace in
    // the material or in later frames.
    Check(after.rgba == green.rgba, at + "with the flag cleared the frame is as before the highlight");

    // The rank label above the desk at full size even over a smaller scene.
    if (scale < 1) Check(backend.lastFrameStats().lateTexts == 1, at + "the rank label drew at full size");
}

// The lit program is chosen per batch by how many local lights reach it (none, up to two, up to
// eight); every choice must draw what the full light loop draws, pixel for pixel, fogged or not.
void LightVariantsCheck(const std::filesystem::path& out) {
    struct Case {
        int lamps;
        bool fog;
    };
    // The lamp counts reach each choice: 0 for no local lights, 1 and 2 for the small variant
    // including its upper limit, and 5 for the loop of up to eight. Fog is mixed in both for the
    // unlit and for the two-lamp case.
    for (const Case c : {Case{0, false}, Case{0, true}, Case{1, false}, Case{2, true}, Case{5, false}}) {
        World world;
        GlRenderBackend& backend = Install(world);
        RenderSettings& s = RenderWorld::Of(world).settings;
        s.fog = c.fog;
        s.fogMode = RenderSettings::FogMode::Linear;
        // The ramp from 0.5 to 6 spans the distances of the desk and the floor, so fog changes the
        // pixels visibly in the fogged cases.
        s.fogStartDistance = 0.5f;
        s.fogEndDistance = 6;
        GameObject* camGo = world.CreateObject("Camera");
        camGo->transform.SetPositionAndRotation({0, 1.5f, -1.0f}, Transform::EulerToQuat({38, 0, 0}));
        camGo->AddComponent<Camera>()->backgroundColor = Color(0.06f, 0.07f, 0.09f, 1);
        GameObject* sun = world.CreateObject("Sun");
        sun->transform.SetRotation(Transform::EulerToQuat({50, 30, 0}));
        sun->AddComponent<Light>()->color = Color(0.7f, 0.7f, 0.7f, 1);
        ContentErrors errors;
        world.Service<ContentLibrary>().BuildSceneFromBytes(
            R"({"objects": [{"include": "pieces/chapter1/ColourButton", "name": "Desk"}]})", "scenes/RenderCheck.json",
            errors);
        MakeBox(world, "Floor", {0, -0.6f, 1.5f}, MakeMaterial("Floor", Color(0.5f, 0.45f, 0.4f, 1)))
            ->transform.SetLocalScale({6, 0.2f, 6});
        for (int i = 0; i < c.lamps; ++i) {
            GameObject* lamp = world.CreateObject("Lamp");
            // Lamps are set in a slanting row: the first is at x -0.8 and z 0.3, the fifth at x
            // 0.8 and z 0.7. Their green channel falls from 0.6 to 0.2, so a lamp left out or
            // counted twice would change the colours.
            lamp->transform.SetPosition({-0.8f + 0.4f * static_cast<float>(i), 0.6f, 0.3f + 0.1f * static_cast<float>(i)});
            auto* l = lamp->AddComponent<Light>();
            l->type = Light::LightType::Point;
            l->range = 2.5f;
            l->color = Color(1.0f, 0.6f - 0.1f * static_cast<float>(i), 0.3f, 1);
        }
        const std::string name = "light_variants_" + std::to_string(c.lamps) + (c.fog ? "_fog" : "");
        const Frame chosen = RenderAndSave(world, backend, out / (name + ".png"));
        // Switches off the choice between programs and draws the same still scene again, so the
        // program is the only thing that differs between the two frames.
        backend.SetLightVariants(false);
        const Frame full = RenderAndSave(world, backend, out / (name + "_full.png"));
        Check(!chosen.rgba.empty() && chosen.rgba == full.rgba,
              std::to_string(c.lamps) + " lamps" + (c.fog ? ", fogged" : "") +
                  ": the chosen light variant draws what the full light loop draws");
    }
}

// Copies of one material, one of them reached by three lamps and the rest by none: only that
// copy pays for the full light loop, and the row draws what the loop draws everywhere.
void SharedMaterialLightsCheck(const std::filesystem::path& out) {
    World world;
    GlRenderBackend& backend = Install(world);
    GameObject* camGo = world.CreateObject("Camera");
    camGo->transform.SetPositionAndRotation({0, 2.5f, -4.0f}, Transform::EulerToQuat({25, 0, 0}));
    camGo->AddComponent<Camera>()->backgroundColor = Color(0.06f, 0.07f, 0.09f, 1);
    GameObject* sun = world.CreateObject("Sun");
    sun->transform.SetRotation(Transform::EulerToQuat({50, 30, 0}));
    sun->AddComponent<Light>()->color = Color(0.4f, 0.4f, 0.4f, 1);
    // One material object for all four tiles, so they are candidates for a single batch and the
    // split by lights is put to the test.
    const std::shared_ptr<Material> tile = MakeMaterial("Tile", Color(0.7f, 0.65f, 0.6f, 1));
    for (int i = 0; i < 4; ++i) MakeBox(world, "Tile", {-2.4f + 1.6f * static_cast<float>(i), 0.5f, 0}, tile);
    for (int i = 0; i < 3; ++i) {
        GameObject* lamp = world.CreateObject("Lamp");
        // The lamps stand at x -2.7, -2.4 and -2.1 with a range of 1, gathered over the first tile
        // at x -2.4. Three is one more than the small variant handles, so that tile needs the full
        // loop. The next tile's centre, at x -0.8, is already 1.3 from the nearest lamp along x
        // alone.
        lamp->transform.SetPosition({-2.4f + 0.3f * static_cast<float>(i - 1), 1.3f, -0.6f});
        auto* l = lamp->AddComponent<Light>();
        l->type = Light::LightType::Point;
        l->range = 1.0f;
        l->color = Color(1.0f, 0.7f - 0.2f * static_cast<float>(i), 0.3f, 1);
    }
    const Frame chosen = RenderAndSave(world, backend, out / "shared_material_lights.png");
    // Copied out before the second capture, which draws with the variants off and would give other
    // numbers.
    const int onLoop = backend.lastFrameStats().fullLoopInstances;
    Check(onLoop == 1, "one of four copies of a material takes the full light loop (took " + std::to_string(onLoop) + ")");
    backend.SetLightVariants(false);
    const Frame full = RenderAndSave(world, backend, out / "shared_material_lights_full.png");
    Check(!chosen.rgba.empty() && chosen.rgba == full.rgba,
          "copies of one material split by their lights draw what the full light loop draws");
}

// A baked texture far off: a wall of one-texel stripes with many texels to a pixel reads as their
// average (smaller levels), not as a scatter of black and white pixels that crawls as the camera moves.
void DistantBakedTextureCheck(const std::filesystem::path& out) {
    const std::filesystem::path built = out / "built";
    std::filesystem::create_directories(built / "textures");
    std::vector<uint8_t> stripes(64 * 64 * 4);
    for (size_t i = 0; i < 64 * 64; ++i) {
        // The colour depends only on the column, since i % 64 is the position within a row: even
        // columns are black and odd ones white. This gives upright stripes one texel wide, the
        // finest pattern the texture can hold.
        const uint8_t v = (i % 64) % 2 ? 255 : 0;
        stripes[i * 4] = stripes[i * 4 + 1] = stripes[i * 4 + 2] = v;
        stripes[i * 4 + 3] = 255;
    }
    std::string error;
    Check(WritePng(built / "textures/Stripes.png", 64, 64, stripes, error), "wrote the stripes " + error);
    // Points the loader at the folder written just now. It must be set before Generate and is
    // removed straight after, so that the checks run later do not look for their content there.
    setenv("SHIVERHALL_BUILT_DIR", built.c_str(), 1);
    auto texture = std::make_shared<Texture>();
    texture->name = "Stripes";
    texture->recipe = Texture::Recipe::File;
    texture->file = "textures/Stripes.png";
    texture->filterMode = Texture::FilterMode::Point;
    const std::string why = texture->Generate();
    unsetenv("SHIVERHALL_BUILT_DIR");
    // Confirms that the pixels came from the file. Without this, a texture made some other way
    // could make the grey count below mean nothing.
    Check(why.empty() && texture->loadedFromFile(), "the stripes load as a baked texture " + why);

    World world;
    GlRenderBackend& backend = Install(world);
    world.CreateObject("Camera")->AddComponent<Camera>()->backgroundColor = Color(0, 0, 1, 1);
    auto m = MakeMaterial("FarWall", Color::white());
    m->shader = Material::Shader::Unlit;
    m->mainTexture = AssetRef<Texture>(texture);
    // Repeats the 64 texels 50 times, which puts between seven and eight texels on one pixel.
    // Drawing from the full-size level would then pick one stripe or the other almost at random.
    m->mainTextureScale = {50, 50};  // 3200 texels across about 420 pixels
    MakeBox(world, "FarWall", {0, 0, 60}, m)->transform.SetLocalScale({40, 40, 0.1f});
    const Frame f = RenderAndSave(world, backend, out / "distant_baked_texture.png");
    int grey = 0, total = 0;
    for (int y = kHeight / 2 - 50; y < kHeight / 2 + 50; ++y)
        for (int x = kWidth / 2 - 50; x < kWidth / 2 + 50; ++x, ++total) {
            const glm::ivec3 p = f.At(x, y);
            // The plain average of 0 and 255 is about 128, well inside the band, while unblended
            // stripes at 0 or 255 fall outside. The blue background fails as well, having no red
            // and full blue, so a missing wall cannot pass.
            if (p.x > 60 && p.x < 195 && p.z < 220) ++grey;
        }
    Check(grey * 10 > total * 9, "a far baked texture is drawn from its smaller levels (" + std::to_string(grey) +
                                     " of " + std::to_string(total) + " pixels between its two colours)");
}

// The retro look (a fixed 480 x 270 scene blown up nearest, the interface at full size), and the
// frame drawn into a framebuffer of the backend's own instead of straight into the window's.
void RetroAndOffscreenCheck(const std::filesystem::path& out) {
    World world;
    GlRenderBackend& backend = Install(world);
    GameObject* camGo = world.CreateObject("Camera");
    camGo->transform.SetPositionAndRotation({0, 1.5f, -1.0f}, Transform::EulerToQuat({38, 0, 0}));
    camGo->AddComponent<Camera>()->backgroundColor = Color(0.06f, 0.07f, 0.09f, 1);
    world.CreateObject("Sun")->AddComponent<Light>()->color = Color(0.7f, 0.7f, 0.7f, 1);
    ContentErrors errors;
    world.Service<ContentLibrary>().BuildSceneFromBytes(
        R"({"objects": [{"include": "pieces/chapter1/ColourButton", "name": "Desk"}]})", "scenes/RenderCheck.json", errors);
    // Taken with the default settings before anything is changed, because the offscreen frame at
    // the end is compared with it.
    const Frame direct = RenderAndSave(world, backend, out / "direct.png");
    Check(backend.presentDirect(), "frames go straight into the window's framebuffer by default");

    backend.SetFixedSceneSize(480, 270);
    const Frame retro = RenderAndSave(world, backend, out / "retro.png");
    const auto& st = backend.lastFrameStats();
    Check(st.sceneWidth == 480 && st.sceneHeight == 270,
          "retro: the 3D drew at " + std::to_string(st.sceneWidth) + " x " + std::to_string(st.sceneHeight));
    // Nearest blocks (1280 / 480: two or three pixels wide): no run of one colour along a row is
    // a single pixel, as a blended edge would be.
    int steps = 0, single = 0;
    // Reads every seventh row, which is enough to cross many block edges without walking the whole
    // picture.
    for (int y = 0; y < kHeight; y += 7) {
        int run = 1;
        for (int x = 1; x < kWidth; ++x) {
            if (retro.At(x, y) == retro.At(x - 1, y)) {
                ++run;
                continue;
            }
            ++steps;
            // A run is judged when the next colour begins. For the colours A A B A the run of B
            // has length 1 and is counted. The pixel at column 0 is excused, and a run that
            // reaches the right border is never closed, so neither border can give a false count.
            single += run == 1 && x - 1 > 0;
            run = 1;
        }
    }
    // The number of steps guards against an empty picture: with one flat colour there would be no
    // single-pixel runs either, and the check would pass without testing anything.
    Check(steps > 50 && single == 0, "retro: " + std::to_string(steps) + " colour steps, " + std::to_string(single) +
                                         " of them a single pixel wide");
    backend.SetRenderScale(0.5f);
    RenderAndSave(world, backend, out / "retro_scaled.png");
    Check(backend.lastFrameStats().sceneWidth == 480, "retro: a render scale does not undo the fixed size");
    // Undoes both settings, so that the next capture is drawn like the direct one and differs only
    // in where it is drawn.
    backend.SetFixedSceneSize(0, 0);
    backend.SetRenderScale(1.0f);

    backend.SetPresentDirect(false);
    const Frame own = RenderAndSave(world, backend, out / "offscreen.png");
    int differ = 0;
    // Compares colour only and leaves alpha aside. When the sizes differ the loop does not run and
    // the count stays 0, which is why the check below tests the sizes too.
    for (size_t i = 0; i + 3 < own.rgba.size() && own.rgba.size() == direct.rgba.size(); i += 4)
        differ += own.rgba[i] != direct.rgba[i] || own.rgba[i + 1] != direct.rgba[i + 1] ||
                  own.rgba[i + 2] != direct.rgba[i + 2];
    // The two framebuffers may split a shared triangle edge differently, never more.
    Check(own.rgba.size() == direct.rgba.size() && differ < kWidth * kHeight / 1000,
          "the backend's own framebuffer holds the same picture (" + std::to_string(differ) + " edge pixels differ)");
    backend.SetPresentDirect(true);
}

void HomeCheck(const std::filesystem::path& out) {
    World world;
    GlRenderBackend& backend = Install(world);
    auto store = KeyValueStore::OpenInMemory();
    // Preferences are kept in memory for this check. The binding comes before the home screen is
    // built, so its components find a store when they start.
    game::Prefs::Bind(store.get());
    const char* scene = R"({"objects": [
      {"name": "Light", "components": [{"type": "Light"}]},
      {"include": "pieces/HomeScreen", "name": "Home", "overrides": {":HomeUI.light": "@Light:Light"}}
    ]})";
    ContentErrors errors;
    const bool built = world.Service<ContentLibrary>().BuildSceneFromBytes(scene, "scenes/RenderCheck.json", errors);
    Check(built && errors.empty(), "home screen built " + errors.ToString());
    world.Step(1.0 / 60.0);
    const Frame f = RenderAndSave(world, backend, out / "home.png");
    // The store is a local that goes away when the function ends, so the binding is dropped here,
    // ahead of the early return below.
    game::Prefs::Bind(nullptr);

    // The screen's own colours are content's to choose; compare against what the corner shows.
    const glm::ivec3 background = f.At(5, 5);
    Check(Brightness(background) < 120, "a dark home background at the corner, got " + Str(background));
    GameObject* play = world.Find("Home/Play");
    Check(play != nullptr, "the play button exists");
    if (!play) return;
    const UiRect r = play->GetComponent<RectTransform>()->screenRect();
    // A point 12 pixels in from the button's upper-left corner, taken as its fill colour. It lies
    // clear of the rounded or outlined border and of the label in the middle.
    const glm::ivec3 edge = f.At(static_cast<int>(r.min.x + 12), static_cast<int>(r.max.y - 12));
    Check(!Near(edge, background, 12), "play button " + Str(edge) + " is not background-coloured");
    Check(f.CountUnlike(r, background, 30) > static_cast<int>(r.width() * r.height() * 0.9f),
          "the play-button region is not background-coloured");
    // Measured against the button's own fill rather than the background, so only the letters stand
    // out. The tolerance of 250 also ignores their softened edges.
    const int labelPixels = f.CountUnlike(r, edge, 250);
    Check(labelPixels > 200, "PLAY label pixels present: " + std::to_string(labelPixels));
    if (GameObject* title = world.Find("Home/Title")) {
        const UiRect t = title->GetComponent<RectTransform>()->screenRect();
        const int titlePixels = f.CountUnlike(t, background, 200);
        Check(titlePixels > 2000, "title text pixels present: " + std::to_string(titlePixels));
    }
    Check(UiRenderer::Of(world).drawList().skippedTexts() == 0, "no text skipped");
}

void AppOpenCheck(const std::filesystem::path& out) {
    World world;
    GlRenderBackend& backend = Install(world);
    GameObject* camGo = world.CreateObject("Camera");
    // A light background on purpose: it sums to 612, so the limit of 90 at the corner can be met
    // only when the cover really lies over the screen.
    camGo->AddComponent<Camera>()->backgroundColor = Color(0.8f, 0.8f, 0.8f, 1);
    AppOpenAds::Of(world).Show(std::make_shared<AppOpenAd>());
    const Frame f = RenderAndSave(world, backend, out / "app_open_ad.png");
    Check(AdCover::Of(world).showing(), "the app-open advertisement cover is drawn");
    Check(Brightness(f.At(5, 5)) < 90, "the overlay darkens the whole screen, got " + Str(f.At(5, 5)));
    const UiRect middle{{340, 200}, {940, 480}};
    const int textPixels = f.CountUnlike(middle, f.At(5, 5), 150);
    Check(textPixels > 500, "overlay text pixels present: " + std::to_string(textPixels));
}

void InterstitialCheck(const std::filesystem::path& out) {
    World world;
    GlRenderBackend& backend = Install(world);
    GameObject* camGo = world.CreateObject("Camera");
    camGo->AddComponent<Camera>()->backgroundColor = Color(0.8f, 0.8f, 0.8f, 1);
    // The check drives loading and showing by hand, which needs the simulated network's own type.
    // With another network in place the cast gives null and the check ends after counting the
    // failure.
    auto* network = dynamic_cast<SimulatedAdNetwork*>(&AdMediationService::Of(world).mediation());
    Check(network != nullptr, "the local ad network is in use");
    if (!network) return;
    network->Init("render-check");
    network->LoadInterstitial();
    // Loading moves on with the world's time, so it is stepped forward for at most 1200 frames, or
    // 20 simulated seconds, and stops as soon as the advertisement is ready. The limit keeps a
    // load that never finishes from hanging the run.
    for (int i = 0; i < 60 * 20 && !network->IsInterstitialReady(); ++i) world.Step(1.0 / 60.0);
    Check(network->IsInterstitialReady(), "an interstitial loaded");
    network->ShowInterstitial("render-check");
    world.Step(1.0 / 60.0);
    const Frame f = RenderAndSave(world, backend, out / "interstitial.png");
    Check(network->showing() && network->overlay(), "the interstitial shows its own overlay objects");
    // The network draws its own overlay here, unlike the app-open advertisement, which relies on
    // AdCover. Both at once would hide the overlay's text under another panel.
    Check(!AdCover::Of(world).showing(), "no second cover goes over them");
    Check(Brightness(f.At(5, 5)) < 90, "the overlay panel covers the screen, got " + Str(f.At(5, 5)));
    const int textPixels = f.CountUnlike({{240, 200}, {1040, 520}}, f.At(5, 5), 150);
    Check(textPixels > 500, "overlay title and countdown pixels present: " + std::to_string(textPixels));
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path out = argc > 1 ? argv[1] : "render_check_images";
    std::error_code ec;
    // The error code form does not throw when the folder cannot be made; the test on the next line
    // decides, and it also accepts a folder that was there already.
    std::filesystem::create_directories(out, ec);
    if (!std::filesystem::is_directory(out)) {
        std::printf("FAIL cannot make the output folder %s\n", out.string().c_str());
        return 1;
    }
    Debug::SetEchoToStderr(true);

    // Declared outside the try block, so the window and its GL context outlive every world and
    // backend made by the checks.
    testsupport::HiddenGlWindow window;
    std::string error;
    if (!window.Open("render_check", kWidth, kHeight, error)) {
        std::printf("skipped: %s\n", error.c_str());
        return kSkip;
    }
    std::printf("GL: %s / %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    try {
        SceneCheck(out);
        IndicatorCheck(out, 1.0f);
        IndicatorCheck(out, 0.5f);
        IndicatorCheck(out, 0.75f);  // a fractional stretch (linear) as dynamic resolution picks
        LightVariantsCheck(out);
        SharedMaterialLightsCheck(out);
        DistantBakedTextureCheck(out);
        LookRepeatsCheck(out);
        TorchCheck(out);
        MaterialExtrasCheck(out);
        RetroAndOffscreenCheck(out);
        HomeCheck(out);
        AppOpenCheck(out);
        InterstitialCheck(out);
    } catch (const std::exception& e) {
        Check(false, std::string("render check stopped: ") + e.what());
    }
    std::printf("%s; images in %s\n", failures ? "FAILED" : "passed", out.string().c_str());
    // Returns 1 and not the number of failures: a count of exactly 77 would be read as a skip.
    return failures ? 1 : 0;
}
