// Chapter 1 played the way a first-time player plays it (content/routes/chapter1-player.json:
// looking around before each tap, stopping now and then, one wrong guess at the desks), on a
// fresh store with the shipped remote interval. It must still win; the figures it prints (game
// time, interstitials) are what docs/routes.md reports. With SHIVERHALL_MEASURE=1 a second test
// plays it over and over for a 10-minute session and prints how many interstitials came.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "GameSceneFixture.h"
#include "game/core/Prefs.h"

namespace {

class Chapter1PlayerRouteTest : public e2e::GameSceneTest {
protected:
    int Interstitials() const { return analytics->Count("INTER_AD_SHOW"); }
};

TEST_F(Chapter1PlayerRouteTest, AFirstTimePlayerWhoLooksAroundAndGuessesWrongOnceStillWins) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    ASSERT_TRUE(StartChapter(1));
    const int before = Interstitials();
    const app::bot::BotResult r = PlayRoute("chapter1-player", 1500);
    ASSERT_TRUE(r.passed()) << r.message;
    EXPECT_EQ(analytics->Count("WIN_LEVEL_001"), 1);
    EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS1_MAP1"), 1) << "the desks were solved after the wrong guess";
    std::printf("[ player ] chapter 1 like a first-time player: %.1f game s, %d interstitials\n", r.seconds,
                Interstitials() - before);
    EXPECT_EQ(Errors(), "");
}

TEST_F(Chapter1PlayerRouteTest, TenMinutesOfChapterOneCountTheirInterstitials) {
    const char* measure = std::getenv("SHIVERHALL_MEASURE");
    if (!measure || std::string(measure) != "1") GTEST_SKIP() << "a measurement: SHIVERHALL_MEASURE=1 runs it";
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    const double session = 600;
    const double start = world->time.realtimeSinceStartup;
    ASSERT_TRUE(StartChapter(1));
    const int before = Interstitials();
    int plays = 0;
    // Route time is simulated real time, which runs under the advertisements too.
    while (world->time.realtimeSinceStartup - start < session) {
        const app::bot::BotResult r = PlayRoute("chapter1-player", session - (world->time.realtimeSinceStartup - start));
        if (!r.passed()) break;
        ++plays;
        if (!PlayRoute("chapter1-home", 120).passed()) break;
        // Each play is a first-time player's: the progress of the last one is forgotten.
        store->DeleteAll();
        game::Prefs::FIRSTGAME = 1;
        game::Prefs::SAVESENDITIVITY = 0.5f;
        if (!StartChapter(1)) break;
    }
    std::printf("[ player ] %.0f s of chapter 1 (%d wins): %d interstitials\n",
                world->time.realtimeSinceStartup - start, plays, Interstitials() - before);
}

}  // namespace
