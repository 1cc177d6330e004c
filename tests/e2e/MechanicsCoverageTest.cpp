// Every mechanic a chapter's map uses is met in play: the chapter's shipped routes (its winning
// route and the ones that lose and revive) are played one after the other, and each component
// kind, tap dispatch row and bound method of the map (and of the player) must be reached by one.
// A miss is listed by name, with how near the player came to a kind that stands in the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameSceneFixture.h"
#include "e2e/MechanicsCoverage.h"
#include "game/core/Prefs.h"

namespace {

struct RoutePlay {
    const char* route;
    bool fromHome;  // entered through the home screen's chapter button; else it goes on from the last
};

struct ChapterRoutes {
    int chapter;
    int levelBefore;  // the chapters already won
    std::vector<RoutePlay> routes;
    // Kinds the map holds where no player can walk, each with why; a known fault, listed so it
    // stays in sight rather than hidden by a looser rule.
    std::vector<std::pair<std::string, std::string>> outOfReach = {};
};

void PrintTo(const ChapterRoutes& c, std::ostream* os) { *os << "chapter " << c.chapter; }

const ChapterRoutes kChapters[] = {
    // The revive route plays the whole chapter again on a store that has won it once.
    {1, 0, {{"chapter1-offer", true}, {"chapter1-revive", true}}},
    {2, 1, {{"chapter2-trap", true}, {"chapter2", true}},
     {{"SwitchMoveCorridor1", "the tunnel stands outside every room, and its second place is in mid-air"},
      {"SwitchMoveCorridor2", "the same tunnel"}}},
    {3, 2, {{"chapter3-caught", true}}},
};

class MechanicsCoverageTest : public e2e::GameSceneTest, public ::testing::WithParamInterface<ChapterRoutes> {
protected:
    // Back to the home screen from wherever a route ended, as a player would.
    bool BackHome() {
        const app::bot::GameView& view = bot->view();
        std::string steps;
        if (view.ScreenShown("HomeUI")) return true;
        if (view.ScreenShown("WinFullChapterUI")) steps = R"({"tap": "WinFullChapter/Home"}, )";
        else {
            if (view.ScreenShown("WinUI")) steps = R"({"tap": "Win/NoThanks"}, {"waitScreen": "GamePlay"}, )";
            steps += R"({"waitControls": true}, {"tap": "pause"}, {"waitScreen": "Pause"}, {"tap": "Pause/Home"}, )";
        }
        app::bot::BotResult r = Play(steps + R"({"waitScreen": "HomeUI", "timeout": 30})");
        EXPECT_TRUE(r.passed()) << r.message;
        return r.passed();
    }
};

TEST_P(MechanicsCoverageTest, EveryKindRowAndBindingOfTheMapIsReachedByAShippedRoute) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    const ChapterRoutes& c = GetParam();
    game::Prefs::LEVEL = c.levelBefore;
    e2e::MechanicsRecorder recorder(*world);
    ASSERT_TRUE(Play(R"({"waitScreen": "HomeUI", "timeout": 60})").passed());
    const e2e::MechanicsList used = e2e::ShippedMechanics(c.chapter);
    ASSERT_GT(used.kinds.size(), 10u) << "chapter " << c.chapter << "'s map was not found";

    for (const RoutePlay& play : c.routes) {
        if (play.fromHome) {
            ASSERT_TRUE(BackHome());
            ASSERT_TRUE(StartChapter(c.chapter));
        }
        app::bot::BotResult r = PlayRoute(play.route);
        ASSERT_TRUE(r.passed()) << play.route << ": " << r.message;
    }

    std::string missed;
    for (const std::string& m : e2e::Unreached(used, recorder)) {
        const auto known = std::find_if(c.outOfReach.begin(), c.outOfReach.end(),
                                        [&](const auto& k) { return m.rfind("kind " + k.first, 0) == 0; });
        if (known != c.outOfReach.end()) std::printf("out of reach in chapter %d: %s: %s\n", c.chapter, m.c_str(), known->second.c_str());
        else missed += "\n  " + m;
    }
    EXPECT_EQ(missed, "") << "chapter " << c.chapter << " uses, but no route reaches:" << missed;
}

INSTANTIATE_TEST_SUITE_P(Chapters, MechanicsCoverageTest, ::testing::ValuesIn(kChapters),
                         [](const auto& info) { return "Chapter" + std::to_string(info.param.chapter); });

// The mechanics the game has built that no chapter uses yet, by the names the content would use
// for them. Printed, not failed, so what is left stays visible.
const std::vector<std::string> kWantedMechanics = {
    "piece DoubleDoor", "piece ScrollingScreen", "kind Turn_Move", "value animatorDoor set", "method MoveDoorADS",
    "method SetActiveObj", "row PICK/TOYS", "row RELEASE/NEEDLES", "row SETACTIVE/ButtonKeyDoor",
    "row SETACTIVE/ButtonActiveButton2Map2", "row SHOWCONDITION", "value haveKey=true", "value adsObjToys set",
    "kind BoxCloseDoor", "kind BoxRotAndMoveDoor", "kind Batteries", "kind RemoteControl", "kind Switch", "kind Egg",
    "kind ItemFutileFullMap", "kind Teeth", "kind BowTie", "kind Block", "kind FeedBird", "value changColorObj set",
    "value changeColorObjs set", "kind LEDNode", "kind LineManager", "value monsterName=CHASE", "value monsterType=GRISK",
    "value movePlayer=true", "kind MoveEnemy", "method HideObj", "kind BoxEndGame", "kind BoxSpeedPlayer",
    "value nameSound=WINSCREEN", "kind CircularFillBar", "kind Sides", "kind BoxCheckRewards", "method SetTutorialsEgg",
    "method HideTutorials", "method SetTutorialsAds"};

// Whether a chapter map includes content/pieces/<piece> (read from the map files).
bool ChapterIncludes(const std::string& piece) {
    for (int n = 1; n <= 3; ++n) {
        std::ifstream in(std::string(SHIVERHALL_CONTENT_DIR) + "/templates/maps/Chapter" + std::to_string(n) + ".json");
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find("\"include\": \"pieces/" + piece + "\"") != std::string::npos) return true;
    }
    return false;
}

class MechanicsInChaptersTest : public e2e::GameSceneTest {};

TEST_F(MechanicsInChaptersTest, ListsTheBuiltMechanicsThatNoChapterUsesYet) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    ASSERT_TRUE(Play(R"({"waitScreen": "HomeUI", "timeout": 60})").passed());
    e2e::MechanicsList used;
    for (int chapter = 1; chapter <= 3; ++chapter) {
        e2e::MechanicsList one = e2e::ShippedMechanics(chapter);
        used.kinds.merge(one.kinds);
        used.rows.merge(one.rows);
        used.methods.merge(one.methods);
        used.values.merge(one.values);
    }
    ASSERT_TRUE(used.kinds.contains("MapController")) << "the chapter maps were not found";
    std::vector<std::string> wanted = kWantedMechanics;
    std::erase_if(wanted, [](const std::string& w) { return w.rfind("piece ", 0) == 0 && ChapterIncludes(w.substr(6)); });
    const std::vector<std::string> absent = e2e::NotInAnyChapter(used, wanted);
    for (const std::string& w : absent) std::printf("not in any chapter: %s\n", w.c_str());
    std::printf("[ mechanics ] %zu of %zu built mechanics in a chapter\n", kWantedMechanics.size() - absent.size(),
                kWantedMechanics.size());
}

}  // namespace
