// The baked surface textures as the game finds them after a build: every File texture a shipped
// recipe names was written and reads back, bumped materials get a height to bump by, the names
// other content builds on exist, and the set stays inside its download budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/base/BuiltAssets.h"
#include "engine/data/ContentLibrary.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/PrimitiveGeometry.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class BakedTexturesTest : public testsupport::WorldTest {
protected:
    ContentLibrary& content() { return world->Service<ContentLibrary>(); }
};

TEST_F(BakedTexturesTest, EveryFileTextureTheContentNamesIsBakedAtASmallSize) {
    ContentErrors errors;
    int files = 0;
    for (const auto& [kind, name] : content().AssetRecipes(errors)) {
        if (kind != Texture::Kind) continue;
        AssetRef<Texture> t = content().GetAsset<Texture>(name, errors);
        ASSERT_TRUE(t) << name << ": " << errors.ToString();
        if (t->recipe != Texture::Recipe::File) continue;
        ++files;
        EXPECT_TRUE(t->loadedFromFile()) << name << ": " << t->file << " is not in " << BuiltAssetDir();
        // Surfaces stay small; the icon atlas is one sheet of many pictures and has its own budget.
        if (t->file.rfind("textures/", 0) != 0) continue;
        EXPECT_GE(std::min(t->pixelWidth(), t->pixelHeight()), 64) << name;
        EXPECT_LE(std::max(t->pixelWidth(), t->pixelHeight()), 256) << name;
    }
    EXPECT_TRUE(errors.empty()) << errors.ToString();
    EXPECT_GE(files, 16) << "the surface textures are File recipes";
}

TEST_F(BakedTexturesTest, SurfaceMaterialsExistAndBumpedOnesCarryAHeight) {
    // The names the maps, the props and the sound of footsteps refer to.
    const char* const names[] = {"PlasterCream",   "TilesGreen",     "LinoFloor",      "CeilingTiles", "WoodTrim",
                                 "CrayonDrawing1", "CrayonDrawing2", "CrayonDrawing3", "ConcreteWall", "ConcreteFloor",
                                 "RustMetal",      "PipeMetal",      "GratingFloor",   "TilesWhite",   "WardFloor",
                                 "WardCeiling",    "Stain"};
    for (const char* name : names) {
        ContentErrors errors;
        AssetRef<Material> m = content().GetAsset<Material>(name, errors);
        ASSERT_TRUE(m) << name << ": " << errors.ToString();
        ASSERT_TRUE(m->mainTexture) << name;
        const Texture& t = *m->mainTexture;
        EXPECT_EQ(t.recipe, Texture::Recipe::File) << name;
        ASSERT_TRUE(t.loadedFromFile()) << name;
        uint8_t lo = 255, hi = 0;
        for (const auto& p : t.pixels()) lo = std::min(lo, p.a), hi = std::max(hi, p.a);
        if (m->bump > 0) {
            EXPECT_GE(hi - lo, 24) << name << " bumps by a flat alpha";
        }
        // A blended decal is see-through where its alpha says so; an opaque surface ignores it.
        if (m->transparent) {
            EXPECT_LT(lo, 16) << name << " covers its whole quad";
        }
        // Walls and floors come in every size: only pictures keep the mesh's coordinates.
        const bool picture = std::string(name).starts_with("CrayonDrawing") || m->transparent;
        EXPECT_EQ(m->worldUv > 0, !picture) << name;
    }
}

TEST_F(BakedTexturesTest, CrayonDrawingsReadLeftToRightOnEverySideOfABox) {
    // Pictures hang as thin boxes. Seen from outside through the left-handed camera, a box face's
    // coordinates run right to left (the Quad turns its own round); the drawings' tiling must
    // turn them back, or every child's drawing hangs mirrored.
    const PrimitiveGeometry box = PrimitiveGeometry::Of(PrimitiveMesh::Box);
    const glm::vec3 up(0, 1, 0);
    for (const char* name : {"CrayonDrawing1", "CrayonDrawing2", "CrayonDrawing3"}) {
        ContentErrors errors;
        AssetRef<Material> m = content().GetAsset<Material>(name, errors);
        ASSERT_TRUE(m) << name << ": " << errors.ToString();
        for (const glm::vec3 outward :
             {glm::vec3(0, 0, -1), glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0)}) {
            const glm::vec3 right = glm::cross(up, -outward);  // screen right for a viewer facing the side
            float leftU = 0, rightU = 0, leftmost = 1e9f, rightmost = -1e9f;
            for (const PrimitiveVertex& v : box.vertices) {
                if (glm::dot(v.normal, outward) < 0.99f) continue;
                const float along = glm::dot(v.position, right);
                const float u = v.uv.x * m->mainTextureScale.x + m->mainTextureOffset.x;
                if (along < leftmost) leftmost = along, leftU = u;
                if (along > rightmost) rightmost = along, rightU = u;
            }
            EXPECT_LT(leftU, rightU) << name << " hangs mirrored on the side facing (" << outward.x << ", " << outward.z
                                     << ")";
        }
    }
}

TEST_F(BakedTexturesTest, TheBakedTexturesStayInsideTheirBudget) {
    uintmax_t bytes = 0;
    for (const auto& e : std::filesystem::directory_iterator(BuiltAssetDir() / "textures"))
        if (e.path().extension() == ".png") bytes += e.file_size();
    EXPECT_GT(bytes, 0u);
    EXPECT_LE(bytes, 1536u * 1024u) << "textures are given 1.5 MB of the download";
}

}  // namespace
