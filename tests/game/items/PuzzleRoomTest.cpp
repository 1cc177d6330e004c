// The small components of the puzzle rooms, and what the content checker asks of the puzzles.
#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/MapController.h"
#include "game/items/ChangeColorMap2.h"
#include "game/items/ChangeTextMap2.h"
#include "game/items/LEDNode.h"
#include "support/MapChecks.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace game;

namespace {

class PuzzleRoomTest : public testsupport::WorldTest {
protected:
    // The map exists before a test body runs. No test hands it to a puzzle piece, so a piece that
    // reports to the map has to find it by itself.
    PuzzleRoomTest() {
        map = Make("Map")->AddComponent<MapController>();
    }
    MapController* map = nullptr;
};

// The tile compares its own id with the id of the text it is linked to and writes the result to
// the map at each stay call from the player: 2 against 2 gives true, 2 against 3 gives false.
TEST_F(PuzzleRoomTest, FloorTileTellsTheMapWhetherThePlayerStandsOnTheMatchingNumber) {
    auto* text = Make("Text")->AddComponent<ChangeTextMap2>();
    text->id = 2;
    auto* tile = Make("Tile")->AddComponent<ChangeColorMap2>();
    tile->changeTextMap2 = text;
    tile->id = 2;
    GameObject* player = Make("Player");
    player->tag = "Player";
    auto* feet = player->AddComponent<BoxCollider>();
    auto* crate = Make("Crate")->AddComponent<BoxCollider>();

    tile->OnTriggerStay(*feet);
    EXPECT_TRUE(map->miniGameTrue);
    // With the ids now different, a crate that counted would turn the flag false, so the flag
    // staying true shows that the call was ignored.
    text->id = 3;
    tile->OnTriggerStay(*crate);  // only the player counts
    EXPECT_TRUE(map->miniGameTrue);
    tile->OnTriggerStay(*feet);
    EXPECT_FALSE(map->miniGameTrue);
}

TEST_F(PuzzleRoomTest, LedNodeTakesItsLightAndRendererAndTurnsTheEmissionWhite) {
    // Activation waits until the light, the renderer and its material are in place, so the node
    // finds all of them when it wakes.
    world->SuspendActivation();
    GameObject* go = Make("Led");
    auto* light = go->AddComponent<Light>();
    auto* renderer = go->AddComponent<MeshRenderer>();
    auto mat = AssetRef<Material>(std::make_shared<Material>());
    mat->SetColor(Material::kEmissionColor, Color::red());
    renderer->sharedMaterials = {mat};
    auto* node = go->AddComponent<LEDNode>();
    world->ResumeActivation();

    EXPECT_EQ(node->pointLight(), light);
    EXPECT_EQ(node->rend(), renderer);
    // Slot 0 reads white while the material put there stays red, so the renderer now holds a
    // separate material and other users of the asset keep their colour.
    EXPECT_EQ(renderer->GetSharedMaterial(0)->GetColor(Material::kEmissionColor), Color::white());
    EXPECT_EQ(mat->GetColor(Material::kEmissionColor), Color::red());  // the shared asset is untouched
    StepFrames(3);
    EXPECT_EQ(node->lightState, LEDNode::LightState::IDLE);
    EXPECT_FALSE(node->nextStart());

    // A bare node has nothing to take and does nothing.
    auto* bare = Make("Bare")->AddComponent<LEDNode>();
    EXPECT_EQ(bare->pointLight(), nullptr);
    EXPECT_EQ(bare->rend(), nullptr);
}

// Each object in the map lacks one thing its puzzle needs. The two identical keys must give two
// lines, and the code has three digits where four are needed.
TEST_F(PuzzleRoomTest, ContentCheckFindsPuzzlePiecesMissingWhatTheyRequire) {
    auto source = testsupport::MapCheckSource();
    source->Put("templates/maps/Bad.json", R"({"objects": [{"name": "Map",
      "components": [{"type": "MapController", "miniGames": [{"numberCode": [0, 0, 0]}]}],
      "children": [
        {"name": "Terminal", "components": [{"type": "MiniGameChangeColor", "gameItem": "MINIGAME1MAP2"}]},
        {"name": "Key", "components": [{"type": "MiniGameChangeColor", "gameItem": "MINIGAME1MAP3"}]},
        {"name": "Key2", "components": [{"type": "MiniGameChangeColor", "gameItem": "MINIGAME1MAP3"}]},
        {"name": "Bottle", "components": [{"type": "BottleBlood", "colorBottleBlood": [[1, 0, 0, 1]]}]}]}]})");
    std::vector<std::string> lines = testsupport::RunMapChecks(*world, source, {"puzzle pieces", "blood bottle"});
    const std::string at = "templates/maps/Bad.json: /objects/0/";
    // Sorting makes the comparison independent of the order in which the checks report. The
    // "children" paths come before "components" because h sorts before o.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         at + "children/0/components/0: a wire-board terminal needs its wire in setAciveObj",
                         at + "children/1/components/0: a code-lock key needs the display in textMeshCode",
                         at + "children/2/components/0: a code-lock key needs the display in textMeshCode",
                         at + "children/3/components/0: colorBottleBlood needs two colours (the glow flickers "
                              "between them)",
                         at + "components/0: a map with a code lock needs four entries in miniGames[0].numberCode"}));
}

}  // namespace
