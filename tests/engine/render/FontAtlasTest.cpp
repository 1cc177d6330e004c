// The font atlas without GL: glyph metrics, measurement and layout, UTF-8, and every way of
// not having a usable font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/FontAtlas.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using engine::FontAtlas;

namespace {

// Checks the atlas against a real font: glyph metrics first, then measuring, wrapping and layout,
// which build on those metrics. The font is loaded once per suite into shared static state that
// the tests only read, so their order doesn't matter. Without a usable font each fixture test
// skips rather than fails. The UTF-8 and error tests stand outside the fixture, so they run on
// machines with no font at all.
class FontAtlasTest : public ::testing::Test {
protected:
    // A failed lookup gives an empty path and the load is left out. The error text is dropped
    // here, since SetUp tells success from `font_.loaded()` alone.
    static void SetUpTestSuite() {
        std::string error;
        file_ = FontAtlas::FindFontFile(false, error).string();
        if (!file_.empty()) font_.Load(file_, error);
    }
    void SetUp() override {
        if (!font_.loaded()) GTEST_SKIP() << "no DejaVu font installed";
    }
    static inline FontAtlas font_;
    static inline std::string file_;
};

// Sets an environment variable for one scope.
using testsupport::ScopedEnv;

TEST_F(FontAtlasTest, GlyphMetricsAreSaneAndSized) {
    ASSERT_GT(font_.width(), 0);
    EXPECT_EQ(font_.pixels().size(), static_cast<size_t>(font_.width()) * static_cast<size_t>(font_.height()));
    const FontAtlas::Glyph* w = font_.Find('W');
    const FontAtlas::Glyph* i = font_.Find('i');
    const FontAtlas::Glyph* space = font_.Find(' ');
    // Fatal on purpose: the pointers are dereferenced below.
    ASSERT_TRUE(w && i && space);
    EXPECT_GT(w->advance, i->advance);
    EXPECT_GT(space->advance, 0);
    EXPECT_GT(w->max.y, 0) << "capitals stand above the baseline";
    // `max.y` is measured upward from the baseline in pixels at the bake size, so the ascent has
    // to be scaled by `kBakeSize` before comparing. The 1 is a pixel of slack.
    EXPECT_LE(w->max.y, FontAtlas::kBakeSize * font_.ascentFraction() + 1);
    EXPECT_GT(font_.ascentFraction(), 0.5f);
    EXPECT_LT(font_.ascentFraction(), 1.0f);
    for (float uv : {w->uv.x, w->uv.y, w->uv.z, w->uv.w}) {
        EXPECT_GE(uv, 0.0f);
        EXPECT_LE(uv, 1.0f);
    }
    EXPECT_EQ(font_.Find(0xE9)->codepoint, 0xE9u) << "Latin-1 letters are baked";
    // A loaded font answers an unbaked codepoint with the '?' glyph, not null, so the returned
    // codepoint is what reveals the substitution.
    EXPECT_EQ(font_.Find(0x4E00)->codepoint, static_cast<uint32_t>('?')) << "unbaked glyphs read as '?'";
}

TEST_F(FontAtlasTest, MeasureScalesWithSizeAndCountsLines) {
    const float at10 = font_.MeasureLine("Shiverhall", 10);
    const float at40 = font_.MeasureLine("Shiverhall", 40);
    EXPECT_GT(at10, 0);
    EXPECT_NEAR(at40, at10 * 4, 0.01f);
    // The advances are summed unscaled, so this holds only while 64 matches the size they are
    // stored at.
    EXPECT_NEAR(font_.MeasureLine("ii", 64), 2 * font_.Find('i')->advance, 0.5f);
    EXPECT_FLOAT_EQ(font_.MeasureLine("", 20), 0);

    const glm::vec2 block = font_.Measure("one\nlonger line\nx", 20, 1.5f);
    // The first line counts its size, each further one size times spacing: 20 + 2 * 30 = 80.
    EXPECT_FLOAT_EQ(block.y, 20 + 2 * 20 * 1.5f);
    EXPECT_FLOAT_EQ(block.x, font_.MeasureLine("longer line", 20));
}

TEST_F(FontAtlasTest, BreakLinesWrapsBetweenWords) {
    // Half a pixel of slack admits "they never" but not another word. The newline then starts a
    // new paragraph, so "left" isn't joined by "the hall".
    const float width = font_.MeasureLine("they never", 20) + 0.5f;
    const auto lines = font_.BreakLines("they never left\nthe hall", 20, width);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "they never");
    EXPECT_EQ(lines[1], "left");
    EXPECT_EQ(lines[2], "the hall") << "a paragraph that fits stays whole";
    // A word wider than the box keeps its own line rather than being cut.
    EXPECT_EQ(font_.BreakLines("unbreakable", 20, 5).size(), 1u);
}

// Wrapped lines keep the spaces between their words as written; a line starts at its first
// word (spaces that would lead it drop); a paragraph's last space and its '\r' are not kept.
TEST_F(FontAtlasTest, BreakLinesKeepsInnerSpacesAndDropsLeadingOnes) {
    // Room for two extra spaces but not for "left". In the third case the space next to the break
    // goes and the other one stays, leaving "they never ".
    const float width = font_.MeasureLine("they never", 20) + 2.5f * font_.MeasureLine(" ", 20);
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"they  never left", {"they  never", "left"}},
        {"  they never left", {"they never", "left"}},
        {"they never  left", {"they never ", "left"}},
        {"they never left \r\nhall", {"they never", "left", "hall"}},
    };
    for (const Case& c : cases) EXPECT_EQ(font_.BreakLines(c.text, 20, width), c.lines) << c.text;
}

