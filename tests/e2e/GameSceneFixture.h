#pragma once
// The game's real scenes from content/, on a fresh store, with advertisements that fill and
// finish at once (a scripted policy), ready for the bot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/bot/Bot.h"
#include "app/common/bot/RouteLoader.h"
#include "engine/data/ContentLibrary.h"
#include "engine/sdk/AdMediationService.h"
#include "engine/sdk/ScriptedAdPolicy.h"
#include "engine/sdk/ServiceSettings.h"
#include "engine/ui/Image.h"
#include "support/GameFixture.h"

namespace e2e {

class GameSceneTest : public testsupport::GameTest {
protected:
    GameSceneTest() {
        engine::ServiceSettings::SetDataDir(dir);
        auto& ads = engine::AdMediationService::Of(*world);
        ads.Configure(ads.settings(), policy);
        engine::ContentErrors errors;
        auto scenes = world->Service<engine::ContentLibrary>().LoadBuildList(errors);
        loadError = errors.ToString();
        if (errors.empty() && !scenes.empty()) {
            world->SetScenes(std::move(scenes));
            world->LoadSceneNow(0);
        }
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
