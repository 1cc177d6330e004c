// The pause, settings and item-reward popups.
#include "engine/tween/Tweens.h"
#include "engine/ui/Slider.h"
#include "game/services/ManagerAds.h"
#include "game/ui/ScreensFixture.h"

using namespace engine;
using namespace game;
using namespace testsupport;

using PopupsTest = ScreensTest;

namespace {
/// Counts game-time seconds with a routine, the way monsters and timers wait.
class Ticker : public Component {
    SH_COMPONENT(Ticker)
public:
    int ticks = 0;
    void Start() override { StartRoutine(Tick()); }

private:
    Routine Tick() {
        for (;;) {
            // The wait comes before the count, so the first tick needs a full second of game time,
            // and a time scale of 0 holds the counter where it is.
            co_await WaitForSeconds(1);
            ++ticks;
        }
    }
};
}  // namespace

SH_REGISTER_COMPONENT(Ticker);

// --- pause ---

TEST_F(PopupsTest, PauseLocksItsButtonAndEitherExitGivesItBack) {
    // Both exits run in the same world, so the second pass also proves that the first one left the
    // pause button usable.
    for (const char* exit : {"Pause/Resume", "Pause/Home"}) {
        SCOPED_TRACE(exit);
        ui->ShowUI(MenuUI::None);
        gc->PlayChapter(0);
        popups->ShowPopup(PopupUI::Pause);
        auto* button = pauseButton->GetComponent<Button>();
        auto* picture = pauseButton->GetComponent<Image>();
        EXPECT_FALSE(button->IsInteractable());  // it cannot be opened twice
        EXPECT_EQ(picture->sprite, pausedPicture);
        Press(exit);
        EXPECT_FALSE(pause->gameObject()->activeSelf());
        EXPECT_TRUE(button->IsInteractable());
        EXPECT_EQ(picture->sprite, playingPicture);
        EXPECT_FLOAT_EQ(world->time.timeScale, 1.0f);
        StepFrames(1);
    }
}

TEST_F(PopupsTest, PausingStopsTheGameClockUntilThePopupCloses) {
    ui->ShowUI(MenuUI::None);
    gc->PlayChapter(0);
    auto* ticker = Make("Ticker")->AddComponent<Ticker>();
    Make("Monster")->AddComponent<Probe>();  // physics steps are where monsters walk
    // Counts physics steps through the FixedUpdate events the probe records. Only the change
    // between two readings matters, not the total.
    auto physicsSteps = [] { return EventsOf("FixedUpdate").size(); };
    GameObject* mover = Make("Mover");
    // Four seconds of game time. After one real second at half speed only 0.5 s has passed, so the
    // move is still under way when the pause begins.
    Tweens::DOMove(mover, {10, 0, 0}, 4.0f);
    // Three seconds of game time as well: 0.5 s is used up before the pause, which leaves 2.5 s
    // for after it.
    gc->timeShowRewards = 3;
    gc->showRewards = false;
    gc->TimeShowPoupRewards(0, 0);
    world->time.timeScale = 0.5f;  // a slowed moment is what pausing must give back
    StepSeconds(1);
    popups->ShowPopup(PopupUI::Pause);
    EXPECT_FLOAT_EQ(world->time.timeScale, 0.0f);
    // Lets the frame in which the pause begins finish before the reference values are taken, so
    // that they describe a game already at rest.
    StepFrames(1);
    const double gameTime = world->time.time;
    const float moved = mover->transform.position().x;
    const int ticks = ticker->ticks;
    const size_t steps = physicsSteps();
    const float adCountdown = ads->timeShowAdsInGame;
    // Guards the comparisons below: a tween that had never started would also look frozen.
    EXPECT_GT(moved, 0.0f);
    // Even at half speed ten seconds would finish both the move and the reward timer, so anything
    // that ignored the pause would show up in the checks that follow.
    StepSeconds(10);
    EXPECT_EQ(physicsSteps(), steps);
    EXPECT_FLOAT_EQ(ads->timeShowAdsInGame, adCountdown);
    EXPECT_DOUBLE_EQ(world->time.time, gameTime);
    EXPECT_FLOAT_EQ(mover->transform.position().x, moved);
    EXPECT_EQ(ticker->ticks, ticks);
    EXPECT_FALSE(itemRewards->gameObject()->activeSelf());  // the reward timer waits too

    Tap("Pause/Resume");  // the popup's own buttons still work: they run on input
    EXPECT_FALSE(pause->gameObject()->activeSelf());
    // Resuming asks for an interstitial (one is loaded by now), which opens once the finger that
    // resumed has been off the screen for half a second. It holds the clock while it is on screen
    // and then gives back the game's own scale, never the popup's pause.
    EXPECT_FALSE(Network().showing());
    // 0.45 s and then 0.55 s bracket the half second that must pass after the finger lifts.
    StepSeconds(0.45);
    EXPECT_FALSE(Network().showing());
    StepSeconds(0.1);
    EXPECT_TRUE(Network().showing());
    int runningBeneathTheAd = 0;
    // The cap of 600 frames keeps an advertisement that never closes from hanging the test.
    for (int frame = 0; frame < 60 * 10 && Network().showing(); ++frame) {
        // Counts the bad frames instead of asserting in each one, so a running clock gives one
        // failure with a number.
        if (world->time.timeScale != 0) ++runningBeneathTheAd;
        StepFrames(1);
    }
    EXPECT_EQ(runningBeneathTheAd, 0);
    EXPECT_FLOAT_EQ(world->time.timeScale, 0.5f);
    StepSeconds(5.1);  // the remaining 2.5 s of the timer at half speed
    // Compared with the values taken during the pause: move, ticker and physics must all have gone
    // on from where they stood.
    EXPECT_GT(mover->transform.position().x, moved);
    EXPECT_GT(ticker->ticks, ticks);
    EXPECT_GT(physicsSteps(), steps);
    EXPECT_TRUE(itemRewards->gameObject()->activeSelf());
}

