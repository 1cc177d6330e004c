// Images and texts: fills, colours as drawn, native size, and observable text changes.
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

using namespace engine;
using namespace uitest;
using Fan = std::vector<glm::vec2>;

namespace {

// Checks which part of its rectangle an image fills, how colour and sprite size turn into what is
// drawn, and when a label reports new text. The fill cases call the static FillFanFor and compare
// outlines through ExpectFan, so they need no scene objects. The other checks put an element under
// a canvas with the fixture helpers, change its fields or call its setters, and read the result
// straight back without stepping a frame.
class UiGraphic : public UiTest {};

void ExpectFan(const Fan& got, const Fan& want) {
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the caller's loop
    // still goes on to its next case.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << "point " << i;
    }
}

}  // namespace

TEST_F(UiGraphic, FilledImagesShowTheRightPartOfTheRectangle) {
    using M = Image::FillMethod;
    struct Case {
        const char* what;
        M method;
        int origin;
        bool clockwise;
        float amount;
        // Outline points as fractions of the rectangle, with (0, 0) at the lower left. Radial fans
        // start with the point they sweep around: half of Radial180 pivots on (0.5, 0), starts at
        // the left corner and stops straight above the pivot at (0.5, 1). A zero amount gives no
        // points at all.
        Fan fan;
    } cases[] = {
        {"horizontal from the left", M::Horizontal, 0, true, 0.25f, {{0, 0}, {0, 1}, {0.25f, 1}, {0.25f, 0}}},
        {"vertical from the top", M::Vertical, 1, true, 0.5f, {{0, 0.5f}, {0, 1}, {1, 1}, {1, 0.5f}}},
        {"radial 360 half, clockwise from the bottom", M::Radial360, 0, true, 0.5f,
         {{0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {0, 1}, {0.5f, 1}}},
        {"radial 360 quarter, anticlockwise from the top", M::Radial360, 2, false, 0.25f,
         {{0.5f, 0.5f}, {0.5f, 1}, {0, 1}, {0, 0.5f}}},
        {"radial 180 half, from the bottom edge", M::Radial180, 0, true, 0.5f, {{0.5f, 0}, {0, 0}, {0, 1}, {0.5f, 1}}},
        {"radial 90 full, from the lower-left corner", M::Radial90, 0, true, 1.0f, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        {"nothing", M::Radial360, 0, true, 0.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectFan(Image::FillFanFor(c.method, c.origin, c.clockwise, c.amount), c.fan);
    }

    Image* image = MakeRect("Bar", MakeCanvas("Canvas")->gameObject(), {0, 0}, {100, 10})->gameObject()->AddComponent<Image>();
    image->SetFillAmount(1.7f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    image->SetFillAmount(-1);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.0f);
    // Origin 2 means the top for Radial360, as in the cases above, but a horizontal fill has no
    // such side, so the combination must be reported.
    image->fillOrigin = 2;
    image->fillMethod = Image::FillMethod::Horizontal;
    EXPECT_NE(image->CheckFields(), "");
}

TEST_F(UiGraphic, ColoursAreClampedWhenDrawnAndNativeSizeComesFromTheSprite) {
    GameObject* canvas = MakeCanvas("Canvas")->gameObject();
    Image* image = MakeRect("Icon", canvas, {0, 0}, {10, 10})->gameObject()->AddComponent<Image>();
    image->color = Color(255, 255, 255, 0);  // written the way the home screen writes it
    EXPECT_EQ(image->drawColor(), Color(1, 1, 1, 0));
    // Clamping happens on the way to drawing only; the stored field keeps what was written.
    EXPECT_EQ(image->color.r, 255);

    auto texture = std::make_shared<Texture>();
    texture->width = 256;
    texture->height = 128;
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = AssetRef<Texture>(texture);
    sprite->pixelsPerUnit = 200;  // twice as dense: half the canvas size
    image->sprite = AssetRef<Sprite>(sprite);
    image->SetNativeSize();
    // 256 texels at 200 per unit give 128, and 128 texels give 64. The canvas scale is 1 here, so
    // units and screen pixels agree.
    EXPECT_NEAR(image->rectTransform()->screenRect().width(), 128, 1e-3f);
    EXPECT_NEAR(image->rectTransform()->screenRect().height(), 64, 1e-3f);

    // Preserving the aspect inside a square keeps the sprite's 2:1 shape, centred on the pivot.
    image->rectTransform()->sizeDelta = {100, 100};
    image->preserveAspect = true;
    // DrawRect is relative to the pivot, not the screen: the 100-unit width is kept and the height
    // drops to 50, which is 25 either side of zero.
    UiRect drawn = image->DrawRect();
    EXPECT_EQ(drawn, (UiRect{{-50, -25}, {50, 25}}));

    // An image made in code without a rectangle gets one.
    EXPECT_NE(Make("Bare", canvas)->AddComponent<Image>()->rectTransform(), nullptr);
}

TEST_F(UiGraphic, TextChangesAreObservable) {
    Text* text = MakeRect("Speech", MakeCanvas("Canvas")->gameObject(), {0, 0}, {300, 40})->gameObject()->AddComponent<Text>();
    std::vector<std::string> seen;
    text->textChanged.AddListener([&](const std::string& s) { seen.push_back(s); });
    text->SetText("KEEP CONNECTING");
    // Setting the text it already has neither calls the listener nor raises the version, so three
    // calls leave two entries and version 2.
    text->SetText("KEEP CONNECTING");
    text->SetText("PASS");
    EXPECT_EQ(seen, (std::vector<std::string>{"KEEP CONNECTING", "PASS"}));
    EXPECT_EQ(text->version(), 2u);
    EXPECT_EQ(text->text(), "PASS");
    EXPECT_FALSE(text->raycastTarget);  // labels let taps through by default
}
