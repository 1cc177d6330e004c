// The interface's triangles: where elements land at different screen shapes, how much of a
// filled image is drawn, in which order canvases and elements go, and how texts are placed.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiFixture.h"

using namespace engine;

namespace {

void ExpectRectNear(const std::optional<UiRect>& got, UiRect want, float eps = 0.01f) {
    // A fatal failure leaves only this helper, which is enough to protect the dereferences below;
    // the calling test goes on.
    ASSERT_TRUE(got.has_value());
    EXPECT_NEAR(got->min.x, want.min.x, eps);
    EXPECT_NEAR(got->min.y, want.min.y, eps);
    EXPECT_NEAR(got->max.x, want.max.x, eps);
    EXPECT_NEAR(got->max.y, want.max.y, eps);
}

// One font for the whole suite: baking costs tens of milliseconds.
const FontAtlas* SharedFont() {
    static FontAtlas font;
    // Set before the attempt, so a failed search or load is not repeated by later calls. Callers
    // then get null each time.
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string error;
        const auto file = FontAtlas::FindFontFile(false, error);
        if (!file.empty()) font.Load(file, error);
    }
    return font.loaded() ? &font : nullptr;
}

class UiDrawListTest : public uitest::UiTest {
protected:
    // Holds the result of the latest Build only. Bounds and OrderOf read from it, so a test has to
    // build again after every change to the scene.
    UiDrawList list;
    // Empty when the object drew nothing. The text flag asks for the object's text element in
    // place of its image.
    std::optional<UiRect> Bounds(const RectTransform* rt, bool text = false) {
        return list.BoundsOf(rt->gameObject()->handle(), text);
    }
    Image* MakeImage(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
                     glm::vec2 anchorMin = {0.5f, 0.5f}, glm::vec2 anchorMax = {0.5f, 0.5f},
                     glm::vec2 pivot = {0.5f, 0.5f}) {
        return MakeRect(name, parent, pos, size, anchorMin, anchorMax, pivot)->gameObject()->AddComponent<Image>();
    }
    // The object's position in the draw order (index of its first element).
    int OrderOf(const Component* c) {
        const auto& e = list.elements();
        for (size_t i = 0; i < e.size(); ++i)
            if (e[i].object == c->gameObject()->handle()) return static_cast<int>(i);
        // -1 stands for an object that drew nothing, such as a hidden or fully transparent one.
        return -1;
    }
};

TEST_F(UiDrawListTest, AnchorsKeepTheLayoutAtEveryScreenShape) {
    Canvas* canvas = MakeCanvas("Hud");
    // Anchor and pivot both sit in the upper-right corner, with y growing upwards. On a 1000 x 500
    // screen the offset of -10 puts the far corner at (990, 490), and the size puts the near one
    // at (890, 440).
    Image* corner = MakeImage("Corner", canvas->gameObject(), {-10, -10}, {100, 50}, {1, 1}, {1, 1}, {1, 1});
    // The anchors span the full width, so the size's x is added to that span: 0 means exactly as
    // wide as the screen. The height of 40 grows up from the bottom edge.
    Image* strip = MakeImage("Strip", canvas->gameObject(), {0, 0}, {0, 40}, {0, 0}, {1, 0}, {0.5f, 0});
    Image* centre = MakeImage("Centre", canvas->gameObject(), {0, 0}, {60, 60});

    struct Case {
        glm::ivec2 screen;
        UiRect corner, strip, centre;
    };
    const Case cases[] = {
        {{1000, 500}, {{890, 440}, {990, 490}}, {{0, 0}, {1000, 40}}, {{470, 220}, {530, 280}}},
        {{2000, 500}, {{1890, 440}, {1990, 490}}, {{0, 0}, {2000, 40}}, {{970, 220}, {1030, 280}}},
        {{500, 1000}, {{390, 940}, {490, 990}}, {{0, 0}, {500, 40}}, {{220, 470}, {280, 530}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y));
        ScreenSize::Of(*world).Set(c.screen.x, c.screen.y);
        // The layout is worked out against the screen size at build time, so each new size needs
        // its own build.
        list.Build(*world, nullptr);
        ExpectRectNear(Bounds(corner->rectTransform()), c.corner);
        ExpectRectNear(Bounds(strip->rectTransform()), c.strip);
        ExpectRectNear(Bounds(centre->rectTransform()), c.centre);
        EXPECT_EQ(list.screenSize(), glm::vec2(c.screen));
    }
}

