/*
 * Pins the stored keys, event names and progress rules that saved games and analytics depend on.
 * The vocabulary test compares plain strings and needs no game world, while the progress tests run
 * on the game fixture, with its store, analytics recorder and log. They call the rule functions
 * and then read back both the preferences and the recorded events. State in the store carries over
 * from one call to the next within a test, so the order of calls matters, and a test that needs a
 * fresh start empties the store itself.
 */
#include <gtest/gtest.h>

#include "engine/sdk/Analytics.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/PreConsts.h"
#include "game/core/Prefs.h"
#include "game/core/ProgressRules.h"
#include "support/GameFixture.h"

using namespace game;

// A changed key would orphan the value saved under the old one, and a changed event name would
// split its statistics. Hence the texts are written out here, odd spellings such as "MoveEvelator"
// included.
TEST(PrefsVocabularyTest, KeysAndEventNamesAreExactlyTheGamesOwn) {
    const std::pair<const char*, const char*> keys[] = {
        {Prefs::LEVEL.key(), "Level"}, {Prefs::LEVEL_START.key(), "Level_Start"}, {Prefs::LEVEL_END.key(), "Level_End"},
        {Prefs::SAVE_TOYS.key(), "Save_Toys"}, {Prefs::SAVE_REMOTECONTROL.key(), "Save_RemoteControl"},
        {Prefs::SAVE_HANDCONTROL.key(), "Save_HandControl"}, {Prefs::TUTORIAL.key(), "Tutorial"},
        {Prefs::TUTORIALSLIDE.key(), "Tutorial_Slide"}, {Prefs::SAVEVOLUMESOUND.key(), "Save_VolumeSound"},
        {Prefs::SAVEVOLUMEMUSIC.key(), "Save_VolumeMusic"}, {Prefs::SAVESENDITIVITY.key(), "Save_Sensitivity"},
        {Prefs::FIRSTGAME.key(), "First_Game"},
        {PreConsts::LEVEL, "Level"}, {PreConsts::TUTORIAL_SLIDE, "Tutorial_Slide"}, {PreConsts::FIRST_GAME, "First_Game"},
        {PreConsts::SAVE_SENSITIVITY, "Save_Sensitivity"},
        // once-only flags: key text is the event name; the arrows keep their prefix
        {Prefs::FB_PICKUP_TOY1_MAP1.key(), "PickUp_TOY1_Map1"}, {Prefs::FB_PICKUP_TOY5_MAP1.key(), "PickUp_TOY5_Map1"},
        {Prefs::FB_CLICK_ARROW1_MAP1.key(), "FB_CLICK_ARROW1_MAP1"}, {Prefs::FB_CLICK_ARROW3_MAP1.key(), "FB_CLICK_ARROW3_MAP1"},
        {Prefs::FB_LOSE_THUDRA_MAP1.key(), "LOSE_THUDRA_MAP1"}, {Prefs::FB_TAKE_BLOOD_MAP3.key(), "TAKE_BLOOD_MONSTERS_MAP3"},
        {PreConsts::FB_TAKE_BLOOD_MONSTERS_MAP3, "TAKE_BLOOD_MONSTERS_MAP3"},
        {Prefs::FB_CLICK_BUTTON_OPEN_LIGHT2_MAP2.key(), "CLICK_BUTTON_OPEN_LIGHT2_MAP2"},
        {Prefs::FB_FIRECRACKERS_MAP3.key(), "FIRECRACKERS_MAP3"},
        {PreConsts::FB_PLAY_LEVEL, "PLAY_LEVEL_"}, {PreConsts::FB_INTER_AD_SHOW, "INTER_AD_SHOW"},
        {PreConsts::AUDIO_MOVEELEVATOR, "MoveEvelator"}, {PreConsts::AUDIO_CORECTPASSWORDCODE, "CorrectPasswordCode"},
        {PreConsts::AUDIO_CollectKey, "CollectKey"}, {PreConsts::TAG_GLASSES, "Glasses"},
        {PreConsts::ANIM_CHANGEANIMRUN, "ChangeAnimRun"},
        // thought lines are keys of the text table, named like their constants
        {PreConsts::SPEECH_HuhWhatsthissound, "SPEECH_HuhWhatsthissound"},
        {PreConsts::SPEECH_1236babybirdAndIcanonlybring1birdatatimeGreat,
         "SPEECH_1236babybirdAndIcanonlybring1birdatatimeGreat"},
    };
    // EXPECT_STREQ compares the characters; comparing the `const char*` values would only compare
    // addresses.
    for (auto [actual, expected] : keys) EXPECT_STREQ(actual, expected);
    // The chapter number is padded to three digits: 1 becomes "001".
    EXPECT_EQ(LevelEvent(PreConsts::FB_WIN_LEVEL, 1), "WIN_LEVEL_001");
    EXPECT_EQ(LevelEvent(PreConsts::FB_START_LEVEL, 3), "START_LEVEL_003");
}

