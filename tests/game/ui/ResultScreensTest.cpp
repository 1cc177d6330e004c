// The win, full-chapter win and lose screens, and the win screen's multiplier bar.
#include <limits>

#include "game/core/PreConsts.h"
#include "game/core/ProgressRules.h"
#include "game/services/ManagerAds.h"
#include "game/ui/AnimRewards.h"
#include "game/ui/ScreensFixture.h"

using namespace engine;
using namespace game;
using namespace testsupport;

using ResultScreensTest = ScreensTest;

// Event names count levels from 1 with three digits, so numLevel 0 logs 001 and numLevel 2 logs
// 003.
TEST_F(ResultScreensTest, EachResultScreenLogsItsLevelEventAndPlaysItsSound) {
    struct Case {
        MenuUI menu;
        UIControl* screen;
        int numLevel;
        const char* event;
        const char* sound;
    };
    const Case cases[] = {
        {MenuUI::WinUI, win, 0, "WIN_LEVEL_001", "WinScreen"},
        {MenuUI::WinFullChapterUI, winFull, 2, "WIN_LEVEL_003", "WinScreen"},
        {MenuUI::LoseUI, lose, 1, "LOSE_LEVEL_002", "LoseScreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // The level has to be set before the screen is shown, because the event is logged on
        // activation.
        gc->numLevel = c.numLevel;
        ui->ShowUI(c.menu);
        // ASSERT stops the test here, since calling back() on an empty list would be undefined.
        ASSERT_FALSE(analytics->events.empty());
        EXPECT_EQ(analytics->events.back().name, c.event);
        ASSERT_FALSE(AudioManager::ins->played.empty());
        EXPECT_EQ(AudioManager::ins->played.back(), c.sound);
        EXPECT_EQ(c.screen->canvas->renderMode, Canvas::RenderMode::ScreenSpaceCamera);
        ui->ShowUI(c.menu);  // already shown: no second event
        // The event list keeps growing across the rows, so the count is taken per name. Each row
        // has a name of its own, which makes 1 the right total.
        EXPECT_EQ(analytics->Count(c.event), 1);
    }
}

TEST_F(ResultScreensTest, DoubledRewardDoublesTheToysAndContinuesWithTheLevel) {
    struct Case {
        int stored;
        std::vector<int> kinds;
        int storedAfter;
        std::vector<int> kindsAfter;
    };
    // The smallest int whose double no longer fits: 1073741824 * 2 is one more than the largest
    // int, 2147483647. The result must stop at that largest value instead of wrapping to a
    // negative number.
    const int big = std::numeric_limits<int>::max() / 2 + 1;
    const Case cases[] = {
        {5, {1, 0, 3}, 10, {2, 0, 6}},
        {0, {0, 0, 0}, 0, {0, 0, 0}},                            // no toys: nothing changes, play goes on
        {big, {big, 1, 0}, std::numeric_limits<int>::max(), {std::numeric_limits<int>::max(), 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Prefs::LEVEL = 1;
        gm->dataItemFutile.clear();
        // The controller's list of toy kinds gets the same length as the stored counts, so that
        // each count has a matching kind.
        gc->itemFutiles.resize(c.kinds.size());
        for (int n : c.kinds) {
            auto toys = std::make_shared<SaveItemFutile>();
            toys->number = n;
            gm->dataItemFutile.emplace_back(toys);
        }
        // The stored total is set apart from the counts per kind. In the first row the kinds add
        // up to 4 while the total is 5, and 10 is expected, so the total is doubled itself and not
        // summed again from the kinds.
        Prefs::SAVE_TOYS = c.stored;
        ui->ShowUI(MenuUI::WinUI);
        // Called directly, so the doubling is tested here without an ad. The next test goes
        // through the button and the video.
        win->DoubleRewards();
        EXPECT_EQ(Prefs::SAVE_TOYS, c.storedAfter);
        for (size_t i = 0; i < c.kinds.size(); ++i) EXPECT_EQ(gm->dataItemFutile[i]->number, c.kindsAfter[i]) << i;
        EXPECT_TRUE(Visible().empty());
        EXPECT_EQ(gc->numLevel, 1);
        EXPECT_TRUE(gc->inGame);
        StepFrames(1);
    }
}

TEST_F(ResultScreensTest, AWatchedVideoDoublesTheToysAndARefusedOneLeavesTheScreen) {
    Prefs::LEVEL = 1;
    Prefs::SAVE_TOYS = 3;
    LoadAds();
    ui->ShowUI(MenuUI::WinUI);
    Press("Win/Double");
    ASSERT_TRUE(Network().showing());
    // The ad closes without giving its reward, so the win screen must stay and the toys must not
    // change.
    Network().PressClose();  // closed before its reward
    WatchToTheEnd();
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Win"}));
    EXPECT_EQ(Prefs::SAVE_TOYS, 3);

    // A new video is loaded for the second try, because the first one has been shown.
    LoadAds();
    Press("Win/Double");
    WatchToTheEnd();
    EXPECT_EQ(Prefs::SAVE_TOYS, 6);
    EXPECT_TRUE(Visible().empty());
    EXPECT_EQ(gc->numLevel, 1);
}

TEST_F(ResultScreensTest, AVideoThatEndsAfterTheScreenWasLeftGrantsNothing) {
    gc->PlayChapter(1);
    GameObject* map = gc->mapController->gameObject();
    world->Destroy(Player());  // the lose step
    map->SetActive(false);
    LoadAds();
    ui->ShowUI(MenuUI::LoseUI);
    Press("Lose/Revive");
    ASSERT_TRUE(Network().showing());
    // The lose screen is left while its video is still on, so the reward arrives for a screen that
    // is no longer shown. Acting on it would bring back a player and switch on the map behind the
    // home screen, which the last two checks rule out.
    ui->ShowUI(MenuUI::HomeUI);  // something else moved on while the video played
    WatchToTheEnd();
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Home"}));
    EXPECT_EQ(Player(), nullptr);
    EXPECT_FALSE(map->activeSelf());
}

TEST_F(ResultScreensTest, NoVideoLeavesEachScreenAsItWasAndItsOtherButtonStillWorks) {
    ManagerAds::ins = nullptr;  // no ad manager: no video to watch
    Prefs::SAVE_TOYS = 4;
    gc->PlayChapter(0);
    ui->ShowUI(MenuUI::WinUI);
    Press("Win/Double");
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Win"}));
    EXPECT_EQ(Prefs::SAVE_TOYS, 4);
    // Only the video offer depends on ads; the plain way on from the win screen starts a chapter
    // without one.
    Press("Win/NoThanks");
    EXPECT_TRUE(Visible().empty());

    ui->ShowUI(MenuUI::LoseUI);
    Press("Lose/Revive");
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Lose"}));
    Press("Lose/NoThanks");
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Home"}));
}

TEST_F(ResultScreensTest, WinningAReplayedChapterContinuesWithTheHighestReached) {
    Prefs::LEVEL = 2;
    gc->PlayChapter(0);
    // The finished map is removed by hand, as no real chapter end runs in this test. The frame
    // below completes the removal before the next chapter builds its own map.
    world->Destroy(gc->mapController->gameObject());
    ui->ShowUI(MenuUI::WinUI);
    ChapterEndStoreUpdate(gc->numLevel, gm->mapCount(), ChapterEndKind::VolumeOrPaper);
    StepFrames(1);
    Press("Win/NoThanks");
    // The next chapter comes from LEVEL (2) and not from the chapter just played plus one, which
    // would be 1.
    EXPECT_EQ(gc->numLevel, 2);
    EXPECT_EQ(gc->mapController->gameObject()->name, "Map2");
}

TEST_F(ResultScreensTest, FullChapterWinLeadsHome) {
    ui->ShowUI(MenuUI::WinFullChapterUI);
    EXPECT_EQ(Visible(), (std::vector<std::string>{"WinFullChapter"}));
    Press("WinFullChapter/Home");
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Home"}));
}

TEST_F(ResultScreensTest, RefusingTheReviveDestroysTheHiddenMapAndTheNextStartBuildsANewOne) {
    gc->PlayChapter(1);
    GameObject* map = gc->mapController->gameObject();
    ui->ShowUI(MenuUI::LoseUI);  // the lose step
    gc->inGame = false;
    // Losing hides the map but keeps it, because a revive continues in it. Once the revive is
    // refused nothing needs it any more, so going home must destroy it.
    map->SetActive(false);
    Press("Lose/NoThanks");
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Home"}));
    StepFrames(1);
    EXPECT_FALSE(gc->mapController);
    EXPECT_EQ(world->Find("Map1"), nullptr);
    Press("Home/Play");
    ASSERT_TRUE(gc->mapController);
    // Checks the whole parent chain, so the new map must really be visible and not merely switched
    // on below a hidden parent.
    EXPECT_TRUE(gc->mapController->gameObject()->activeInHierarchy());
}

TEST_F(ResultScreensTest, AWatchedReviveReturnsToPlayInTheSameMap) {
    gc->PlayChapter(1);
    GameObject* map = gc->mapController->gameObject();
    world->Destroy(Player());
    ui->ShowUI(MenuUI::LoseUI);
    map->SetActive(false);
    // The destroyed player is gone after this frame, so a player found after the revive must be a
    // new one.
    StepFrames(1);
    lose->RevivePlayer();
    EXPECT_TRUE(Visible().empty());
    // Compares the object itself, not its name, because a rebuilt Map1 would have the same name
    // but would have lost the chapter's progress.
    EXPECT_EQ(gc->mapController->gameObject(), map);
    EXPECT_TRUE(map->activeSelf());
    EXPECT_NE(Player(), nullptr);
    EXPECT_TRUE(gc->inGame);
}

// --- the multiplier bar ---

TEST_F(ResultScreensTest, PointerValuesSetTheMultiplierAndHighlightOneSegment) {
    ui->ShowUI(MenuUI::WinUI);
    AnimRewards* bar = win->animRewards.get();
    ASSERT_NE(bar, nullptr);
    bar->animator->SetEnabled(false);  // driven by hand here
    struct Case {
        float value;
        int received;
        int segment;  // -1: the highlight is left as it was
    };
    // The sign tells apart the two sides of the bar: -2 to -5 light segments 0 to 3, and 4, 3 and
    // 2 light segments 4 to 6 on the way down. The peak exists only as -5, so a plain 5 counts as
    // unknown, as do 0 and 2.5. Unknown values pay 2 and do not move the highlight.
    const Case cases[] = {{-2, 2, 0}, {-3, 3, 1}, {-4, 4, 2}, {-5, 5, 3}, {4, 4, 4},
                          {3, 3, 5},  {2, 2, 6},  {5, 2, -1}, {0, 2, -1}, {2.5f, 2, -1}};
    int lastSegment = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        bar->Rewards(c.value);
        EXPECT_FLOAT_EQ(bar->rewardLimit, c.value);
        EXPECT_EQ(bar->rewardReceived, c.received);
        // Remembers the last lit segment for the rows that leave the highlight alone. The first
        // row has a segment, so a valid one is known before it is needed.
        if (c.segment >= 0) lastSegment = c.segment;
        for (int k = 0; k < AnimRewards::kSegments; ++k)
            EXPECT_EQ(win->rewardsPre[static_cast<size_t>(k)]->activeSelf(), k == lastSegment) << k;
    }
}

TEST_F(ResultScreensTest, StoppingThePointerFreezesItAndKeepsAPositiveMultiplier) {
    ui->ShowUI(MenuUI::WinUI);
    AnimRewards* bar = win->animRewards.get();
    struct Case {
        int before, after;
    };
    // The sign is dropped for the bar's own negative values, as -2 and -5 show. The neighbours
    // just outside that range, -1 and -6, come back unchanged.
    for (Case c : {Case{-2, 2}, Case{-5, 5}, Case{3, 3}, Case{-6, -6}, Case{-1, -1}}) {
        // ChooseRewards() switches the animator off, so it is switched on again for each row. No
        // frame runs in between, so the animation cannot overwrite the value set by hand.
        bar->animator->SetEnabled(true);
        bar->rewardReceived = c.before;
        bar->ChooseRewards();
        EXPECT_EQ(bar->rewardReceived, c.after) << c.before;
        EXPECT_FALSE(bar->animator->enabled());
    }
}

TEST_F(ResultScreensTest, ThePointerSwingsAcrossEverySegmentAndBackUntilStopped) {
    ui->ShowUI(MenuUI::WinUI);
    AnimRewards* bar = win->animRewards.get();
    ASSERT_TRUE(bar->animator->enabled());
    Transform& pointer = Obj("Win/Bar/Pointer")->transform;
    std::vector<int> visited;
    // Gives the index of the first lit segment, or -1 while none is lit.
    auto highlighted = [&] {
        for (int k = 0; k < AnimRewards::kSegments; ++k)
            if (win->rewardsPre[static_cast<size_t>(k)]->activeSelf()) return k;
        return -1;
    };
    float minX = 1e9f, maxX = -1e9f;
    // Long enough for one full swing there and back, as the expected list from 0 up to 6 and down
    // to 0 shows.
    double end = world->time.time + 2.75;
    while (world->time.time < end) {
        StepFrames(1);
        int k = highlighted();
        // A segment stays lit for several frames, so it is noted only when it differs from the
        // last one. Segment 6, where the pointer turns, therefore appears once.
        if (k >= 0 && (visited.empty() || visited.back() != k)) visited.push_back(k);
        minX = std::min(minX, pointer.localPosition().x);
        maxX = std::max(maxX, pointer.localPosition().x);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_LT(minX, -300.0f);
    EXPECT_GT(maxX, 300.0f);

    Press("Win/Stop");
    float frozenAt = pointer.localPosition().x;
    int multiplier = bar->rewardReceived;
    StepSeconds(1);
    // Exact equality is intended: a stopped pointer keeps the very same position, so no tolerance
    // is needed.
    EXPECT_EQ(pointer.localPosition().x, frozenAt);
    EXPECT_EQ(bar->rewardReceived, multiplier);
    // The lowest multiplier on the bar is 2, and stopping removes the sign, so a smaller number
    // would mean that a raw negative value got through.
    EXPECT_GE(multiplier, 2);
}
