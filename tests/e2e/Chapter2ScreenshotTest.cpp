// Pictures of chapter 2 taken while the bot plays its winning route, through the GL renderer in a
// hidden window: the first room's monitor, the double door shut and parted, the button chain with the dark rooms lit, the
// solved wire board, the chase corridor's lamps, the look-at-snail camera, the paper ending's reveal
// and the win screen whose doubled toys the route takes. Runs only when SHIVERHALL_SCREENSHOTS names
// a folder and a display is there (for example under xvfb-run); otherwise it is skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/TextMesh.h"
#include "game/core/Prefs.h"
#include "support/ScreenshotSceneFixture.h"

namespace {

using Chapter2Screenshots = testsupport::ScreenshotSceneTest;

TEST_F(Chapter2Screenshots, KeyMomentsOfTheWinningRoute) {
    if (const std::string why = OpenScreenshots("chapter2"); !why.empty()) GTEST_SKIP() << why;

    game::Prefs::LEVEL = 1;
    ASSERT_TRUE(StartChapter(2));

    std::vector<Shot> shots;
    const auto near = [this](float x, float z, float within) {
        const std::optional<glm::vec3> feet = bot->view().playerFeet();
        return feet && std::hypot(feet->x - x, feet->z - z) < within;
    };
    shots.push_back({(out / "chapter2-boiler-monitor.png").string(), [this] { return bot->view().controlsFree(); }, 0.5});
    shots.push_back({(out / "chapter2-double-door.png").string(), [this, near] {
                         engine::GameObject* button = world->Find("Chapter2/BoilerDoor/Button");
                         return near(8.6f, -1.6f, 0.9f) && button && bot->view().CentreTarget() == button;
                     }, 0.0});
    shots.push_back({(out / "chapter2-double-door-open.png").string(), [this] {
                         engine::GameObject* leaf = world->Find("Chapter2/BoilerDoor/LeafLeft");
                         return leaf && leaf->transform.position().z > 3.0f;
                     }, 0.3});
    shots.push_back({(out / "chapter2-dark-rooms-lit.png").string(),
                     [this] { return Active("Chapter2/DarkRooms/CargoLift"); }, 0.0});
    shots.push_back({(out / "chapter2-wire-board-pass.png").string(), [this] {
                         engine::GameObject* text = world->Find("Chapter2/WireRoom/Board/Text");
                         auto* mesh = text ? text->GetComponent<engine::TextMesh>() : nullptr;
                         return mesh && mesh->text == "PASS";
                     }, 0.2});
    shots.push_back({(out / "chapter2-chase-lamps.png").string(), [near] { return near(80.0f, 0.0f, 1.0f); }, 0.0});
    shots.push_back({(out / "chapter2-snail-look.png").string(),
                     [this] { return Active("Chapter2/SnailHall/Corridor/LookCam"); }, 0.5});
    shots.back().frames = 63;  // the corridor's look-back over most of the map: timed
    shots.push_back({(out / "chapter2-paper-reveal.png").string(),
                     [this] { return Active("Chapter2/PaperRoom/Ending/View1"); }, 2.5});
    shots.push_back({(out / "chapter2-win-double.png").string(), [this] { return bot->view().ScreenShown("WinUI"); }, 0.5});
    PlayRouteTakingShots("chapter2", std::move(shots));
}

}  // namespace
