/*
 * Builds a playable scene in the fixture's constructor and links its parts by hand, so a test body
 * starts with a game already under way. The managers come first, then the screens are hung on the
 * UI and popup managers, and the map and player on the game controller. Tests add their own
 * monsters, step time, and read the outcome from active flags, the controller's flags and the
 * recorded sounds. BakeFloor is not part of that set-up: a test whose monsters walk by navigation
 * calls it itself.
 */
#pragma once
// A small playfield for the monster and item tests: the managers, the lose and win screens, the
// item-reward popup, a map with its controller, a player, a baked floor, and the content
// pieces loaded from content/pieces/.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/ContentLibrary.h"
#include "engine/nav/NavigationService.h"
#include "engine/scene/World.h"
#include "engine/ui/OnScreenStick.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameController.h"
#include "game/core/GameManager.h"
#include "game/core/MapController.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/ItemRewardsPopup.h"
#include "game/ui/LoseUI.h"
#include "game/ui/PopupManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinFullChapterUI.h"
#include "game/ui/WinUI.h"
#include "support/GameFixture.h"

namespace playfield {

class PlayfieldTest : public testsupport::GameTest {
protected:
    PlayfieldTest() {
        // Activation is held back until the managers exist and gm->map has its three entries.
        world->SuspendActivation();
        engine::GameObject* managers = Make("Managers");
        gm = managers->AddComponent<game::GameManager>();
        gm->map.resize(3);
        gc = managers->AddComponent<game::GameController>();
        audio = Make("Audio")->AddComponent<game::AudioManager>();
        ui = Make("UI")->AddComponent<game::UIManager>();
        popups = Make("Popups")->AddComponent<game::PopupManager>();
        world->ResumeActivation();

        // The HUD stays hidden: only its stick is read here.
        hud = Screen<game::GamePlayUI>("GamePlay", false);
        // The stick gets an object of its own, apart from the HUD's, so hiding the HUD does not
        // switch it off.
        stick = Make("Joystick")->AddComponent<engine::OnScreenStick>();
        hud->floatingJoystick = stick;
        ui->gamePlay = hud;
        ui->loseUI = Screen<game::LoseUI>("Lose", false);
        ui->winUI = Screen<game::WinUI>("Win", false);
        ui->winFullChapterUI = Screen<game::WinFullChapterUI>("WinFull", false);
        rewards = Screen<game::ItemRewardsPopup>("Rewards", true);
        popups->itemRewardsPopup = rewards;

        mapObject = Make("Map");
        map = mapObject->AddComponent<game::MapController>();
        gc->mapController = map;
        // Listed in setActiveTrueObj so that a test can check, after a loss, that this object went
        // off along with the map.
        hidden = Make("Shown", mapObject);
        map->setActiveTrueObj.push_back(hidden);

        player = Make("Player");
        player->tag = "Player";
        pm = player->AddComponent<game::PlayerMovement>();
        gc->playerMovement = pm;
        gc->inGame = true;
        // z = 100 lies beyond the floor of BakeFloor, which ends at z = 40.
        PlacePlayer({0, 0, 100});
        StepFrames(1);
    }

    template <class T>
    T* Screen(const char* name, bool active) {
        // Activation waits until both lists hold their seven entries (red 0 to 0.6, x 0 to 60); T
        // must have both members.
        world->SuspendActivation();
        engine::GameObject* go = Make(name, nullptr, active);
        T* s = go->AddComponent<T>();
        for (int i = 0; i < 7; ++i) {
            s->colors.push_back(engine::Color(0.1f * i, 0, 0, 1));
            s->rotationLight.push_back(glm::vec3(10.0f * i, 0, 0));
        }
        world->ResumeActivation();
        return s;
    }

    /// A copy of content/<piece> named `name` under parent; the test fails on broken content.
    engine::GameObject* Piece(const std::string& piece, const std::string& name, engine::GameObject* parent,
                              const glm::vec3& at = glm::vec3(0)) {
        engine::ContentErrors errors;
        // Both strings go into the JSON unescaped, so neither may hold a quote or a backslash.
        auto tmpl = world->Service<engine::ContentLibrary>().LoadTemplateFromBytes(
            R"({"objects": [{"include": ")" + piece + R"(", "name": ")" + name + R"("}]})", name,
            "tests/" + name + ".json", errors);
        // ASSERT needs a void function, so this is an EXPECT and callers have to handle the null
        // returned below.
        EXPECT_TRUE(tmpl) << errors.ToString();
        if (!tmpl) return nullptr;
        return world->Instantiate(*tmpl, at, glm::quat(1, 0, 0, 0), parent);
    }

    /// A walkable 80 x 80 floor centred on the origin, top at y = 0.
    void BakeFloor() {
        engine::NavBuildInput in;
        // Centre y -0.25 with height 0.5 puts the top at 0; 80 units reach from -40 to 40 on x and
        // z.
        in.AddBox({0, -0.25f, 0}, {80, 0.5f, 80});
        const auto& r = world->Service<engine::NavigationService>().Bake(in, {}, "test floor");
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(r.mesh) << r.error;
    }

    engine::GameObject* Point(const std::string& name, const glm::vec3& p) {
        engine::GameObject* go = Make(name, mapObject);
        go->transform.SetPosition(p);
        return go;
    }

    void PlacePlayer(const glm::vec3& p) { player->transform.SetPosition(p); }

    /// The named sounds asked for so far, keeping only those in `only` (all when empty).
    std::vector<std::string> Sounds(const std::vector<std::string>& only = {}) const {
        // Order and repeats are kept, so the size of the result is a play count.
        std::vector<std::string> out;
        for (const auto& s : audio->played)
            if (only.empty() || std::find(only.begin(), only.end(), s) != only.end()) out.push_back(s);
        return out;
    }

    game::GameManager* gm = nullptr;
    game::GameController* gc = nullptr;
    game::AudioManager* audio = nullptr;
    game::UIManager* ui = nullptr;
    game::PopupManager* popups = nullptr;
    game::GamePlayUI* hud = nullptr;
    engine::OnScreenStick* stick = nullptr;
    game::ItemRewardsPopup* rewards = nullptr;
    engine::GameObject* mapObject = nullptr;
    game::MapController* map = nullptr;
    engine::GameObject* hidden = nullptr;
    engine::GameObject* player = nullptr;
    game::PlayerMovement* pm = nullptr;
};

}  // namespace playfield