TEST_F(UiDrawListTest, ScaleWithScreenSizeScalesElementsAndTheirOffsets) {
    Canvas* canvas = MakeCanvas("Hud");
    canvas->scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1000, 500};
    // Both axes are at twice the reference here, so the blend between them gives 2 whatever its
    // weight.
    canvas->matchWidthOrHeight = 0.5f;
    Image* corner = MakeImage("Corner", canvas->gameObject(), {-10, -10}, {100, 50}, {1, 1}, {1, 1}, {1, 1});
    ScreenSize::Of(*world).Set(2000, 1000);  // twice the reference on both axes
    list.Build(*world, nullptr);
    // The scale of 2 applies to offset and size alike: the far corner is (2000 - 20, 1000 - 20),
    // and the 100 x 50 image covers 200 x 100.
    ExpectRectNear(Bounds(corner->rectTransform()), {{1780, 880}, {1980, 980}});
}

TEST_F(UiDrawListTest, FilledImagesDrawOnlyTheirFill) {
    Canvas* canvas = MakeCanvas("Hud");
    Image* bar = MakeImage("Bar", canvas->gameObject(), {0, 0}, {200, 100});  // (400, 200)..(600, 300)
    bar->imageType = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        std::optional<UiRect> bounds;
    };
    // The bar is 200 wide, so a quarter of it is 50 pixels, taken from the left for origin 0 and
    // from the right for origin 1. Vertical origin 1 fills down from the top, leaving y from 250
    // to 300. An amount of zero must produce no element at all, not one of zero size.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.25f, UiRect{{400, 200}, {450, 300}}},
        {Image::FillMethod::Horizontal, 1, 0.25f, UiRect{{550, 200}, {600, 300}}},
        {Image::FillMethod::Vertical, 1, 0.5f, UiRect{{400, 250}, {600, 300}}},
        {Image::FillMethod::Radial360, 0, 0.5f, UiRect{{400, 200}, {500, 300}}},  // clockwise from the bottom: left half
        {Image::FillMethod::Radial360, 0, 1.0f, UiRect{{400, 200}, {600, 300}}},
        {Image::FillMethod::Horizontal, 0, 0.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " origin " + std::to_string(c.origin) + " amount " +
                     std::to_string(c.amount));
        bar->fillMethod = c.method;
        bar->fillOrigin = c.origin;
        bar->SetFillAmount(c.amount);
        list.Build(*world, nullptr);
        if (c.bounds) ExpectRectNear(Bounds(bar->rectTransform()), *c.bounds);
        else EXPECT_FALSE(Bounds(bar->rectTransform()).has_value());
    }
    // Half a horizontal fill covers half the area: two triangles, not a stretched whole.
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillOrigin = 0;
    bar->SetFillAmount(0.5f);
    list.Build(*world, nullptr);
    float area = 0;
    // Every three vertices form one triangle, with no index list.
    for (size_t i = 0; i + 2 < list.vertices().size(); i += 3) {
        const glm::vec2 a = list.vertices()[i].position, b = list.vertices()[i + 1].position,
                        c = list.vertices()[i + 2].position;
        // Half the cross product of two edges is the triangle's area; the absolute value makes the
        // winding irrelevant. Bounds alone would miss triangles that overlap or leave gaps.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    EXPECT_NEAR(area, 100 * 100, 1.0f);
}