TEST_F(PopupsTest, BackToHomeEndsTheChapterAndDestroysItsMap) {
    ui->ShowUI(MenuUI::None);
    gc->PlayChapter(2);
    popups->ShowPopup(PopupUI::Pause);
    Press("Pause/Home");
    EXPECT_EQ(Visible(), (std::vector<std::string>{"Home"}));
    EXPECT_FALSE(gc->inGame);
    EXPECT_FLOAT_EQ(world->time.timeScale, 1.0f);
    // The map is destroyed with the frame, not at the press, so the reference and the lookup by
    // name are checked only after one has been stepped.
    StepFrames(1);
    EXPECT_FALSE(gc->mapController);
    EXPECT_EQ(world->Find("Map2"), nullptr);
    // Comparing whole lists, rather than asking whether one is empty, prints the logged errors
    // when this fails.
    EXPECT_EQ(log.errors, std::vector<std::string>{});
}

// --- settings ---

TEST_F(PopupsTest, SettingsSwitchesOpenFromTheStoreAndToggleBetweenZeroAndOne) {
    struct Case {
        // Held by reference, so assigning through it writes the real preference and not a copy.
        const PrefKey<float>& key;
        const char* button;
        const char* mark;
        // A pointer to member lets the same loop read either switch's flag from the one settings
        // popup.
        bool SettingsPopup::*check;
    };
    // The stored value runs opposite to the mark: 1 hides the On mark and sets the check flag, 0
    // shows the mark and clears the flag. Two presses therefore go from 1 to 0 and back to 1.
    const Case cases[] = {
        {Prefs::SAVEVOLUMEMUSIC, "Settings/Panel/Music", "Settings/Panel/Music/On", &SettingsPopup::checkOnMusic},
        {Prefs::SAVEVOLUMESOUND, "Settings/Panel/Sound", "Settings/Panel/Sound/On", &SettingsPopup::checkOnSound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        c.key = 1.0f;  // muted
        popups->ShowPopup(PopupUI::Settings);
        EXPECT_FALSE(Obj(c.mark)->activeSelf());
        EXPECT_TRUE(settings->*c.check);
        Press(c.button);
        EXPECT_FLOAT_EQ(c.key, 0.0f);
        EXPECT_TRUE(Obj(c.mark)->activeSelf());
        EXPECT_FALSE(settings->*c.check);
        Press(c.button);
        EXPECT_FLOAT_EQ(c.key, 1.0f);
        EXPECT_FALSE(Obj(c.mark)->activeSelf());
        // Closing must uncover home again, which is also where the next case starts from.
        Press("Settings/Panel/Close");
        EXPECT_EQ(Visible(), (std::vector<std::string>{"Home"}));
    }
}

TEST_F(PopupsTest, SensitivityIsExactlyTheSlidersValueAndNeverCreeps) {
    Slider* slider = settings->sliderSensitivity.get();
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->minValue, 0.1f);
    EXPECT_FLOAT_EQ(slider->maxValue, 1.0f);
    Prefs::SAVESENDITIVITY = 0.5f;
    // Opening loads the stored value into the slider, and the frames after it could write it back.
    // Three rounds let even a small change on the way add up and be seen.
    for (int opening = 0; opening < 3; ++opening) {
        popups->ShowPopup(PopupUI::Settings);
        EXPECT_FLOAT_EQ(slider->value(), 0.5f);
        StepFrames(5);
        popups->ShowPopup(PopupUI::None);
    }
    EXPECT_FLOAT_EQ(Prefs::SAVESENDITIVITY, 0.5f);

    popups->ShowPopup(PopupUI::Settings);
    slider->SetValue(0.8f);
    StepFrames(1);
    EXPECT_FLOAT_EQ(Prefs::SAVESENDITIVITY, 0.8f);
    // The camera gets a derived value, 0.8 * 0.9 + 1.5 = 2.22, while the preference keeps the
    // slider's plain 0.8. Storing the derived number would make the setting grow with each
    // opening.
    EXPECT_FLOAT_EQ(gc->rotationCamPlayer, 0.8f * 0.9f + 1.5f);
    ReopenStore();  // it survives a restart
    EXPECT_FLOAT_EQ(Prefs::SAVESENDITIVITY, 0.8f);

    // A stored value outside the slider's range (an older build's creep) comes back inside it.
    popups->ShowPopup(PopupUI::None);
    Prefs::SAVESENDITIVITY = 1.3f;
    popups->ShowPopup(PopupUI::Settings);
    // The slider limits 1.3 to its maximum of 1.0, and the corrected value must have reached the
    // store after one frame.
    StepFrames(1);
    EXPECT_FLOAT_EQ(Prefs::SAVESENDITIVITY, 1.0f);
}

