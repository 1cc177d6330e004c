/*
 * Fills textures and sprites from JSON recipes and checks the pixels, rects and refusals that come
 * of them. Fill only sets fields. OnLoaded or Generate then checks a texture's fields and makes
 * its pixels, returning an empty string or a message that says what is wrong. The file recipe also
 * depends on an environment variable that names the built folder, so its test sets that before
 * loading and clears it afterwards.
 */
#include <gtest/gtest.h>

#include "JsonFill.h"
#include <cstdlib>
#include <filesystem>

#include "engine/base/DataDir.h"
#include "engine/base/EngineError.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using namespace engine;
using namespace rendertest;

namespace {
using Px = glm::u8vec4;
constexpr Px kWhite{255, 255, 255, 255};
constexpr Px kBlack{0, 0, 0, 255};

Texture Load(const std::string& recipe, const std::string& name = "T") {
    Texture t;
    t.name = name;
    Fill(t, recipe);
    // EXPECT rather than ASSERT, because an ASSERT can only be used in a function that returns
    // void.
    EXPECT_EQ(t.OnLoaded(), "") << recipe;
    return t;
}
}  // namespace

TEST(TextureRecipeTest, RecipesProduceTheirPixels) {
    struct Probe {
        int x, y;
        Px expected;
    };
    struct Case {
        const char* recipe;
        std::vector<Probe> probes;
    };
    // Fields left out keep their defaults, which give white for colorA and black for colorB.
    // Channels round to the nearest byte: 0.5 * 255 = 127.5 becomes 128. The checker adds column
    // and row cells, so (2, 0) is cell 1 + 0, odd, and takes colorB. In the 5-wide gradient x = 2
    // is 2/4 of the way. With horizontal set, both stripes and gradient change along y instead of
    // x.
    const Case cases[] = {
        {R"({"recipe": "Solid", "width": 3, "height": 2, "colorA": [1, 0, 0, 0.5]})",
         {{0, 0, {255, 0, 0, 128}}, {2, 1, {255, 0, 0, 128}}}},
        {R"({"recipe": "Stripes", "width": 6, "height": 2, "cellSize": 2})",
         {{0, 0, kWhite}, {1, 1, kWhite}, {2, 0, kBlack}, {3, 1, kBlack}, {4, 0, kWhite}}},
        {R"({"recipe": "Stripes", "width": 2, "height": 4, "cellSize": 1, "horizontal": true})",
         {{0, 0, kWhite}, {1, 0, kWhite}, {0, 1, kBlack}, {1, 2, kWhite}}},
        {R"({"recipe": "Checker", "width": 4, "height": 4, "cellSize": 2, "colorB": [0, 0, 1, 1]})",
         {{0, 0, kWhite}, {1, 1, kWhite}, {2, 0, {0, 0, 255, 255}}, {0, 2, {0, 0, 255, 255}}, {3, 3, kWhite}}},
        {R"({"recipe": "Gradient", "width": 5, "height": 1, "colorA": [0, 0, 0, 1], "colorB": [1, 1, 1, 1]})",
         {{0, 0, kBlack}, {2, 0, {128, 128, 128, 255}}, {4, 0, kWhite}}},
        {R"({"recipe": "Gradient", "width": 1, "height": 3, "horizontal": true, "colorA": [1, 0, 0, 1],
             "colorB": [0, 0, 1, 1]})",
         {{0, 0, {255, 0, 0, 255}}, {0, 1, {128, 0, 128, 255}}, {0, 2, {0, 0, 255, 255}}}},
        // Out-of-range colours clamp to the byte range.
        {R"({"recipe": "Solid", "width": 1, "height": 1, "colorA": [2, -1, 0.5, 1]})", {{0, 0, {255, 0, 128, 255}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        Texture t = Load(c.recipe);
        // Stops here on a wrong size, before any probe reads a pixel.
        ASSERT_EQ(t.pixels().size(), static_cast<size_t>(t.pixelWidth() * t.pixelHeight()));
        for (const Probe& p : c.probes) EXPECT_EQ(t.GetPixel(p.x, p.y), p.expected) << p.x << "," << p.y;
    }
}

TEST(TextureRecipeTest, NoiseIsFixedBySeedAndStaysBetweenItsColours) {
    const char* recipe = R"({"recipe": "Noise", "width": 16, "height": 16, "seed": 7, "colorA": [0.2, 0, 0, 1],
                             "colorB": [0.8, 0, 0, 1]})";
    Texture a = Load(recipe), b = Load(recipe);
    EXPECT_EQ(a.pixels(), b.pixels());
    // Differs from the first recipe in the seed alone.
    Texture other = Load(R"({"recipe": "Noise", "width": 16, "height": 16, "seed": 8, "colorA": [0.2, 0, 0, 1],
                             "colorB": [0.8, 0, 0, 1]})");
    EXPECT_NE(a.pixels(), other.pixels());
    int lo = 255, hi = 0;
    for (const Px& p : a.pixels()) {
        lo = std::min<int>(lo, p.r);
        hi = std::max<int>(hi, p.r);
    }
    // 0.2 * 255 = 51 and 0.8 * 255 = 204, so no pixel may leave the range between the two colours.
    EXPECT_GE(lo, 51);
    EXPECT_LE(hi, 204);
    EXPECT_GT(hi - lo, 100) << "noise should spread across the range";
}

