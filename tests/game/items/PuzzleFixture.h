#pragma once
// The HUD scene with chapter 1 in play, a selection component and helpers to build puzzle
// pieces under the live map and tap them through the real dispatch.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/data/ContentLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/core/MapController.h"
#include "game/items/SelectionManager.h"
#include "game/ui/GamePlayUIFixture.h"

namespace puzzles {

class PuzzleTest : public testsupport::HudSceneTest {
protected:
    PuzzleTest() {
        Play(0);
        StepFrames(2);
        sel = Make("Selector")->AddComponent<game::SelectionManager>();
        sel->useButton = Make("UseButton", nullptr, false);
        sel->needles = Make("NeedlesButton", nullptr, false);
        mc = game::MapController::ins.get();
        audio = game::AudioManager::ins.get();
        mc->miniGames.resize(1);
        StepFrames(1);
        audio->played.clear();
        analytics->events.clear();
    }

    /// A tappable piece under the map: tagged, with a tap box and an indicator in slot 1.
    template <class T>
    T* Piece(const std::string& name, game::GameItem kind, int id, game::StatusItem status = game::StatusItem::GAMECONDITION) {
        engine::GameObject* go = Make(name, mc->gameObject());
        go->tag = "Items";
        auto* renderer = go->AddComponent<engine::MeshRenderer>();
        renderer->sharedMaterials = {engine::AssetRef<engine::Material>(std::make_shared<engine::Material>()),
                                     engine::AssetRef<engine::Material>(std::make_shared<engine::Material>())};
        T* piece = go->AddComponent<T>();
        piece->boxCollider = go->AddComponent<engine::BoxCollider>();
        piece->changeColorElevator = renderer;
        piece->textureWhite = white;
        piece->textureGreen = green;
        piece->textureRed = red;
        piece->statusItem = status;
        piece->gameItem = kind;
        piece->id = id;
        return piece;
    }

    /// A copy of content/<piece> named `name` under the live map; the test fails on broken content.
    engine::GameObject* ContentPiece(const std::string& piece, const std::string& name) {
        engine::ContentErrors errors;
        auto tmpl = world->Service<engine::ContentLibrary>().LoadTemplateFromBytes(
            R"({"objects": [{"include": ")" + piece + R"(", "name": ")" + name + R"("}]})", name,
            "tests/" + name + ".json", errors);
        EXPECT_TRUE(tmpl) << errors.ToString();
        if (!tmpl) return nullptr;
        return world->Instantiate(*tmpl, glm::vec3(0), glm::quat(1, 0, 0, 0), mc->gameObject());
    }

    /// Taps the piece as the use button does, without the half-second debounce.
    void Tap(game::Items* item) {
        sel->_selection = item->transform();
        sel->Shoot();
    }

    /// The indicator light's emission colour.
    static engine::Color Light(game::Items* item) {
        return item->changeColorElevator->GetSharedMaterial(1)->GetColor(engine::Material::kEmissionColor);
    }
    static bool BoxOn(game::Items* item) { return item->boxCollider->enabled(); }

    int Count(const std::string& sound) const {
        return static_cast<int>(std::count(audio->played.begin(), audio->played.end(), sound));
    }
    std::string Speech() const { return hud->textConditions->text(); }

    engine::AssetRef<engine::Texture> white{std::make_shared<engine::Texture>()};
    engine::AssetRef<engine::Texture> green{std::make_shared<engine::Texture>()};
    engine::AssetRef<engine::Texture> red{std::make_shared<engine::Texture>()};
    game::SelectionManager* sel = nullptr;
    game::MapController* mc = nullptr;
    game::AudioManager* audio = nullptr;
};

}  // namespace puzzles
