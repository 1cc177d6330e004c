/*
 * Drives the chapter controller through a small built scene and checks what starting, replaying,
 * losing and reviving leave in the controller, the map, the player and the stored preferences.
 * Chapters count from 0, and starting one replaces the current map, resets its counters and sets
 * goals, camera and tools; a revive either reuses the hidden map or builds the chapter anew. The
 * tests share the fixture's world, so object destruction and timers show only after frames are
 * stepped. The later tests cover the reward timers, toy counting, the developer keys and the
 * settings written on a first run.
 */
#include "support/CoreSceneFixture.h"

#include "game/core/PreConsts.h"
#include "game/core/ProgressRules.h"
#include "game/core/Prefs.h"
#include "game/ui/ItemRewardsPopup.h"
#include "game/ui/PopupManager.h"

using namespace engine;
using namespace game;
using namespace testsupport;

using GameControllerTest = CoreSceneTest;

TEST_F(GameControllerTest, PlayGameStartsTheStoredChapterWithItsGoalsAndCamera) {
    Prefs::LEVEL = 1;
    // The 7 and the 2 are leftovers from a pretended earlier play; both must read 0 after the
    // start, while the goals in quantityToReach are filled in.
    gc->theNumberOfItems[1].number = 7;
    gc->numberKeys[2].number = 2;
    gc->PlayGame();
    EXPECT_TRUE(gc->inGame);
    EXPECT_FALSE(gc->loseGame);
    EXPECT_EQ(gc->numLevel, 1);
    ASSERT_TRUE(gc->mapController);
    EXPECT_EQ(gc->mapController->gameObject()->name, "Map1");
    EXPECT_EQ(MapController::ins.get(), gc->mapController.get());
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->transform.position(), glm::vec3(1, 0, 2));
    EXPECT_EQ(gc->playerMovement->speed, 10.0f);
    EXPECT_EQ(gc->theNumberOfItems[1].quantityToReach, 4);
    EXPECT_EQ(gc->theNumberOfItems[3].quantityToReach, 11);
    EXPECT_EQ(gc->theNumberOfItems[1].number, 0);
    EXPECT_EQ(gc->numberKeys[2].number, 0);
    EXPECT_EQ(gc->playerMovement->setCamControl->tempCamTarget, glm::vec3(0, -90, 0));
    EXPECT_FLOAT_EQ(brain->defaultBlendTime, 0.5f);
    // The requested interval depends on the chapter: 61 for index 1 here, 62 for index 2 in the
    // map 3 revive test.
    EXPECT_FLOAT_EQ(ads->requestedInterval, 61.0f);
    EXPECT_FALSE(birds->activeSelf());
    EXPECT_FALSE(remote->activeSelf());
}

// Picking a chapter sets numLevel but must not write the stored level, which stays at its fresh
// value of 0 even though index 2 is being played.
TEST_F(GameControllerTest, ChapterSelectionPlaysThatChapterAndLeavesTheLevel) {
    gc->PlayChapter(2);
    EXPECT_EQ(gc->numLevel, 2);
    EXPECT_EQ(Prefs::LEVEL, 0);
    EXPECT_EQ(gc->theNumberOfItems[2].quantityToReach, 5);
    EXPECT_EQ(gc->playerMovement->setCamControl->tempCamTarget, glm::vec3(0, 90, 0));
    EXPECT_TRUE(hand->activeSelf());  // map 3 hands the mechanical hand over
    EXPECT_FALSE(remote->activeSelf());
}

// Only a stored remote value of 1 puts the remote in view. With 2 and a stored hand tool, the
// remote stays hidden and the hand is shown instead.
TEST_F(GameControllerTest, StoredToolsAreCarriedFromTheFirstFrame) {
    struct Case {
        int remote, handTool;
        bool remoteShown, handShown;
    };
    const Case cases[] = {{0, 0, false, false}, {1, 0, true, false}, {2, 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.remote << "/" << c.handTool);
        // Both tools are switched off so that one shown by the previous row cannot satisfy this
        // one.
        remote->SetActive(false);
        hand->SetActive(false);
        Prefs::SAVE_REMOTECONTROL = c.remote;
        Prefs::SAVE_HANDCONTROL = c.handTool;
        gc->PlayChapter(0);
        EXPECT_EQ(remote->activeSelf(), c.remoteShown);
        EXPECT_EQ(hand->activeSelf(), c.handShown);
        // The frame is stepped after the checks, so what they read is the state PlayChapter itself
        // left, with no update in between.
        StepFrames(1);
    }
}