TEST_F(UiDrawListTest, DrawOrderFollowsCanvasesThenHierarchy) {
    // Created before the bottom canvas, so creation order cannot pass for sort order.
    Canvas* top = MakeCanvas("Top", 5);
    Canvas* bottom = MakeCanvas("Bottom", 0);
    GameObject* camGo = Make("Cam");
    camGo->AddComponent<Camera>();
    // The high sort order of 100 must not lift it above the overlays: being drawn by a camera
    // counts first.
    Canvas* byCamera = MakeCanvas("ByCamera", 100, Canvas::RenderMode::ScreenSpaceCamera);
    byCamera->worldCamera = camGo;
    // Gets no worldCamera, and so must be treated like an overlay.
    Canvas* lostCamera = MakeCanvas("LostCamera", 0, Canvas::RenderMode::ScreenSpaceCamera);

    Image* onTop = MakeImage("OnTop", top->gameObject(), {0, 0}, {10, 10});
    Image* parent = MakeImage("Parent", bottom->gameObject(), {0, 0}, {10, 10});
    Image* child = MakeImage("Child", parent->gameObject(), {0, 0}, {10, 10});
    Image* sibling = MakeImage("Sibling", bottom->gameObject(), {0, 0}, {10, 10});
    Image* cameraDrawn = MakeImage("CameraDrawn", byCamera->gameObject(), {0, 0}, {10, 10});
    Image* fallback = MakeImage("Fallback", lostCamera->gameObject(), {0, 0}, {10, 10});
    Image* blocker = MakeImage("Blocker", bottom->gameObject(), {0, 0}, {10, 10});
    blocker->color = Color::clear();

    list.Build(*world, nullptr);
    // Camera canvases first (below every overlay), then overlay canvases by sort order.
    EXPECT_LT(OrderOf(cameraDrawn), OrderOf(parent));
    // A child follows its parent but comes before the parent's next sibling, so each subtree is
    // finished before the next one starts.
    EXPECT_LT(OrderOf(parent), OrderOf(child));
    EXPECT_LT(OrderOf(child), OrderOf(sibling));
    EXPECT_LT(OrderOf(sibling), OrderOf(onTop));
    EXPECT_EQ(OrderOf(blocker), -1) << "a fully transparent image draws nothing";
    EXPECT_GE(OrderOf(fallback), 0);

    // The camera canvas's batch names its camera; one without a working camera goes over all.
    auto batchOf = [&](const Image* img) -> const UiBatch* {
        // Only for images that were drawn, since their place in the order is used as an index.
        const UiElementDraw& e = list.elements()[static_cast<size_t>(OrderOf(img))];
        // A batch owns the vertices from first up to, but not including, first + count. The
        // element belongs to the batch that contains its first vertex.
        for (const UiBatch& b : list.batches())
            if (e.first >= b.first && e.first < b.first + b.count) return &b;
        return nullptr;
    };
    ASSERT_NE(batchOf(cameraDrawn), nullptr);
    EXPECT_EQ(batchOf(cameraDrawn)->camera, camGo->handle());
    // A null camera handle marks a batch that is drawn over everything and belongs to no camera.
    EXPECT_TRUE(batchOf(fallback)->camera.IsNull());
    EXPECT_TRUE(batchOf(onTop)->camera.IsNull());

    // A switched-off nested canvas hides its subtree; an inactive object draws nothing.
    Canvas* nested = child->gameObject()->AddComponent<Canvas>();
    nested->SetEnabled(false);
    sibling->gameObject()->SetActive(false);
    list.Build(*world, nullptr);
    EXPECT_EQ(OrderOf(child), -1);
    EXPECT_EQ(OrderOf(sibling), -1);
    // The parent is above both changes in the hierarchy, so it is still drawn.
    EXPECT_GE(OrderOf(parent), 0);
}

TEST_F(UiDrawListTest, ButtonStateTintsItsImage) {
    Canvas* canvas = MakeCanvas("Hud");
    Image* image = MakeImage("Button", canvas->gameObject(), {0, 0}, {100, 100});
    image->color = Color(1, 0.5f, 0.2f, 0.8f);
    auto* button = image->gameObject()->AddComponent<Button>();
    auto firstColour = [&] {
        // The button's state is read while building, so each look at the colour needs a new build.
        // The image is the only thing drawn, which makes it element 0.
        list.Build(*world, nullptr);
        return list.vertices()[list.elements().at(0).first].color;
    };
    EXPECT_FLOAT_EQ(firstColour().g, 0.5f);
    button->interactable = false;
    const Color disabled = firstColour();
    // The tint multiplies the image's own green of 0.5; it does not replace the colour.
    EXPECT_FLOAT_EQ(disabled.g, 0.5f * UiDrawList::kDisabledTint);
    EXPECT_FLOAT_EQ(disabled.a, 0.8f) << "the tint keeps the alpha";
}

