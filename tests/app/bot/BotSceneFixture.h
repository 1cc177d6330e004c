#pragma once
// A small play scene for the bot: the player test scene (floor, managers, camera, HUD with the
// stick on the left half and the look pad on the right) plus a camera director, a baked map
// with a wall to walk round, a crate to face and tap, a use button wired to the selection and
// a plain button.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/common/bot/Bot.h"
#include "app/common/bot/RouteLoader.h"
#include "engine/nav/NavigationService.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "game/items/Items.h"
#include "game/items/SelectionManager.h"
#include "game/player/PlayerFixture.h"

namespace bottest {

class BotSceneTest : public playertest::PlayerTest {
protected:
    BotSceneTest() {
        game::Prefs::SAVESENDITIVITY = 0.5f;
        gc->inGame = true;
        auto* brain = mainCamera->gameObject()->AddComponent<engine::CameraBrain>();
        brain->defaultBlendTime = 0;
        BuildMap();
        BuildButtons();
        StepFrames(1);
    }

    /// A route from inline JSON; the test fails at once when it does not load.
    app::bot::Route RouteOf(const std::string& json) {
        app::bot::RouteLoadResult r = app::bot::ParseRoute(json, "test");
        EXPECT_TRUE(r.ok()) << r.ErrorText();
        return r.route.value_or(app::bot::Route{});
    }

    /// Plays a route to its end (at most `seconds` of simulated time).
    app::bot::BotResult Play(const std::string& json, double seconds = 60) {
        app::bot::BotOptions options;
        if (getenv("BOT_TEST_LOG")) options.onLog = [](const std::string& l) { std::printf("bot: %s\n", l.c_str()); };
        app::bot::Bot bot(*world, options);
        bot.Start(RouteOf(json));
        return bot.Run(frameTime, seconds);
    }

    engine::GameObject* map = nullptr;
    engine::GameObject* crate = nullptr;
    engine::Button* useButton = nullptr;
    engine::Button* pressMe = nullptr;
    game::SelectionManager* selection = nullptr;
    int presses = 0;

private:
    engine::BoxCollider* Box(const std::string& name, glm::vec3 centre, glm::vec3 size) {
        engine::GameObject* go = Make(name, map);
        go->transform.SetPosition(centre);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->size = size;
        box->navigationStatic = true;
        return box;
    }

    void BuildMap() {
        map = Make("Map");
        Box("Ground", {0, -0.5f, 0}, {24, 1, 24})->gameObject()->layer = engine::LayerMask::NameToLayer("Ground");
        // A wall across the middle, open only beyond x = 4: the way from z < 0 to z > 0 turns a corner.
        Box("Wall", {-4, 1.5f, 0}, {16, 3, 0.4f});
        crate = Make("Crate", map);
        crate->tag = "Items";
        crate->transform.SetPosition({-3, 0.5f, -6});
        crate->AddComponent<engine::BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
        crate->AddComponent<engine::MeshRenderer>();
        auto* item = crate->AddComponent<game::Items>();
        item->statusItem = game::StatusItem::ITEMFUTILE;
        item->id = 9;  // not one of the toys that log an event
        world->Service<engine::NavigationService>().BakeMap(*map);
    }

    engine::Button* MakeButton(const std::string& name, glm::vec2 anchor, glm::vec2 size) {
        engine::GameObject* canvas = world->Find("Canvas");
        engine::GameObject* go = Make(name, canvas);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->sizeDelta = size;
        go->AddComponent<engine::Image>();
        return go->AddComponent<engine::Button>();
    }

    void BuildButtons() {
        engine::GameObject* holder = Make("Selection");
        selection = holder->AddComponent<game::SelectionManager>();
        useButton = MakeButton("Use", {0.8f, 0.3f}, {120, 120});
        engine::MethodBinding shoot;
        shoot.target = selection;
        shoot.method = "Shooting";
        useButton->onClick.push_back(shoot);
        useButton->gameObject()->SetActive(false);
        selection->useButton = useButton->gameObject();
        pressMe = MakeButton("PressMe", {0.3f, 0.85f}, {160, 80});
        pressMe->clicked.AddListener([this] { ++presses; });
    }
};

}  // namespace bottest
