// Chapters 2 and 3 played the way a first-time player plays them (content/routes/chapter<n>-player.json:
// looking around before each tap in the quiet rooms, stopping in the doorways it opens, one wrong
// guess at the chapter's puzzle), on a store with the chapters before won. Each must still win and
// solve its puzzle after the wrong guess; the game time printed is the player-like figure beside
// the winning route's (chapter 1's is Chapter1PlayerRouteTest).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "GameSceneFixture.h"
#include "game/core/Prefs.h"

namespace {

struct PlayerLike {
    int chapter;
    const char* route;
    const char* win;     // the analytics event of the chapter's win
    const char* solved;  // the puzzle the wrong guess was made at, solved after all
};

void PrintTo(const PlayerLike& p, std::ostream* os) { *os << p.route; }

class PlayerLikeRoutesTest : public e2e::GameSceneTest, public ::testing::WithParamInterface<PlayerLike> {};

TEST_P(PlayerLikeRoutesTest, AFirstTimePlayerWhoLooksAroundAndGuessesWrongOnceStillWins) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    const PlayerLike& p = GetParam();
    game::Prefs::LEVEL = p.chapter - 1;
    ASSERT_TRUE(StartChapter(p.chapter));
    const app::bot::BotResult r = PlayRoute(p.route, 1500);
    ASSERT_TRUE(r.passed()) << r.message;
    EXPECT_EQ(analytics->Count(p.win), 1);
    EXPECT_EQ(analytics->Count(p.solved), 1) << "the puzzle was solved after the wrong guess";
    std::printf("[ player ] chapter %d like a first-time player: %.1f game s\n", p.chapter, r.seconds);
    EXPECT_EQ(Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Chapters, PlayerLikeRoutesTest,
                         ::testing::Values(PlayerLike{2, "chapter2-player", "WIN_LEVEL_002", "COMPLETED_MISSIONS1_MAP2"},
                                           PlayerLike{3, "chapter3-player", "WIN_LEVEL_003", "COMPLETED_MISSIONS2_MAP3"}),
                         [](const auto& info) { return "Chapter" + std::to_string(info.param.chapter); });

}  // namespace