// Drawing every frame lays out into a kept buffer: the same quads as a fresh layout, and no
// growth once the buffer has held the text.
TEST_F(FontAtlasTest, LayoutIntoAReusedBufferMatchesAFreshOne) {
    FontAtlas::LayoutOptions o;
    o.size = 24;
    o.boxSize = {font_.MeasureLine("the lights", 24) + 1, 200};
    o.wrap = true;
    o.lineAlign = 0.5f;
    const std::string text = "the lights went out\nin caf\xc3\xa9 hall";
    const auto fresh = font_.Layout(text, o);
    std::vector<FontAtlas::Quad> kept{{{9, 9}, {9, 9}, {}}};  // stale contents are replaced
    font_.Layout(text, o, kept);
    // Fatal because the loop indexes `fresh` by the size of `kept`.
    ASSERT_EQ(kept.size(), fresh.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].min, fresh[i].min);
        EXPECT_EQ(kept[i].max, fresh[i].max);
        EXPECT_EQ(kept[i].uv, fresh[i].uv);
    }
    // An unchanged address shows that the repeat layout neither reallocated nor swapped in another
    // vector.
    const auto* storage = kept.data();
    font_.Layout(text, o, kept);
    EXPECT_EQ(kept.data(), storage);
}

TEST_F(FontAtlasTest, LayoutPlacesTheBlockByItsAnchor) {
    FontAtlas::LayoutOptions o;
    o.size = 32;
    o.boxMin = {0, 0};
    o.boxSize = {0, 0};  // a point: the anchor says which corner of the block sits on it
    o.anchor = {0, 1};
    auto quads = font_.Layout("Hi", o);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_GE(quads[0].min.x, -1.0f);
    EXPECT_LE(quads[0].max.y, 0.5f) << "upper-left: the text hangs below the point";
    // y points up, so text hanging from the point at 0 reaches negative values.
    EXPECT_LT(quads[0].min.y, -10.0f);

    o.anchor = {1, 0};
    quads = font_.Layout("Hi", o);
    EXPECT_LE(quads.back().max.x, 0.5f) << "lower-right: the text ends at the point";
    EXPECT_GE(quads.back().min.y, -1.0f);

    EXPECT_TRUE(font_.Layout("   ", o).empty()) << "spaces make no quads";
    o.size = 0;
    EXPECT_TRUE(font_.Layout("Hi", o).empty());
}

TEST(FontAtlasUtf8, BrokenSequencesReadAsReplacement) {
    using V = std::vector<uint32_t>;
    // 0xC3 carries the bits 3 and 0xA9 the bits 0x29: (3 << 6) + 0x29 = 0xE9.
    EXPECT_EQ(FontAtlas::DecodeUtf8("A\xC3\xA9"), (V{'A', 0xE9}));
    EXPECT_EQ(FontAtlas::DecodeUtf8("\xE2\x80\xA6"), (V{0x2026}));
    EXPECT_EQ(FontAtlas::DecodeUtf8("\xC3"), (V{0xFFFD})) << "cut short at the end";
    // The literal is split because 'A' is a hex digit and would be read as part of the escape; the
    // same goes for 'b' below.
    EXPECT_EQ(FontAtlas::DecodeUtf8("\xC3" "A"), (V{0xFFFD, 'A'})) << "a bad continuation resumes at the next byte";
    EXPECT_EQ(FontAtlas::DecodeUtf8("\xFF" "b"), (V{0xFFFD, 'b'}));
}

TEST(FontAtlasErrors, MissingOrBrokenFontsAreReportedNotFatal) {
    testsupport::TempDir dir;
    {
        // The override must end with this block, or the lookup of a real font further down would
        // be sent to the missing file too.
        ScopedEnv env(FontAtlas::kFontEnvironmentVariable, (dir.path() / "nope.ttf").c_str());
        std::string error;
        EXPECT_TRUE(FontAtlas::FindFontFile(false, error).empty());
        EXPECT_NE(error.find(FontAtlas::kFontEnvironmentVariable), std::string::npos) << error;
    }

    FontAtlas font;
    std::string error;
    EXPECT_FALSE(font.Load(dir.path() / "missing.ttf", error));
    EXPECT_NE(error.find("missing.ttf"), std::string::npos) << error;
    EXPECT_FALSE(font.loaded());
    // With nothing loaded there is no '?' to fall back on, so this is the case where callers get
    // null. Measuring and layout give zero and empty instead.
    EXPECT_EQ(font.Find('A'), nullptr);
    EXPECT_FLOAT_EQ(font.MeasureLine("abc", 20), 0);
    EXPECT_TRUE(font.Layout("abc", {}).empty());

    EXPECT_FALSE(font.LoadFromMemory({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!', '!'}, error));
    EXPECT_FALSE(font.LoadFromMemory({}, error));

    // A truncated real font must be refused, not read past its end.
    std::string real = FontAtlas::FindFontFile(false, error).string();
    // The checks above need no installed font and have already counted, so the test ends here
    // without a skip.
    if (real.empty()) return;
    std::ifstream in(real, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first third keeps the table directory at the front of the file, while tables it points
    // to lie beyond the end of the buffer.
    bytes.resize(bytes.size() / 3);
    EXPECT_FALSE(font.LoadFromMemory(bytes, error));
    EXPECT_FALSE(font.loaded());
}

}  // namespace