TEST(TextureRecipeTest, BadRecipesAreRefusedByNameAndKeepThePixels) {
    // Each expected text is a part of the message, not the whole of it. The first also checks that
    // the texture is named. JSON cannot write a NaN, so null takes its place in colorB.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"width": 0})", "texture 'Wall': width 0 is outside 1..1024"},
        {R"({"width": 2000})", "width 2000 is outside 1..1024"},
        {R"({"height": -3})", "height -3 is outside 1..1024"},
        {R"({"recipe": "Checker", "cellSize": 0})", "cellSize 0 is outside 1..1024"},
        {R"({"recipe": "Stripes", "cellSize": -1})", "cellSize -1 is outside"},
        {R"({"colorB": [0, null, 0, 1]})", "colorB is not a finite colour"},
        {R"({"recipe": "File", "file": "../progress.db"})", "climbs out of the built assets"},
        {R"({"recipe": "File", "file": "/etc/passwd"})", "is not a path inside the built assets"},
        {R"({"recipe": "File", "file": ""})", "file: no file named"},
        {R"({"recipe": "Noise", "file": "textures/A.png"})", "names a file but its recipe is Noise"},
    };
    for (const auto& [recipe, expected] : cases) {
        SCOPED_TRACE(recipe);
        Texture t;
        t.name = "Wall";
        // A good 2 x 2 image is made first, so that there are pixels to lose.
        t.width = t.height = 2;
        ASSERT_EQ(t.Generate(), "");
        const auto before = t.pixels();
        const uint32_t version = t.version();
        Fill(t, recipe);
        const std::string error = t.OnLoaded();
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        EXPECT_EQ(t.pixels(), before);
        // Fill has already overwritten the width field, perhaps with 2000. pixelWidth reports the
        // pixels actually held, which are still the old ones.
        EXPECT_EQ(t.pixelWidth(), 2);
        // The version stays put too, so a refused recipe does not pass for new pixels.
        EXPECT_EQ(t.version(), version);
    }
    Texture t = Load(R"({"width": 2, "height": 2})");
    // Valid coordinates are 0..1 here, so 2 is the first column past the edge.
    EXPECT_THROW(t.GetPixel(2, 0), EngineError);
    EXPECT_THROW(t.GetPixel(0, -1), EngineError);
}