// --- item rewards ---

namespace {
// Starts chapter 0 and plants what a grant can act on: two copies of an item, a pair of hint
// objects and the amounts two missions need. Tests then call Offer to open the popup for a
// mission, and read the outcome through Shown and TimerArmed.
class ItemRewardsTest : public ScreensTest {
protected:
    ItemRewardsTest() {
        ui->ShowUI(MenuUI::None);
        gc->PlayChapter(0);
        MapController* mc = gc->mapController.get();
        GameObject* root = mc->gameObject();
        ItemCondition condition;
        for (int i = 0; i < 2; ++i) {
            copies.push_back(Make("Copy" + std::to_string(i), root));
            condition.itemObjects.push_back(copies.back());
        }
        // Entry 0 stays empty and the copies sit in entry 1, matching the condition number 1 that
        // the tests pass to Offer.
        mc->itemCondition = {ItemCondition{}, condition};
        unsolved = Make("HintUnsolved", root);
        solved = Make("HintSolved", root, false);
        // The order is unsolved first, solved second; granting mission 3 swaps which of the two is
        // active.
        mc->imgChangeColorPre = {unsolved, solved};
        // Mission 0 needs five items, so one grant leaves it open and offers go on. Mission 2
        // needs one, so a single grant reaches its goal.
        gc->theNumberOfItems[0].quantityToReach = 5;
        gc->theNumberOfItems[2].quantityToReach = 1;
    }
    // Closes the popup first so that showing it is a real opening, and sets mission and condition
    // before that, because the popup takes them over as it opens.
    void Offer(int mission, int condition) {
        popups->ShowPopup(PopupUI::None);
        gc->numberMissions = mission;
        gc->numberConditions = condition;
        gc->showRewards = false;
        // Stops a timer armed by an earlier case, so that TimerArmed afterwards reports only what
        // the popup itself did. It stops the controller's other routines too.
        gc->StopAllRoutines();
        popups->ShowPopup(PopupUI::ItemRewards);
    }
    bool Shown() const { return itemRewards->gameObject()->activeSelf(); }
    // Finds the routine by its name, so the string must stay equal to the method's name, odd
    // spelling included.
    bool TimerArmed() const { return gc->IsRoutineRunning("TimeShowPoupRewards"); }
    std::vector<GameObject*> copies;
    GameObject* unsolved = nullptr;
    GameObject* solved = nullptr;
};
}  // namespace

TEST_F(ItemRewardsTest, OpeningShowsOnlyTheOfferedMissionsPicture) {
    // Mission 9 has no picture, so all four must be hidden for it. The others come out of order,
    // so a picture left on from the offer before would be caught.
    for (int mission : {0, 2, 3, 1, 9}) {
        Offer(mission, 1);
        EXPECT_EQ(itemRewards->numMissions, mission);
        EXPECT_EQ(itemRewards->numConditions, 1);
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(Obj("ItemRewards/Panel/Mission" + std::to_string(m))->activeSelf(), m == mission) << mission;
    }
}