// An index outside the chapters is clamped to the nearest end without logging an error: with three
// chapters, 7 plays index 2 and -3 plays index 0.
TEST_F(GameControllerTest, LevelPastTheLastChapterPlaysTheLastChapter) {
    Prefs::LEVEL = 7;  // the developer key K has no bound
    gc->PlayGame();
    EXPECT_EQ(gc->numLevel, 2);
    EXPECT_EQ(gc->mapController->gameObject()->name, "Map2");
    EXPECT_EQ(gc->theNumberOfItems[2].quantityToReach, 5);
    gc->PlayChapter(-3);
    EXPECT_EQ(gc->numLevel, 0);
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(GameControllerTest, NewChapterDestroysThePreviousMap) {
    gc->PlayChapter(0);
    // The Ref turns empty once its object is destroyed, so it can be tested afterwards where a raw
    // pointer would dangle.
    Ref<GameObject> first(gc->mapController->gameObject());
    StepFrames(1);
    gc->PlayChapter(1);
    StepFrames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(world->Find("Map1"), gc->mapController->gameObject());
}

// A revive at set 0 of the first chapter starts over, with the player at x = 1. The other rows
// keep the map and place the player at the set's revive point: set 1 gives 10 * (1 + 1) = 20, set
// 2 gives 30.
TEST_F(GameControllerTest, ReviveByMapAndSpawnSet) {
    struct Case {
        const char* name;
        int chapter, spawnSet;
        bool restarted;  // map 1 at set 0 rebuilds the whole chapter
        float expectX;   // revive points of set s sit at x = 10 (s + 1)
    };
    const Case cases[] = {
        {"map 1 before any spawn-again volume", 0, 0, true, 1},
        {"map 1 at set 1", 0, 1, false, 20},
        {"map 2 at set 0", 1, 0, false, 10},
        {"map 3 at set 2", 2, 2, false, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gc->PlayChapter(c.chapter);
        StepFrames(1);
        Ref<GameObject> mapBefore(gc->mapController->gameObject());
        // The 2 marks this map instance. A rebuilt map starts again from 0, while a reused one
        // still holds 2 after the revive.
        gc->mapController->countMiniGame = 2;
        gc->vtSpawnAgain = c.spawnSet;
        // The loss: the map is hidden and the player destroyed.
        gc->inGame = false;
        gc->loseGame = true;
        // The frame stepped after this lets the old player go before PlayAgain, so a player found
        // later must be a new one.
        world->Destroy(Player());
        mapBefore->SetActive(false);
        StepFrames(1);
        gc->PlayAgain();
        StepFrames(1);
        EXPECT_TRUE(gc->inGame);
        EXPECT_FALSE(gc->loseGame);
        ASSERT_NE(Player(), nullptr);
        EXPECT_FLOAT_EQ(Player()->transform.position().x, c.expectX);
        EXPECT_EQ(mapBefore.get() == nullptr, c.restarted);
        EXPECT_EQ(gc->mapController->countMiniGame, c.restarted ? 0 : 2);
        EXPECT_TRUE(gc->mapController->gameObject()->activeSelf());
        // On a reused map the child named Hidden must be active in the map 1 and map 2 rows and
        // inactive in the map 3 row. The rebuilt map is left out of this check.
        if (!c.restarted) {
            EXPECT_EQ(gc->mapController->gameObject()->FindChild("Hidden")->activeSelf(),
                      c.chapter == 0 || (c.chapter == 1 && c.spawnSet == 0));
        }
    }
}

// The spawn set is left untouched here. Although the map is reused, the revive must give the same
// view target, 0/90/0, as a fresh start of this chapter.
TEST_F(GameControllerTest, ReviveInMap3AtSetZeroTurnsTheViewAndHandsTheHand) {
    gc->PlayChapter(2);
    StepFrames(1);
    world->Destroy(Player());
    gc->mapController->gameObject()->SetActive(false);
    StepFrames(1);
    gc->PlayAgain();
    EXPECT_EQ(gc->playerMovement->setCamControl->tempCamTarget, glm::vec3(0, 90, 0));
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_FLOAT_EQ(ads->requestedInterval, 62.0f);
}

// The two timers treat showRewards differently. The repeated one waits 30 seconds and stays quiet
// if the flag was raised meanwhile, as at 15 in the second row; the box one waits 10 seconds and
// ignores the flag raised at 5. Both stay quiet when inGame has turned false by the time they run
// out.
TEST_F(GameControllerTest, RewardTimers) {
    auto popups = Make("Popups")->AddComponent<PopupManager>();
    (void)popups;
    int shown = 0;
    // The item-reward popup is counted through a stand-in that PopupManager shows.
    struct Case {
        const char* name;
        bool box;
        double flipAt;  // seconds at which showRewards becomes true (< 0: never)
        double until;
        int expectShown;
        bool endsMeanwhile = false;  // the chapter ends (inGame false) before the timer runs out
    };
    const Case cases[] = {
        {"repeated timer shows after thirty seconds", false, -1, 31, 1},
        {"repeated timer stays quiet once the goal is reached", false, 15, 31, 0},
        {"box timer shows after ten seconds whatever the state", true, 5, 11, 1},
        {"box timer offers nothing over a finished chapter", true, -1, 11, 0, true},
        {"repeated timer offers nothing over a finished chapter", false, -1, 31, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The popup object starts inactive, so finding it active at the end means that the timer
        // showed it. Each row gets its own object.
        GameObject* popupObject = Make("ItemRewards", nullptr, false);
        auto* reward = popupObject->AddComponent<ItemRewardsPopup>();
        popups->itemRewardsPopup = reward;
        // An earlier row may have left showRewards true or inGame false, so both are set again
        // before the timer starts.
        gc->showRewards = false;
        gc->inGame = true;
        if (c.box) gc->TimeShowPoupRewardsBox(2, 1);
        else gc->TimeShowPoupRewards(2, 1);
        EXPECT_EQ(gc->numberMissions, 2);
        EXPECT_EQ(gc->numberConditions, 1);
        double start = world->time.time;
        // Steps of a tenth of a second keep the 31 second rows to about 310 frames. Each row runs
        // one second past its timer, which absorbs rounding in the summed time.
        frameTime = 0.1;
        while (world->time.time - start < c.until) {
            if (c.flipAt >= 0 && world->time.time - start >= c.flipAt) gc->showRewards = true;
            if (c.endsMeanwhile && world->time.time - start >= 5) gc->inGame = false;
            StepFrames(1);
        }
        shown = popupObject->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, c.expectShown);
        world->Destroy(popupObject);
        StepFrames(1);
    }
}

// The count and the text part ways: with toysMax at 3 the text stays at 2/3 from the third pick-up
// on, while the stored total and the kind's own number go on to 4.
TEST_F(GameControllerTest, ToyPickUpCountsAndTheTextStopsAtToysMax) {
    auto toyKind = std::make_shared<SaveItemFutile>();
    gm->dataItemFutile.push_back(toyKind);
    // Slot 0 must exist before UpdateItemFutile carries the kind's number over to the controller's
    // entry of the same index.
    gc->itemFutiles.resize(1);
    gc->PlayChapter(0);
    MapController* mc = gc->mapController.get();
    GameObject* text = Make("ToysText", mc->gameObject());
    auto* mesh = text->AddComponent<TextMesh>();
    mc->toys = text;
    mc->toysMax = 3;
    std::vector<std::string> texts;
    for (int i = 0; i < 4; ++i) {
        gm->ItemFutile(0);
        texts.push_back(mesh->text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"1/3Toys", "2/3Toys", "2/3Toys", "2/3Toys"}));
    EXPECT_EQ(Prefs::SAVE_TOYS, 4);
    EXPECT_EQ(toyKind->number, 4);
    gm->UpdateItemFutile();
    EXPECT_EQ(gc->itemFutiles[0].number, 4);
}

// One press of K adds 1 to the level and one press of O adds 5 toys. The second frame, with both
// keys still held, must add nothing.
TEST_F(GameControllerTest, DeveloperKeysRaiseTheLevelAndAddToys) {
    world->input.PushKey(KeyCode::K, true);
    world->input.PushKey(KeyCode::O, true);
    StepFrames(1);
    StepFrames(1);  // held keys do not repeat
    EXPECT_EQ(Prefs::LEVEL, 1);
    EXPECT_EQ(Prefs::SAVE_TOYS, 5);
    EXPECT_EQ(world->targetFrameRate, 60);
}

// The first run writes fixed values: sensitivity 0.5, speed 10 and camera rotation 2. With
// FIRSTGAME stored as 1, a later run keeps the player's sensitivity and derives the rotation from
// it: 1.0 * 0.9 + 1.5 = 2.4. The same formula would give 1.95 for 0.5, so the two paths can be
// told apart.
TEST_F(GameControllerTest, FirstRunSettingsOnceThenFromTheStoredSensitivity) {
    gc->speedPlayer = 3;
    FirstRunSettings();
    EXPECT_EQ(Prefs::FIRSTGAME, 1);
    EXPECT_FLOAT_EQ(Prefs::SAVESENDITIVITY, 0.5f);
    EXPECT_FLOAT_EQ(gc->speedPlayer, 10.0f);
    EXPECT_FLOAT_EQ(gc->rotationCamPlayer, 2.0f);
    Prefs::SAVESENDITIVITY = 1.0f;
    ReopenStore();  // a later run of the application
    FirstRunSettings();
    EXPECT_FLOAT_EQ(Prefs::SAVESENDITIVITY, 1.0f);
    EXPECT_FLOAT_EQ(gc->rotationCamPlayer, 1.0f * 0.9f + 1.5f);
}
