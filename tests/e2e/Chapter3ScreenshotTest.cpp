// Pictures of chapter 3 taken while the bot plays its winning route, through the GL renderer in
// a hidden window: the camera tour over the bird pens, the full nest before the open gate, the
// code lock with the batteries and switch left beside it, the rocket crate with the remote control
// on the floor, the rocket leaving the cannon and the full blood bottle's view over the ward.
// Runs only when SHIVERHALL_SCREENSHOTS names a folder and a display is there (for example
// under xvfb-run); otherwise it is skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/Prefs.h"
#include "support/ScreenshotSceneFixture.h"

namespace {

using Chapter3Screenshots = testsupport::ScreenshotSceneTest;

TEST_F(Chapter3Screenshots, KeyMomentsOfTheWinningRoute) {
    if (const std::string why = OpenScreenshots("chapter3"); !why.empty()) GTEST_SKIP() << why;

    game::Prefs::LEVEL = 2;
    ASSERT_TRUE(StartChapter(3));

    std::vector<Shot> shots;
    shots.push_back({(out / "chapter3-bird-tour.png").string(), [this] { return Active("Chapter3/Birds/Tour/Cam3"); }, 3.0});
    shots.push_back({(out / "chapter3-nest-gate-open.png").string(), [this] { return Active("Chapter3/Lamps/GateOpen"); }, 2.8});
    shots.push_back({(out / "chapter3-batteries-by-the-lock.png").string(), [this] {
                         engine::GameObject* key = world->Find("Chapter3/CodeRoom/CodeLock/Key9");
                         return key && bot->view().CentreTarget() == key;
                     }, 0.0});
    shots.push_back({(out / "chapter3-remote-in-the-rocket-room.png").string(), [this] {
                         engine::GameObject* rocket = world->Find("Chapter3/RocketRoom/RocketCrate/Rocket");
                         return rocket && bot->view().CentreTarget() == rocket;
                     }, 0.0});
    shots.push_back({(out / "chapter3-cannon-fires.png").string(),
                     [this] { return Active("Chapter3/RocketRoom/Cannon/Shot/Bullet"); }, 0.5});
    shots.push_back({(out / "chapter3-blood-bottle-full.png").string(),
                     [this] { return Active("Chapter3/Ward/BloodBottle/View2"); }, 1.2});
    PlayRouteTakingShots("chapter3", std::move(shots));
}

}  // namespace