TEST_F(ItemRewardsTest, TheRewardDependsOnTheMission) {
    struct Case {
        int mission;
        int copiesLeft;  // active copies of the item in the map before the grant
        int count;       // the mission's item count after the grant (-1: not a counted mission)
        bool stays, timer, showRewards, hintSolved;
    };
    const Case cases[] = {
        {0, 2, 1, false, true, false, false},   // a copy leaves the map; the timer comes back
        {0, 0, 1, true, false, false, false},   // no copy left: counted, but the popup stays
        {2, 1, 1, false, true, true, false},    // the goal reached: no more offers
        {3, 2, -1, false, false, true, true},   // the colour-card hint is solved
        {1, 2, -1, true, false, false, false},  // nothing to grant
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission);
        // The cases share one world, so counts, copies and hints are put back before each offer.
        for (auto& item : gc->theNumberOfItems) item.number = 0;
        // Activates the first copiesLeft copies: 2 turns both on, 0 turns both off.
        for (int i = 0; i < 2; ++i) copies[static_cast<size_t>(i)]->SetActive(i < c.copiesLeft);
        unsolved->SetActive(true);
        solved->SetActive(false);
        Offer(c.mission, 1);
        // Grants directly, without a video, so only the effect of the reward is tested here.
        itemRewards->GrantReward();
        if (c.count >= 0) {
            EXPECT_EQ(gc->theNumberOfItems[static_cast<size_t>(c.mission)].number, c.count);
        }
        EXPECT_EQ(Shown(), c.stays);
        EXPECT_EQ(TimerArmed(), c.timer);
        EXPECT_EQ(gc->showRewards, c.showRewards);
        EXPECT_EQ(solved->activeSelf(), c.hintSolved);
        EXPECT_EQ(unsolved->activeSelf(), !c.hintSolved);
        int left = 0;
        for (GameObject* copy : copies) left += copy->activeSelf() ? 1 : 0;
        // Missions 0 and 2 take one copy if there is one: 2 becomes 1, 1 becomes 0, and 0 stays 0.
        // Missions 1 and 3 leave both copies in place.
        EXPECT_EQ(left, c.copiesLeft > 0 && c.mission != 3 && c.mission != 1 ? c.copiesLeft - 1 : c.copiesLeft);
    }
    EXPECT_EQ(log.errors, std::vector<std::string>{});
}

TEST_F(ItemRewardsTest, RefusingClosesAndArmsTheTimerAgain) {
    Offer(2, 1);
    Press("ItemRewards/Panel/NoThanks");
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(TimerArmed());
    // Refusing does not move on to another mission, so mission 2 is still the current one while
    // the timer runs again.
    EXPECT_EQ(gc->numberMissions, 2);
}

TEST_F(ItemRewardsTest, WithoutAVideoThePopupStaysOpen) {
    // Without an ads manager neither the button nor the key can start a video, so nothing is
    // granted and the popup must not close.
    ManagerAds::ins = nullptr;
    Offer(0, 1);
    Press("ItemRewards/Panel/Watch");
    world->input.PushKey(KeyCode::M, true);  // the developer key asks the same way
    StepFrames(1);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(gc->theNumberOfItems[0].number, 0);
}

TEST_F(ItemRewardsTest, TheDeveloperKeyMAsksForTheVideoThatGrantsTheItem) {
    // A video has to be loaded before it is asked for, or the key press would have nothing to
    // show.
    LoadAds();
    Offer(0, 1);
    world->input.PushKey(KeyCode::M, true);
    StepFrames(1);
    world->input.PushKey(KeyCode::M, false);
    // An ASSERT, because watching to the end makes sense only if a video is really on screen.
    ASSERT_TRUE(Network().showing());
    WatchToTheEnd();
    // The result must match a direct grant for mission 0: one item counted, the popup closed and
    // the timer armed.
    EXPECT_EQ(gc->theNumberOfItems[0].number, 1);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(TimerArmed());
}

TEST_F(ItemRewardsTest, TheKillSequenceCanHideItDirectly) {
    Offer(0, 1);
    // Called on the popup itself and not through the popup manager; the second call shows that
    // hiding it this way can be undone.
    itemRewards->HideAndDisplay(false);
    EXPECT_FALSE(Shown());
    itemRewards->HideAndDisplay(true);
    EXPECT_TRUE(Shown());
}