TEST_F(UiDrawListTest, TextsSitByTheirAlignmentAndWrapAtTheirWidth) {
    Canvas* canvas = MakeCanvas("Hud");
    RectTransform* box = MakeRect("Label", canvas->gameObject(), {0, 0}, {400, 200});  // (300, 150)..(700, 350)
    auto* text = box->gameObject()->AddComponent<Text>();
    text->SetText("PLAY");
    text->fontSize = 40;

    list.Build(*world, nullptr);
    // The font comes from the machine running the test. Without one the placement checks cannot
    // run, so the test is skipped instead of failed, after checking that the text was counted.
    if (!SharedFont()) {
        EXPECT_EQ(list.skippedTexts(), 1) << "without a font the text is counted as skipped";
        GTEST_SKIP() << "no DejaVu font installed";
    }
    EXPECT_EQ(list.skippedTexts(), 1);  // Build was given no font

    struct Case {
        Text::Alignment alignment;
        glm::vec2 expectCentreSide;  // -1 low side, 0 centred, +1 high side, per axis
    };
    // The box centre is (500, 250) and y grows upwards, so the upper-left case expects a negative
    // x offset and a positive y offset.
    const Case cases[] = {{Text::Alignment::MiddleCenter, {0, 0}},
                          {Text::Alignment::UpperLeft, {-1, 1}},
                          {Text::Alignment::LowerRight, {1, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        text->alignment = c.alignment;
        list.Build(*world, SharedFont());
        EXPECT_EQ(list.skippedTexts(), 0);
        const auto b = Bounds(box, true);
        ASSERT_TRUE(b.has_value());
        // Glyphs may reach a little past the box; the bottom edge is given more room, 12 pixels
        // against 4.
        EXPECT_GE(b->min.x, 300 - 4.0f);
        EXPECT_LE(b->max.x, 700 + 4.0f);
        EXPECT_GE(b->min.y, 150 - 12.0f);
        EXPECT_LE(b->max.y, 350 + 4.0f);
        const glm::vec2 offset = b->centre() - glm::vec2(500, 250);
        for (int axis = 0; axis < 2; ++axis) {
            // Multiplying by the expected side turns a shift in the right direction positive. For
            // LowerRight, a y offset of -60 times -1 is 60 and passes; a shift upwards would come
            // out negative.
            if (c.expectCentreSide[axis] == 0) EXPECT_NEAR(offset[axis], 0, 12);
            else EXPECT_GT(offset[axis] * c.expectCentreSide[axis], 50);
        }
    }

    // A long text wraps inside a narrow box into several lines.
    text->alignment = Text::Alignment::UpperLeft;
    text->SetText("the children never left the hall");
    // The box narrows around its centre to x from 400 to 600, which gives the right-hand limit
    // below.
    box->sizeDelta = {200, 200};
    list.Build(*world, SharedFont());
    const auto wrapped = Bounds(box, true);
    ASSERT_TRUE(wrapped.has_value());
    EXPECT_LE(wrapped->max.x, 600 + 2.0f);
    // Taller than two font sizes of 40, which a single line of this text would not be.
    EXPECT_GT(wrapped->height(), 2 * 40.0f);
}

TEST(UiNineSlice, BordersKeepTheirSizeAndShrinkInSmallRects) {
    std::vector<UiCorner> out;
    AppendNineSlice({{0, 0}, {100, 50}}, {10, 10, 10, 10}, {0, 0, 1, 1}, {0.25f, 0.25f, 0.25f, 0.25f}, out);
    // Three columns by three rows, each cell made of two triangles with six corners.
    ASSERT_EQ(out.size(), 9u * 6u);
    // The lower-left cell spans the border and the border's uv.
    EXPECT_EQ(out[2].position, glm::vec2(10, 10));
    EXPECT_EQ(out[2].uv, glm::vec2(0.25f, 0.25f));

    // The slice is appended to the vector, so without this the 54 corners from above would be
    // counted again.
    out.clear();
    // Side borders of 10 + 10 do not fit into a width of 10, so they use up the whole rect and the
    // middle column vanishes. With no top or bottom border there is a single row, leaving two
    // cells.
    AppendNineSlice({{0, 0}, {10, 50}}, {10, 0, 10, 0}, {0, 0, 1, 1}, {0.25f, 0, 0.25f, 0}, out);
    float maxX = 0;
    for (const UiCorner& c : out) maxX = std::max(maxX, c.position.x);
    EXPECT_FLOAT_EQ(maxX, 10) << "borders wider than the rect shrink to fit it";
    EXPECT_EQ(out.size(), 2u * 6u) << "no middle column is left";
}

}  // namespace
