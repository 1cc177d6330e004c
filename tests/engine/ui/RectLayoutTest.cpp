// Rectangles from anchors, pivots, sizes and the canvas scale.
#include <cmath>

#include "engine/ui/UiFixture.h"

using namespace engine;
using namespace uitest;

namespace {

// Elements are built on a 1000 x 500 screen and their computed rectangles compared with pixels
// worked out by hand, with y growing upward from the lower-left corner. An element's anchors pick
// a span of its parent, its size and position are added in canvas units, and the canvas scale, the
// parents' transforms and the reserved strips then decide where it lands. Rectangles are read
// straight after a field changes, with no frame run in between, so layout has to reflect the
// current fields at once.
class UiRectLayout : public UiTest {};

// Allows a thousandth of a pixel for float rounding. A failure is reported at these lines and not
// at the caller, so loops over cases name the case with SCOPED_TRACE.
void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

}  // namespace

TEST_F(UiRectLayout, AnchorsPivotAndSizeGiveTheScreenRectangle) {
    struct Case {
        const char* what;
        // Size is added to the span between the anchors, and the pivot is the point of the element
        // that position places. Stretched over 1000 x 500 with size (-40, -20), the element is 960
        // x 480, centred, so it runs from (20, 10) to (980, 490). With anchors and pivot at the
        // upper right, position (-10, -10) puts that corner at (990, 490), and a size of 100 x 50
        // puts the other at (890, 440).
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        glm::vec2 min, max;  // expected, screen pixels (screen 1000 x 500)
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {450, 225}, {550, 275}},
        {"moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {100, 50}, {550, 175}, {650, 225}},
        {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
        {"upper-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {890, 440}, {990, 490}},
        {"stretched with an inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10}, {980, 490}},
        {"left half", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {500, 500}},
    };
    Canvas* canvas = MakeCanvas("Canvas");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = MakeRect(c.what, canvas->gameObject(), c.position, c.size, c.anchorMin, c.anchorMax, c.pivot);
        ExpectRect(rt->screenRect(), c.min, c.max);
    }
}

TEST_F(UiRectLayout, ChildrenLayOutInTheirParentAndFollowItsTransform) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* panel = MakeRect("Panel", canvas->gameObject(), {0, 0}, {400, 200});
    RectTransform* corner = MakeRect("Corner", panel->gameObject(), {0, 0}, {40, 20}, {1, 1}, {1, 1}, {1, 1});
    // The panel covers (300, 150) to (700, 350), and the child's upper-right corner sits on the
    // panel's.
    ExpectRect(corner->screenRect(), {660, 330}, {700, 350});

    // Scale about the panel's pivot (the screen centre) and an offset from its Transform.
    panel->transform()->SetLocalScale({0.5f, 0.5f, 1});
    panel->transform()->SetLocalPosition({100, 0, 0});
    // Half of 400 x 200 is 200 x 100, now centred on (600, 250).
    ExpectRect(panel->screenRect(), {500, 200}, {700, 300});
    // The child shrinks with the panel to 20 x 10 and stays in its corner.
    ExpectRect(corner->screenRect(), {680, 290}, {700, 300});

    // A quarter turn: the panel stands upright; hit tests follow the turned shape.
    panel->transform()->SetLocalScale({1, 1, 1});
    panel->transform()->SetLocalPosition({0, 0, 0});
    panel->transform()->SetLocalEulerAngles({0, 0, 90});
    // The rectangle is the upright box around the turned panel: 400 x 200 becomes 200 x 400 about
    // the same centre.
    ExpectRect(panel->screenRect(), {400, 50}, {600, 450});
    // Above the unturned panel, whose top was at 350, but inside the turned one.
    EXPECT_TRUE(panel->ContainsScreenPoint({500, 420}));
    // Inside the unturned panel, which reached x = 700, but outside the turned one.
    EXPECT_FALSE(panel->ContainsScreenPoint({680, 250}));
}

TEST_F(UiRectLayout, ScaleWithScreenSizeFitsTheReferenceResolution) {
    struct Case {
        glm::vec2 reference;
        // 0 takes the width ratio alone and 1 the height ratio alone. At 0.5 the result is their
        // geometric mean: 1.25 and 0.833 multiply to 1.042, whose root is about 1.021.
        float match;
        float scale;
    } cases[] = {
        {{500, 250}, 0.0f, 2.0f},                                  // width fits: 1000 / 500
        {{500, 1000}, 1.0f, 0.5f},                                 // height fits: 500 / 1000
        {{800, 600}, 0.5f, std::sqrt((1000.0f / 800) * (500.0f / 600))},  // blended in log space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.match);
        Canvas* canvas = MakeCanvas("Canvas");
        canvas->scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
        canvas->referenceResolution = c.reference;
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->EffectiveScaleFactor(), c.scale, 1e-4f);

        // A centred 100 x 50 element covers 100 x 50 canvas units, scaled about the screen centre;
        // a stretched one still covers the whole screen.
        RectTransform* box = MakeRect("Box", canvas->gameObject(), {10, 0}, {100, 50});
        // The element's offset scales along with its size: at scale 2 the centre moves 20 pixels
        // to x = 520, and the box spans 420 to 620.
        glm::vec2 centre = glm::vec2(500, 250) + glm::vec2(10, 0) * c.scale;
        glm::vec2 half = glm::vec2(50, 25) * c.scale;
        ExpectRect(box->screenRect(), centre - half, centre + half);
        // Zero size between anchors at opposite corners means the parent's full rectangle, so the
        // scale cancels out.
        RectTransform* full = MakeRect("Full", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
        ExpectRect(full->screenRect(), {0, 0}, {1000, 500});
        world->Destroy(canvas->gameObject());
        StepFrames(1);
    }
}

TEST_F(UiRectLayout, ScreenResizeRelaysOutAndScreenPositionRoundTrips) {
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    // Both ratios are equal here, 2 at first and 4 after the resize, so the result does not depend
    // on matchWidthOrHeight.
    canvas->referenceResolution = {500, 250};
    RectTransform* area = MakeRect("Area", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {0.5f, 1});
    RectTransform* knob = MakeRect("Knob", area->gameObject(), {0, 0}, {20, 20});

    // The parent covers the left half of the screen, so the target has to be converted from pixels
    // to units around the parent's centre (250, 250): (123 - 250) / 2 = -63.5 and (321 - 250) / 2
    // = 35.5.
    knob->SetScreenPosition({123, 321});
    EXPECT_NEAR(knob->screenRect().centre().x, 123, 1e-3f);
    EXPECT_NEAR(knob->screenRect().centre().y, 321, 1e-3f);
    EXPECT_NEAR(knob->screenRect().width(), 40, 1e-3f);  // 20 units at scale 2

    // Nothing is laid out again by hand: the new scale of 4 must show in the next read, making the
    // 20-unit knob 80 pixels wide.
    ScreenSize::Of(*world).Set(2000, 1000);
    ExpectRect(area->screenRect(), {0, 0}, {1000, 1000});
    EXPECT_NEAR(knob->screenRect().width(), 80, 1e-3f);
}

// Elements marked keepClear move just out of the screen's reserved edge strips (the ad banner),
// in canvas units scaled by the canvas, children with them; the others stay where laid out.
TEST_F(UiRectLayout, KeepClearMovesJustOutOfTheReservedStrips) {
    struct Case {
        const char* what;
        bool keepClear;
        float bottom, top;  // reserved pixels
        float y;            // anchoredPosition.y of a 20 x 20 element at the bottom (or top) edge
        bool atTop;
        // At scale 2 the element is 40 pixels tall, and y = 10 puts its bottom at 20, so a
        // 60-pixel strip lifts it to 60, while y = 40 already gives 80. A top strip of 60 starts
        // at 440, which leaves the bottom at 400. Strips of 250 and 240 leave 10 pixels for 40,
        // and there the bottom strip wins.
        float minY;  // expected screen bottom of the element, pixels (scale 2)
    } cases[] = {
        {"under the bottom strip", true, 60, 0, 10, false, 60},
        {"already clear", true, 60, 0, 40, false, 80},
        {"not marked", false, 60, 0, 10, false, 20},
        {"nothing reserved", true, 0, 0, 10, false, 20},
        {"under the top strip", true, 0, 60, -10, true, 500 - 60 - 40},
        {"too tall for both strips keeps clear of the bottom", true, 250, 240, 10, false, 250},
    };
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {500, 250};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenSize::Of(*world).SetReserved(c.bottom, c.top);
        // Used as both anchors and as the pivot, so y is the gap between the element's own edge
        // and the screen's.
        const glm::vec2 edge = c.atTop ? glm::vec2(0.5f, 1) : glm::vec2(0.5f, 0);
        RectTransform* box = MakeRect(c.what, canvas->gameObject(), {0, c.y}, {20, 20}, edge, edge, edge);
        box->keepClear = c.keepClear;
        RectTransform* child = MakeRect("Child", box->gameObject(), {0, 0}, {10, 10});
        EXPECT_NEAR(box->screenRect().min.y, c.minY, 1e-3f);
        EXPECT_NEAR(child->screenRect().centre().y, box->screenRect().centre().y, 1e-3f) << "the child moves with it";
    }
    // The last case left strips of 250 and 240, so reading zeros shows that bad values replace the
    // old ones and are not just ignored.
    ScreenSize::Of(*world).SetReserved(-5, NAN);
    EXPECT_EQ(ScreenSize::Of(*world).reservedBottom(), 0.0f) << "a negative strip is none";
    EXPECT_EQ(ScreenSize::Of(*world).reservedTop(), 0.0f) << "a non-finite strip is none";
}

TEST_F(UiRectLayout, BadFieldsAreRefusedWithAReason) {
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {0, 600};
    // CheckFields returns its complaint as text, and empty means the fields are accepted; the
    // wording is left open here.
    EXPECT_NE(canvas->CheckFields(), "");
    RectTransform* rt = MakeRect("R", canvas->gameObject(), {0, 0}, {10, 10});
    // Only x is inverted, with the minimum to the right of the maximum. The canvas above still has
    // its zero reference width, so the width check at the end meets both bad fields together.
    rt->anchorMin = {0.8f, 0};
    rt->anchorMax = {0.2f, 1};
    EXPECT_NE(rt->CheckFields(), "");
    // Layout stays finite whatever the fields hold.
    EXPECT_TRUE(std::isfinite(rt->screenRect().width()));
}
