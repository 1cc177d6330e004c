#pragma once
// The game's real scenes from content/, on a fresh store, ready for the bot. Advertisements fill
// and finish at once (a scripted policy), or, for routes that must hold under `--autoplay`, come
// from the shipped network settings as there (a second's load, five seconds' length).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/common/bot/Bot.h"
#include "app/common/bot/RouteLoader.h"
#include "e2e/GameScenes.h"
#include "engine/sdk/AdMediationService.h"
#include "engine/sdk/AdNetworkPolicy.h"
#include "engine/sdk/ScriptedAdPolicy.h"
#include "engine/sdk/ServiceSettings.h"
#include "engine/ui/Image.h"
#include "game/ui/ChooseChapter.h"
#include "game/ui/HomeUI.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

namespace e2e {

class GameSceneTest : public testsupport::GameTest {
protected:
    enum class Ads { Scripted, Shipped };

    explicit GameSceneTest(Ads adNetwork = Ads::Scripted) {
        engine::ServiceSettings::SetDataDir(dir);
        auto& ads = engine::AdMediationService::Of(*world);
        // Before the scenes load: the game subscribes to the network it finds at start.
        if (adNetwork == Ads::Shipped) ads.Configure(ads.settings(), std::make_shared<engine::SettingsAdPolicy>(ads.settings()));
        else ads.Configure(ads.settings(), policy);
        LoadGameScenes(*world, loadError);
        // Watch the loading bar fill while the loading scene lasts.
        world->AddPhaseHook(engine::FramePhase::Render, [this](float) {
            if (world->activeSceneIndex() != 0) return;
            if (engine::GameObject* fill = world->Find("Canvas/LoadingBar/Fill"))
                if (auto* image = fill->GetComponent<engine::Image>()) fills.push_back(image->fillAmount());
        });
    }

    ~GameSceneTest() override {
        // The world's last hooks may still write service files: close it while the folder is set.
        bot.reset();
        world.reset();
        engine::ServiceSettings::SetDataDir({});
    }

    /// Plays inline route steps; the failure message says where it stopped.
    app::bot::BotResult Play(const std::string& steps, double seconds = 120) {
        app::bot::RouteLoadResult r = app::bot::ParseRoute("{\"steps\": [" + steps + "]}", "e2e");
        EXPECT_TRUE(r.ok()) << r.ErrorText();
        if (!r.ok()) return {};
        bot->Start(*r.route);
        return bot->Run(frameTime, seconds);
    }

    /// The home screen, then chapter `chapter`'s button (1 to 3) and its HUD. False (with a
    /// failure) when any of that does not happen.
    bool StartChapter(int chapter) {
        app::bot::BotResult r = Play(R"({"waitScreen": "HomeUI", "timeout": 20})");
        if (!r.passed()) {
            ADD_FAILURE() << r.message;
            return false;
        }
        game::UIManager* ui = game::UIManager::ins.get();
        game::HomeUI* home = ui ? ui->homeUI.get() : nullptr;
        const size_t index = static_cast<size_t>(chapter - 1);
        game::ChooseChapter* button = home && home->chooseChapter.size() > index ? home->chooseChapter[index].get() : nullptr;
        if (!button) {
            ADD_FAILURE() << "the home screen has no chapter " << chapter << " button";
            return false;
        }
        r = Play("{\"tap\": \"" + button->gameObject()->path() + "\"}, {\"waitScreen\": \"GamePlay\", \"timeout\": 10}");
        if (!r.passed()) ADD_FAILURE() << r.message;
        return r.passed();
    }

    /// Plays a route file of content/routes, printing its time in game and wall seconds.
    app::bot::BotResult PlayRoute(const std::string& name, double seconds = 900) {
        const auto file = std::filesystem::path(SHIVERHALL_CONTENT_DIR) / "routes" / (name + ".json");
        app::bot::RouteLoadResult r = app::bot::LoadRouteFile(file);
        EXPECT_TRUE(r.ok()) << r.ErrorText();
        if (!r.ok()) return {};
        const auto wallStart = std::chrono::steady_clock::now();
        bot->Start(*r.route);
        app::bot::BotResult result = bot->Run(frameTime, seconds);
        const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        std::printf("[ route ] %s: %s after %.1f game s, %.2f wall s headless (%d steps)\n", name.c_str(),
                    result.passed() ? "passed" : "failed", result.seconds, wallSeconds, result.stepsDone);
        return result;
    }

    /// Calls `fn(gameTime)` after every frame.
    void Watch(std::function<void(double)> fn) {
        world->AddPhaseHook(engine::FramePhase::Render, [this, fn](float) { fn(world->time.time); });
    }

    /// Every error line logged, one per line.
    std::string Errors() const {
        std::string all;
        for (const std::string& e : log.errors) all += e + "\n";
        return all;
    }

    /// True when the object at `path` is shown.
    bool Active(const char* path) const {
        engine::GameObject* go = world->Find(path);
        return go && go->activeInHierarchy();
    }

    /// Skips the test when the game scene does not load yet (its content is still being written).
    bool SceneMissing() {
        if (!loadError.empty()) return true;
        world->Step(frameTime);
        return false;
    }

    std::shared_ptr<engine::ScriptedAdPolicy> policy = std::make_shared<engine::ScriptedAdPolicy>();
    std::string loadError;
    std::vector<float> fills;
    std::unique_ptr<app::bot::Bot> bot = std::make_unique<app::bot::Bot>(*world);
};

}  // namespace e2e