using ProgressRulesTest = testsupport::GameTest;

TEST_F(ProgressRulesTest, FreshInstallationReadsZeroEverywhere) {
    EXPECT_EQ(Prefs::LEVEL, 0);
    EXPECT_EQ(Prefs::SAVE_TOYS, 0);
    EXPECT_EQ(Prefs::SAVESENDITIVITY, 0.0f);
    EXPECT_EQ(Prefs::FB_CLICK_HAND_MAP1, 0);
}

// The once-only mark lives in the store, not in memory: reopening the store keeps the count at 1,
// and emptying it lets the event go out a second time.
TEST_F(ProgressRulesTest, OnceOnlyEventSurvivesRestartAndIsLoggedAgainOnlyWhenTheStoreIsLost) {
    LogOnceEvent(Prefs::FB_CLICK_HAND_MAP1);
    LogOnceEvent(Prefs::FB_CLICK_HAND_MAP1);
    EXPECT_EQ(analytics->Count("CLICK_HAND_MAP1"), 1);
    EXPECT_TRUE(log.Contains("CLICK_HAND_MAP1"));
    ReopenStore();  // a restart of the application
    LogOnceEvent(Prefs::FB_CLICK_HAND_MAP1);
    EXPECT_EQ(analytics->Count("CLICK_HAND_MAP1"), 1);
    store->DeleteAll();  // the store was lost
    LogOnceEvent(Prefs::FB_CLICK_HAND_MAP1);
    EXPECT_EQ(analytics->Count("CLICK_HAND_MAP1"), 2);
}

TEST_F(ProgressRulesTest, ChapterStartEventsCountUpToThreeInOrder) {
    // Chapters are zero-based here and one-based in the events: the three 0 entries give
    // PLAY_LEVEL_001 three times, the two 2 entries give PLAY_LEVEL_003 twice. Repeats add no
    // further START_ event.
    const std::vector<int> plays = {0, 0, 1, 0, 1, 2, 2, 1};
    for (int numLevel : plays) LogChapterStartEvents(numLevel);
    std::vector<std::string> starts;
    // `rfind` with position 0 can match only at the beginning, so this is a prefix test.
    for (const auto& n : analytics->Names())
        if (n.rfind("START_", 0) == 0) starts.push_back(n);
    EXPECT_EQ(starts, (std::vector<std::string>{"START_LEVEL_001", "START_LEVEL_002", "START_LEVEL_003"}));
    EXPECT_EQ(analytics->Count("PLAY_LEVEL_001"), 3);
    EXPECT_EQ(analytics->Count("PLAY_LEVEL_003"), 2);
    EXPECT_EQ(Prefs::LEVEL_START, 3);
}

TEST_F(ProgressRulesTest, ChapterEndStoreUpdate) {
    struct Case {
        const char* name;
        int level, numLevel;
        ChapterEndKind kind;
        int expectLevel, expectLevelEnd;
    };
    // LEVEL rises only when the chapter played equals it and is not the last: 1 and 1 give 2,
    // while 2 and 2 keep 2 and set LEVEL_END to 1 for the lift or 2 for the other ending.
    const Case cases[] = {
        {"first clear raises the level", 0, 0, ChapterEndKind::Lift, 1, 0},
        {"replaying an earlier chapter changes nothing", 1, 0, ChapterEndKind::Lift, 1, 0},
        {"second chapter", 1, 1, ChapterEndKind::VolumeOrPaper, 2, 0},
        {"last chapter by the lift", 2, 2, ChapterEndKind::Lift, 2, 1},
        {"last chapter by a volume", 2, 2, ChapterEndKind::VolumeOrPaper, 2, 2},
        {"last chapter from selection below the level", 1, 2, ChapterEndKind::Lift, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears LEVEL_END from the case before, so an expected 0 means that this call wrote
        // nothing.
        store->DeleteAll();
        Prefs::LEVEL = c.level;
        // With 3 chapters, `numLevel` 2 is the last one.
        ChapterEndStoreUpdate(c.numLevel, 3, c.kind);
        EXPECT_EQ(Prefs::LEVEL, c.expectLevel);
        EXPECT_EQ(Prefs::LEVEL_END, c.expectLevelEnd);
    }
}
