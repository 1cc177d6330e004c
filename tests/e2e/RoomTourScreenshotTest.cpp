// A picture of every room the winning route walks through, for judging the chapters' surfaces by
// eye: each is taken once the player has stood in the room's floor plan for a moment, looking the
// way the route goes. Runs only when SHIVERHALL_SCREENSHOTS names a folder and a display is there
// (for example under xvfb-run); otherwise it is skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/Prefs.h"
#include "game/player/PlayerMovement.h"
#include "support/ScreenshotSceneFixture.h"

namespace {

struct Room {
    const char* name;
    float x0, x1, z0, z1;  // the floor plan, in the chapter map's metres
};

// Rooms by their floors in the chapter maps' Geometry (chapter 3's wing is the monsters', which
// the route keeps out of).
const std::vector<Room> kRooms[3] = {
    {{"reception", -13, -1, -5, 5},
     {"corridor", -27, -15, -1.8f, 1.8f},
     {"classroom", -43, -29, -6, 6},
     {"gate-room", -59, -45, -6, 6},
     {"playroom", -67, -61, -6.5f, -2.5f},
     {"hall-corridor", -83, -69, -1.8f, 1.8f},
     {"key-corridor", -103, -85, -1.8f, 1.8f},
     {"lift-hall", -119, -105, -6, 6}},
    {{"start", 1, 9, -4, 4},
     {"dark-rooms", 11, 27, -4, 4},
     {"wire-room", 29, 41, -9, 4},
     {"below", 43, 59, -4, 4},
     {"chase-corridor", 61, 99, -1.8f, 1.8f},
     {"landing", 101, 111, -4, 4},
     {"snail-hall", 113, 135, -2.8f, 2.8f}},
    {{"start", 1, 11, -7, 7},
     {"birds", 13, 35, -7, 7},
     {"code-room", 37, 47, -7, 7},
     {"rocket-room", 49, 59, -7, 7},
     {"ward", 61, 83, -7, 7}},
};

class RoomTour : public testsupport::ScreenshotSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoomTour, EveryRoomOnTheWinningRoute) {
    const int chapter = GetParam();
    const std::string label = "chapter" + std::to_string(chapter);
    if (const std::string why = OpenScreenshots(label); !why.empty()) GTEST_SKIP() << why;

    game::Prefs::LEVEL = chapter - 1;
    ASSERT_TRUE(StartChapter(chapter));
    std::vector<Shot> shots;
    for (const Room& room : kRooms[chapter - 1]) {
        shots.push_back({(out / (label + "-room-" + room.name + ".png")).string(),
                         [this, room] {
                             auto* p = world->FindObjectOfType<game::PlayerMovement>();
                             if (!p) return false;
                             const glm::vec3 at = p->transform()->position();
                             return at.x > room.x0 && at.x < room.x1 && at.z > room.z0 && at.z < room.z1 && at.y > -1;
                         },
                         0.8});
    }
    PlayRouteTakingShots(label, std::move(shots));
}

INSTANTIATE_TEST_SUITE_P(Chapters, RoomTour, ::testing::Values(1, 2, 3));

}  // namespace