TEST(TextureRecipeTest, SpritesCheckTheirRectAgainstTheirTexture) {
    auto tex = std::make_shared<Texture>(Load(R"({"width": 256, "height": 128})", "image256x128"));
    Sprite whole;
    whole.texture = AssetRef<Texture>(tex);
    EXPECT_EQ(whole.Check(), "");
    EXPECT_EQ(whole.textureRect(), glm::vec4(0, 0, 256, 128));
    // The default is 100 pixels per unit: 256 / 100 = 2.56.
    EXPECT_EQ(whole.size(), glm::vec2(2.56f, 1.28f));
    EXPECT_EQ(whole.uvRect(), glm::vec4(0, 0, 1, 1));

    Sprite part = whole;
    Fill(part, R"({"rect": [64, 32, 128, 64], "border": [8, 8, 8, 8], "pivot": [0, 0], "pixelsPerUnit": 64})");
    EXPECT_EQ(part.Check(), "");
    // The rect is a corner and a size, but the uv rect is two corners: 64/256 and 32/128 give
    // 0.25, then (64 + 128)/256 and (32 + 64)/128 give 0.75.
    EXPECT_EQ(part.uvRect(), glm::vec4(0.25f, 0.25f, 0.75f, 0.75f));
    EXPECT_EQ(part.size(), glm::vec2(2, 1));

    // The first rect ends at 200 + 100 = 300, past 256. The borders of 6 + 6 = 12 do not fit into
    // a width of 10.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"rect": [200, 0, 100, 10]})", "rect reaches outside its 256 x 128 texture"},
        {R"({"rect": [0, 0, 10, 10], "border": [6, 0, 6, 0]})", "border is larger than the rect"},
        {R"({"rect": [-1, 0, 10, 10]})", "rect has a negative"},
        {R"({"pixelsPerUnit": 0})", "pixelsPerUnit must be above 0"},
    };
    for (const auto& [recipe, expected] : cases) {
        // Starts from the good sprite each time, so only the filled field can be at fault.
        Sprite s = whole;
        s.name = "S";
        Fill(s, recipe);
        EXPECT_NE(s.OnLoaded().find(expected), std::string::npos) << recipe << " -> " << s.OnLoaded();
    }
    Sprite orphan;
    orphan.name = "Orphan";
    EXPECT_EQ(orphan.OnLoaded(), "sprite 'Orphan': has no texture");
}

TEST(TextureRecipeTest, AssetKindsAreRegisteredForContentRecipes) {
    for (const char* kind : {"Texture", "Sprite", "Material"}) {
        auto asset = AssetRegistry::Get().Create(kind);
        ASSERT_NE(asset, nullptr) << kind;
        // The asset has to answer with the kind it was asked for, so a type registered under
        // another's name fails.
        EXPECT_STREQ(asset->kind(), kind);
    }
}

TEST(TextureRecipeTest, FileTexturesReadTheBakedPngBottomRowFirstAndStandInWhenMissing) {
    const std::filesystem::path dir = MakeFreshTempDir("shiverhall-built");
    std::filesystem::create_directories(dir / "textures");
    // 2 x 2, top row red then green, bottom row blue then white.
    const std::vector<uint8_t> topFirst = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    std::string error;
    ASSERT_TRUE(WritePng(dir / "textures/T.png", 2, 2, topFirst, error)) << error;
    // Has to be set before the Load calls below, which look for their files under this folder.
    ASSERT_EQ(setenv("SHIVERHALL_BUILT_DIR", dir.c_str(), 1), 0);

    Texture t = Load(R"({"recipe": "File", "file": "textures/T.png"})");
    EXPECT_TRUE(t.loadedFromFile());
    EXPECT_EQ(t.pixelWidth(), 2);
    // Row 0 of a texture is its bottom row, so (0, 0) is the blue pixel that comes third in the
    // top-first data.
    EXPECT_EQ(t.GetPixel(0, 0), (Px{0, 0, 255, 255}));
    EXPECT_EQ(t.GetPixel(1, 0), (Px{255, 255, 255, 128}));
    EXPECT_EQ(t.GetPixel(0, 1), (Px{255, 0, 0, 255}));

    // A build without its baked images still draws: the texture is its colorA.
    Texture missing = Load(R"({"recipe": "File", "file": "textures/Gone.png", "colorA": [0, 1, 0, 1]})", "Gone");
    // Load has already checked that no error came back: a missing image is reported by this flag
    // only.
    EXPECT_FALSE(missing.loadedFromFile());
    EXPECT_EQ(missing.GetPixel(0, 0), (Px{0, 255, 0, 255}));

    // Cleared so that later tests in the same process do not look in the folder removed next.
    unsetenv("SHIVERHALL_BUILT_DIR");
    std::filesystem::remove_all(dir);
}
