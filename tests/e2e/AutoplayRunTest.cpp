// The autoplay runner on the game's real scenes: from the home screen it taps each chapter's
// button, plays the chapter's route and reports one outcome per chapter; a chapter without a
// route file is "no route", a broken file is reported with its errors, and a failure skips the
// chapters after it.
#include <gtest/gtest.h>

#include <fstream>

#include "GameSceneFixture.h"
#include "app/common/bot/AutoplayRun.h"
#include "support/TempDir.h"

namespace {

using namespace app::bot;

class AutoplayRunTest : public e2e::GameSceneTest {
protected:
    void Write(int chapter, const std::string& text) {
        std::ofstream(routes.path() / ("Chapter" + std::to_string(chapter) + ".json")) << text;
    }
    std::vector<ChapterOutcome> PlayAll() {
        AutoplaySettings settings;
        settings.routesDir = routes.path();
        settings.secondsPerChapter = 120;
        std::string homeError;
        auto outcomes = PlayChapters(*world, settings, homeError);
        EXPECT_EQ(homeError, "");
        return outcomes;
    }
    testsupport::TempDir routes;
};

// Into the chapter and straight back home through the pause popup.
const char* kInAndOut = R"({"chapter": 1, "steps": [
    {"waitControls": true}, {"tap": "pause"}, {"waitScreen": "Pause"}, {"tap": "Pause/Home"},
    {"waitScreen": "HomeUI"}]})";

TEST_F(AutoplayRunTest, PlaysEachChapterWithARouteAndReportsTheOthers) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    Write(1, kInAndOut);
    Write(3, R"({"steps": [{"go": [1, 2]}]})");

    std::vector<ChapterOutcome> out = PlayAll();

    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, ChapterOutcome::Kind::Passed) << DescribeOutcome(out[0]);
    EXPECT_EQ(out[0].steps, 8) << "three steps of the runner, five of the route";
    EXPECT_EQ(analytics->Count("PLAY_LEVEL_001"), 1) << "chapter 1 was entered through its button";
    EXPECT_EQ(out[1].kind, ChapterOutcome::Kind::NoRoute);
    EXPECT_EQ(DescribeOutcome(out[1]).rfind("chapter 2: no route (", 0), 0u) << DescribeOutcome(out[1]);
    EXPECT_EQ(out[2].kind, ChapterOutcome::Kind::BadRoute);
    EXPECT_NE(DescribeOutcome(out[2]).find("Chapter3.json: step 0 (go): needs a point"), std::string::npos)
        << DescribeOutcome(out[2]);
}

TEST_F(AutoplayRunTest, AFailedChapterSaysWhereAndSkipsTheRest) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    Write(1, R"({"steps": [{"waitControls": true}, {"waitScreen": "WinUI", "timeout": 1}]})");
    Write(2, kInAndOut);

    std::vector<ChapterOutcome> out = PlayAll();

    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, ChapterOutcome::Kind::Failed);
    const std::string line = DescribeOutcome(out[0]);
    EXPECT_NE(line.find("step 4 (waitScreen \"WinUI\")"), std::string::npos) << line;
    EXPECT_NE(line.find("player at ("), std::string::npos) << line;
    EXPECT_NE(line.find("shown: GamePlay"), std::string::npos) << line;
    EXPECT_EQ(out[1].kind, ChapterOutcome::Kind::Skipped);
    EXPECT_EQ(DescribeOutcome(out[1]), "chapter 2: skipped (chapter 1 failed)");
}

}  // namespace
