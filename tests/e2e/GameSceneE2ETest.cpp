// The game's real scenes played by the bot through the real input path: a fresh store, the
// loading bar, the home screen, the settings popup's switches, chapter 1's button, the HUD with
// its level events, pause and resume, and back home.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "GameSceneFixture.h"
#include "app/common/bot/Steering.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/core/Prefs.h"
#include "game/player/SetCamControl.h"

namespace {

class GameSceneE2E : public e2e::GameSceneTest {
protected:
    /// Walks to a reachable point two metres away, then looks a quarter turn to the right.
    void WalkAndTurn() {
        engine::NavMesh* mesh = bot->view().navMesh();
        auto feet = bot->view().playerFeet();
        ASSERT_TRUE(feet);
        // A point two metres away that can be walked to: on the mesh when the map has one, else
        // along a direction with nothing in the way at knee height (the bot then walks straight).
        std::optional<glm::vec3> goal;
        for (glm::vec3 off : {glm::vec3(0, 0, 2), glm::vec3(2, 0, 0), glm::vec3(0, 0, -2), glm::vec3(-2, 0, 0)}) {
            if (mesh) {
                std::vector<glm::vec3> corners;
                engine::NavPoint p = mesh->FindNearest(*feet + off, mesh->searchExtents());
                if (p && mesh->CalculatePath(*feet, p.position, corners) == engine::NavPathStatus::Complete &&
                    glm::length(glm::vec2(p.position.x - feet->x, p.position.z - feet->z)) > 1.5f) {
                    goal = p.position;
                    break;
                }
            } else if (!engine::Physics::Raycast(*feet + glm::vec3(0, 0.5f, 0), glm::normalize(off), 3.0f)) {
                goal = *feet + off;
                break;
            }
        }
        ASSERT_TRUE(goal) << "no walkable point two metres from the spawn";
        char route[256];
        std::snprintf(route, sizeof route, R"({"go": [%.3f, %.3f, %.3f], "within": 0.4, "timeout": 15})", goal->x,
                      goal->y, goal->z);
        app::bot::BotResult r = Play(route);
        ASSERT_TRUE(r.passed()) << r.message;
        const float yaw = bot->view().look()->tempCamTarget.y;
        const glm::vec3 eye = bot->view().camera()->transform()->position();
        const float a = (yaw + 90) * 3.14159265f / 180;
        std::snprintf(route, sizeof route, R"({"face": [%.3f, %.3f, %.3f], "timeout": 5})", eye.x + 5 * std::sin(a),
                      eye.y, eye.z + 5 * std::cos(a));
        r = Play(route);
        ASSERT_TRUE(r.passed()) << r.message;
        EXPECT_NEAR(app::bot::WrapDegrees(bot->view().look()->tempCamTarget.y - yaw), 90.0f, 2.0f);
    }
};

TEST_F(GameSceneE2E, FromAFreshStoreThroughHomeSettingsChapterOnePauseAndBackHome) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;

    // Loading bar, then the home screen of the game scene.
    app::bot::BotResult r = Play(R"({"waitScreen": "HomeUI", "timeout": 20})");
    ASSERT_TRUE(r.passed()) << r.message;
    EXPECT_EQ(world->activeSceneIndex(), 1);
    ASSERT_FALSE(fills.empty());
    EXPECT_TRUE(std::any_of(fills.begin(), fills.end(), [](float f) { return f > 0.2f && f < 0.9f; }))
        << "the bar fills gradually";
    EXPECT_FLOAT_EQ(game::Prefs::SAVESENDITIVITY.get(), 0.5f) << "the first-run settings ran";

    // The settings popup: both switches off and on again, then closed.
    r = Play(R"({"tap": "Home/Settings"}, {"waitScreen": "Settings"},
               {"tap": "Settings/Panel/Music"}, {"tap": "Settings/Panel/Sound"}, {"waitSeconds": 0.2})");
    ASSERT_TRUE(r.passed()) << r.message;
    EXPECT_FLOAT_EQ(game::Prefs::SAVEVOLUMEMUSIC.get(), 1.0f) << "music muted";
    EXPECT_FLOAT_EQ(game::Prefs::SAVEVOLUMESOUND.get(), 1.0f) << "sound muted";
    r = Play(R"({"tap": "Settings/Panel/Music"}, {"tap": "Settings/Panel/Sound"}, {"waitSeconds": 0.2},
               {"tap": "Settings/Panel/Close"}, {"waitInactive": "Settings"})");
    ASSERT_TRUE(r.passed()) << r.message;
    EXPECT_FLOAT_EQ(game::Prefs::SAVEVOLUMEMUSIC.get(), 0.0f);
    EXPECT_FLOAT_EQ(game::Prefs::SAVEVOLUMESOUND.get(), 0.0f);

    // Chapter 1: the HUD shows and its activation logs the level events.
    r = Play(R"({"tap": "Home/Chapters/Chapter1"}, {"waitScreen": "GamePlay"}, {"waitControls": true})");
    ASSERT_TRUE(r.passed()) << r.message;
    std::string names;
    for (const std::string& n : analytics->Names()) names += n + " ";
    EXPECT_EQ(analytics->Count("PLAY_LEVEL_001"), 1) << "logged: " << names;
    EXPECT_EQ(analytics->Count("START_LEVEL_001"), 1);
    EXPECT_FALSE(bot->view().ScreenShown("HomeUI"));

    // The HUD's stick walks the player a few steps over the map's mesh; the look pad turns it.
    WalkAndTurn();

    // Pause stops the game clock; resume gives it back.
    r = Play(R"({"tap": "pause"}, {"waitScreen": "Pause"}, {"waitSeconds": 0.5})");
    ASSERT_TRUE(r.passed()) << r.message;
    EXPECT_EQ(world->time.timeScale, 0.0f);
    const double pausedAt = world->time.time;
    r = Play(R"({"waitSeconds": 0.5}, {"tap": "Pause/Resume"}, {"waitInactive": "Pause"}, {"waitSeconds": 0.5})");
    ASSERT_TRUE(r.passed()) << r.message;
    EXPECT_GT(world->time.timeScale, 0.0f);
    EXPECT_GT(world->time.time, pausedAt + 0.2) << "the clock runs again";

    // Pause, then home: the chapter ends and the home screen is back.
    r = Play(R"({"tap": "pause"}, {"waitScreen": "Pause"}, {"tap": "Pause/Home"}, {"waitScreen": "HomeUI"})");
    ASSERT_TRUE(r.passed()) << r.message;
    EXPECT_FALSE(bot->view().ScreenShown("GamePlay"));
    EXPECT_EQ(bot->view().player(), nullptr) << "leaving the HUD destroyed the player";
    EXPECT_TRUE(log.errors.empty()) << "contained errors:\n" << Errors();
}

}  // namespace
