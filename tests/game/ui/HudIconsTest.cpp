// The icon atlas as the build drew it and the shipped content that cuts sprites from it: every
// sprite on the atlas names a cell of the maker's table at the same place, the texture has the
// atlas's size, and the cell holds a picture; the HUD's toy row and the toys in chapter 1 each
// show five different looks, in toy-record order.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/BuiltAssets.h"
#include "engine/data/ContentLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Template.h"
#include "game/items/Items.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

constexpr const char* kAtlas = "IconAtlasTexture";

class HudIconsTest : public testsupport::WorldTest {
protected:
    ContentLibrary& library() { return world->Service<ContentLibrary>(); }
    /// The maker's table (built/icons/Icons.json), or null when the build wrote none.
    static nlohmann::json Table() {
        std::string why;
        std::ifstream in(BuiltAssetPath("icons/Icons.json", why));
        if (!in) return nullptr;
        return nlohmann::json::parse(in);
    }
    /// Every shipped sprite cut from the atlas, by name.
    std::map<std::string, AssetRef<Sprite>> AtlasSprites() {
        ContentErrors errors;
        std::map<std::string, AssetRef<Sprite>> out;
        for (const auto& [kind, name] : library().AssetRecipes(errors)) {
            if (kind != Sprite::Kind) continue;
            AssetRef<Sprite> s = library().GetAsset<Sprite>(name, errors);
            if (s && s->texture && s->texture->name == kAtlas) out[name] = s;
        }
        EXPECT_TRUE(errors.empty()) << errors.ToString();
        return out;
    }
    GameObject* Chapter1() {
        ContentErrors errors;
        auto tmpl = library().GetTemplate("maps/Chapter1", errors);
        EXPECT_TRUE(tmpl && errors.empty()) << errors.ToString();
        return tmpl ? world->Instantiate(*tmpl) : nullptr;
    }
};

// The atlas's alpha over one sprite's rect: how many pixels are not clear.
int Covered(const Texture& t, const glm::vec4& r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.w); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.z); ++x) n += t.GetPixel(x, y).a > 32;
    return n;
}

}  // namespace

TEST_F(HudIconsTest, EverySpriteOnTheAtlasIsACellTheBuildDrew) {
    const nlohmann::json table = Table();
    ASSERT_TRUE(table.is_object()) << "the build wrote no icons/Icons.json in " << BuiltAssetDir();
    const auto sprites = AtlasSprites();
    // The counters, the toy row and the buttons all come from the atlas.
    for (const char* name : {"HudKeyCard", "HudToy0", "HudToy4", "HudNone", "IconPause", "IconSettings"})
        EXPECT_TRUE(sprites.count(name)) << name << " is not cut from the atlas";

    for (const auto& [name, sprite] : sprites) {
        SCOPED_TRACE(name);
        const Texture& atlas = *sprite->texture;
        ASSERT_TRUE(atlas.loadedFromFile()) << "the atlas PNG did not load";
        EXPECT_EQ(atlas.width, table["width"].get<int>());
        EXPECT_EQ(atlas.height, table["height"].get<int>());
        EXPECT_EQ(atlas.pixelWidth(), atlas.width);
        EXPECT_EQ(atlas.pixelHeight(), atlas.height);
        ASSERT_TRUE(table["rects"].contains(name)) << "the atlas has no cell for it";
        const auto cell = table["rects"][name].get<std::vector<float>>();
        EXPECT_EQ(sprite->rect, glm::vec4(cell[0], cell[1], cell[2], cell[3]));
        // A cell the maker left blank is the "nothing held" picture only; a rect off its cell
        // (rows counted from the wrong end) would land on blank cells or between pictures.
        if (name != "HudNone") {
            EXPECT_GT(Covered(atlas, sprite->textureRect()), cell[2] * cell[3] / 10);
        }
    }
}

TEST_F(HudIconsTest, TheToyRowAndTheChapterToysShowFiveDifferentLooksInRecordOrder) {
    GameObject* map = Chapter1();
    ASSERT_NE(map, nullptr);
    std::set<std::set<std::string>> looks;
    for (int id = 0; id < 5; ++id) {
        SCOPED_TRACE(id);
        GameObject* toy = map->FindChild("Toy" + std::to_string(id));
        if (!toy) toy = map->FindChild("Cabinet/Toy" + std::to_string(id));
        ASSERT_NE(toy, nullptr);
        EXPECT_EQ(toy->GetComponent<game::Items>()->id, id);
        std::set<std::string> look;  // the toy's parts as mesh and material
        for (auto* part : toy->GetComponentsInChildren<MeshRenderer>(true))
            look.insert(std::to_string(static_cast<int>(part->mesh)) + ":" + part->GetSharedMaterial(0)->name);
        EXPECT_GE(look.size(), 3u) << "a toy is built of parts of more than one kind";
        looks.insert(look);
    }
    EXPECT_EQ(looks.size(), 5u) << "two toy kinds look alike";

    // The HUD's row names one picture per kind, each a different cell.
    std::ifstream in(std::filesystem::path(SHIVERHALL_CONTENT_DIR) / "pieces" / "GameplayScreen.json");
    const nlohmann::json screen = nlohmann::json::parse(in);
    std::vector<std::string> row;
    for (const auto& c : screen["objects"][0]["components"])
        if (c["type"] == "GamePlayUI") row = c["imgItemFutile"].get<std::vector<std::string>>();
    ASSERT_EQ(row.size(), 5u);
    ContentErrors errors;
    std::set<std::vector<float>> cells;
    for (int id = 0; id < 5; ++id) {
        EXPECT_EQ(row[static_cast<size_t>(id)], "HudToy" + std::to_string(id));
        AssetRef<Sprite> s = library().GetAsset<Sprite>(row[static_cast<size_t>(id)], errors);
        ASSERT_TRUE(s) << errors.ToString();
        const glm::vec4 r = s->textureRect();
        cells.insert({r.x, r.y});
    }
    EXPECT_EQ(cells.size(), 5u) << "two toy kinds share a HUD picture";
}
