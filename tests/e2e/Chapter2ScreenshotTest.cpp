// Four pictures of chapter 2 taken while the bot plays its winning route, through the GL
// renderer in a hidden window: the button chain with the dark rooms lit, the solved wire board, the
// look-at-snail camera and the paper ending's reveal. Runs only when SHIVERHALL_SCREENSHOTS names
// a folder and a display is there (for example under xvfb-run); otherwise it is skipped.
#include <gtest/gtest.h>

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
    shots.push_back({(out / "chapter2-dark-rooms-lit.png").string(),
                     [this] { return Active("Chapter2/DarkRooms/CargoLift"); }, 0.0});
    shots.push_back({(out / "chapter2-wire-board-pass.png").string(), [this] {
                         engine::GameObject* text = world->Find("Chapter2/WireRoom/Board/Text");
                         auto* mesh = text ? text->GetComponent<engine::TextMesh>() : nullptr;
                         return mesh && mesh->text == "PASS";
                     }, 0.2});
    shots.push_back({(out / "chapter2-snail-look.png").string(),
                     [this] { return Active("Chapter2/SnailHall/Corridor/LookCam"); }, 0.5});
    shots.back().frames = 63;  // the corridor's look-back over most of the map: timed
    shots.push_back({(out / "chapter2-paper-reveal.png").string(),
                     [this] { return Active("Chapter2/PaperRoom/Ending/View1"); }, 2.5});
    PlayRouteTakingShots("chapter2", std::move(shots));
}

}  // namespace
