/*
 * Drives the in-game HUD inside a test world and checks it from outside. GamePlayUITest cases
 * activate the gameplay screen with Play, call a HUD method or feed input, step frames or seconds,
 * then read back active flags, texts, sprites and tweens through path helpers. Many delays are
 * pinned by two checks, one just before the moment and one just after, so the step lengths within
 * a test add up and can't be changed singly. The last two tests build the HUD from the shipped
 * content instead, to check its wiring and the rejection of toy arrays whose lengths differ.
 */
#include <string>
#include <vector>

#include "engine/data/ContentLibrary.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/core/PreConsts.h"
#include "game/core/Prefs.h"
#include "game/ui/GamePlayUIFixture.h"

using namespace engine;
using namespace game;
using namespace testsupport;

namespace {
class GamePlayUITest : public HudSceneTest {
protected:
    // Callers dereference the result without a check, so the path must name an existing child of
    // the HUD.
    GameObject* Obj(const std::string& path) const { return hud->gameObject()->FindChild(path); }
    // Reads the object's own flag only. A child of a hidden screen can still count as shown, which
    // the cut-short boost test relies on.
    bool Shown(const std::string& path) const { return Obj(path)->activeSelf(); }
    std::string TextOf(const std::string& path) const { return Obj(path)->GetComponent<Text>()->text(); }
    // Hangs the lift on the current map, so call it after Play, when gc->mapController belongs to
    // the chapter under test.
    Transform* Lift() {
        GameObject* lift = Make("Lift", gc->mapController->gameObject());
        gc->mapController->elevatorMap1 = &lift->transform;
        return &lift->transform;
    }
    // Press and release fall on separate frames, and the button ends up released, so calls can
    // follow one another.
    void Press() {
        world->input.PushMouseButton(0, true);
        StepFrames(1);
        world->input.PushMouseButton(0, false);
        StepFrames(1);
    }
};
}  // namespace

TEST_F(GamePlayUITest, ActivationShowsTheControlsAndReadsTheChapterBeforeItIsSetUp) {
    Prefs::LEVEL = 1;
    gc->theNumberOfItems[0].number = 4;  // left over from the chapter before
    Play(0);
    EXPECT_FALSE(Shown("PanelNotClick"));
    EXPECT_TRUE(Shown("Selection"));
    EXPECT_FALSE(Shown("PanelSpeed"));
    EXPECT_FALSE(Shown("AdsInGame"));
    EXPECT_FALSE(Shown("Speech"));
    EXPECT_TRUE(Shown("Controls"));
    EXPECT_TRUE(Shown("Joystick"));
    EXPECT_FALSE(Shown("UIEndGame"));
    EXPECT_EQ(hud->canvas->renderMode, Canvas::RenderMode::ScreenSpaceOverlay);
    EXPECT_FLOAT_EQ(light->intensity, 0.1f);
    auto* keyIcon = Obj("KeyPickupRight/Icon")->GetComponent<Image>();
    EXPECT_EQ(keyIcon->sprite, items[0]);
    EXPECT_EQ(keyIcon->rectTransform()->sizeDelta, keyIcon->nativeSize());
    // The key count was read before the chapter reset it.
    EXPECT_EQ(TextOf("KeyPickupRight/Count"), "4");
    EXPECT_EQ(gc->theNumberOfItems[0].number, 0);
    EXPECT_FALSE(AudioManager::ins->checkRandomNnoiseThudra);

    // Chapter 2 after chapter 1: both reads of numLevel still see chapter 1.
    ui->ShowUI(MenuUI::HomeUI);
    // The flag is off while the gameplay screen is up and comes back on when home is shown.
    EXPECT_TRUE(AudioManager::ins->checkRandomNnoiseThudra);
    Play(1);
    // The whole list is compared: one START and two PLAY entries. A name ending in 002 from the
    // second activation would fail here.
    EXPECT_EQ(analytics->Names(), (std::vector<std::string>{"START_LEVEL_001", "PLAY_LEVEL_001", "PLAY_LEVEL_001"}));
    // Showing the screen that is already shown runs nothing again.
    ui->ShowUI(MenuUI::GamePlay);
    EXPECT_EQ(analytics->Count("PLAY_LEVEL_001"), 2);
}

TEST_F(GamePlayUITest, MissionCounterOnlyForAFirstGoalAndItsTextFollowsTheOpenGoal) {
    // With condition1 at 0 this chapter has no first goal to count, so its counter is expected
    // hidden and its text comes from the second goal's slot.
    gm->map[1].condition1 = 0;
    struct Case {
        int chapter;
        bool counterShown;
        std::string text;      // slot locationItem holds 2, slot locationItem2 (3) holds 7
        size_t iconAfter;      // the icon 0.1 s after UpdateItemRight0s(value 1)
    };
    // Chapter 0 reads the locationItem slot (2) and keeps items[1], the icon for the value passed
    // in. Chapter 1 reads slot 3 (7), and its icon changes from items[1] to items[3].
    const Case cases[] = {{0, true, "2", 1}, {1, false, "7", 3}};
    // The order of the cases matters: chapter 0 leaves the counter shown, and that is the state
    // the chapter 1 pass finds before its own decision is made.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        ui->ShowUI(MenuUI::HomeUI);
        Play(c.chapter);
        // Decided 0.1 s later, for the new chapter: until then it is as the last chapter left it.
        EXPECT_EQ(Shown("ItemPickUpRight"), c.chapter == 1);
        // Slightly more than the 0.1 s delay, so that frame stepping cannot stop just short of it.
        StepSeconds(0.12);
        EXPECT_EQ(Shown("ItemPickUpRight"), c.counterShown);
        gc->theNumberOfItems[static_cast<size_t>(gm->map[c.chapter].locationItem)].number = 2;
        gc->theNumberOfItems[3].number = 7;
        hud->UpdateItemRight0s(1);
        auto* icon = Obj("ItemPickUpRight/Icon")->GetComponent<Image>();
        EXPECT_EQ(icon->sprite, items[1]);
        EXPECT_EQ(TextOf("ItemPickUpRight/Count"), c.text);
        StepSeconds(0.12);
        EXPECT_EQ(icon->sprite, items[c.iconAfter]);
        EXPECT_EQ(icon->rectTransform()->sizeDelta, icon->nativeSize());
    }
}

TEST_F(GamePlayUITest, CountersRefreshAfterTwoSecondsWithAShakeThatLeavesNoTrace) {
    Play(0);
    // Set after Play, because starting a chapter resets this count to 0.
    gc->theNumberOfItems[0].number = 3;
    hud->UpdateKeyRight();
    hud->UpdateKeyRight();  // a second pick-up before the first refresh
    // Both refreshes were asked for at the same moment, so the checks at 1.9 s and 2.1 s bracket
    // the two-second delay for both.
    StepSeconds(1.9);
    EXPECT_EQ(TextOf("KeyPickupRight/Count"), "0");
    StepSeconds(0.2);
    EXPECT_EQ(TextOf("KeyPickupRight/Count"), "3");
    Transform* count = &Obj("KeyPickupRight/Count")->transform;
    EXPECT_TRUE(Tweens::IsTweening(count));  // the count shakes, not the icon
    EXPECT_FALSE(Tweens::IsTweening(&Obj("KeyPickupRight/Icon")->transform));
    // At 2.7 s the shakes are over. The scale must be exactly 1 again even though two of them
    // overlapped; one that took a mid-shake scale as its resting size would fail here.
    StepSeconds(0.6);
    EXPECT_EQ(count->localScale(), glm::vec3(1));
    hud->UpdateTextConditionNone();
    EXPECT_EQ(gc->theNumberOfItems[0].number, 0);
    EXPECT_EQ(TextOf("KeyPickupRight/Count"), "0");
    EXPECT_EQ(TextOf("ItemPickUpRight/Count"), "0");
}

TEST_F(GamePlayUITest, TapHintOnEveryFirstChapterActivationAndTheLiftOtherwise) {
    Play(0);
    // Attached after activation and still expected to move later, so the tap has to find the lift
    // through the map controller at the time of the press.
    Transform* lift = Lift();
    EXPECT_TRUE(Shown("PopupTutorials"));
    EXPECT_FALSE(hud->clickTutorial);
    world->SetApplicationPaused(true);  // an advertisement covers the game: taps do not reach it
    Press();
    EXPECT_TRUE(Shown("PopupTutorials"));
    world->SetApplicationPaused(false);
    Press();
    EXPECT_FALSE(Shown("PopupTutorials"));
    EXPECT_TRUE(hud->clickTutorial);
    // After a tap the lift needs time to travel, and 1.6 s covers it. Without the hint, in the
    // second half of this test, it is already open within 0.12 s.
    StepSeconds(1.6);
    EXPECT_EQ(lift->localPosition(), MapController::kElevatorOpen);  // the press set it moving
    ui->ShowUI(MenuUI::HomeUI);
    // A tap has already been recorded by now, yet the hint must return: having tapped once does
    // not switch it off for later activations.
    Play(0);
    EXPECT_TRUE(Shown("PopupTutorials"));  // shown again on the next activation

    Prefs::LEVEL = 1;
    ui->ShowUI(MenuUI::HomeUI);
    Play(1);
    // The new chapter has its own map, so it needs a new lift. It is attached after Play and is
    // not open yet, which shows that the opening happens a moment after activation rather than
    // during it.
    lift = Lift();
    EXPECT_FALSE(Shown("PopupTutorials"));
    EXPECT_NE(lift->localPosition(), MapController::kElevatorOpen);
    StepSeconds(0.12);
    EXPECT_EQ(lift->localPosition(), MapController::kElevatorOpen);
}

TEST_F(GamePlayUITest, AToyWithoutCountStaysGreyWithItsOldTextUntilItsFlightLands) {
    // Only toy 1 gets a count before activation, so the same refresh has to treat the two toys
    // differently.
    gm->dataItemFutile[1]->number = 2;
    auto* toy0 = Obj("Toy0")->GetComponent<Image>();
    // A marker text: if activation wrote anything for a toy without a count, "old" would be gone.
    Obj("Toy0/Count")->GetComponent<Text>()->SetText("old");
    Play(0);
    EXPECT_EQ(toy0->color, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(TextOf("Toy0/Count"), "old");
    EXPECT_EQ(Obj("Toy1")->GetComponent<Image>()->color, Color::white());
    EXPECT_EQ(TextOf("Toy1/Count"), "2");
    // Gives toy 0 its first count and starts the flight. The row keeps the old look at 1.9 s and
    // shows the new colour and "1" by 2.1 s, so the refresh belongs to the landing and not to the
    // pick-up.
    gm->ItemFutile(0);
    StepSeconds(1.9);
    EXPECT_EQ(toy0->color, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(TextOf("Toy0/Count"), "old");
    StepSeconds(0.2);
    EXPECT_EQ(toy0->color, Color::white());
    EXPECT_EQ(TextOf("Toy0/Count"), "1");
    EXPECT_FALSE(Shown("ItemFly"));
}

TEST_F(GamePlayUITest, EachFlightPopsUpGrowsFliesAndEndsInItsOwnState) {
    // One row per kind of flight: how it starts, the picture it carries, where it lands in local
    // coordinates, and the scale and rocket state it leaves behind.
    struct Case {
        const char* name;
        std::function<void()> start;
        AssetRef<Sprite> picture;
        glm::vec3 landing;
        float endScale;
        bool rocketShown;
    };
    // The rows run in sequence in one world and share one flying icon, so their order counts. The
    // key card and the item are the first and second ControlItemPickUp calls, which the click
    // flags at the end depend on, and the toy comes last, which decides the final ItemPickupUI
    // picture.
    const std::vector<Case> cases = {
        {"key card", [&] { hud->ControlItemPickUp(0); }, items[0], {300, 200, 0}, 1.0f, false},
        {"item", [&] { hud->ControlItemPickUp(2); }, items[2], {300, 150, 0}, 1.0f, false},
        {"rocket", [&] { hud->ControlPickUpRocket(); }, Obj("Rocket")->GetComponent<Image>()->sprite, {300, 150, 0},
         1.08f, true},
        {"toy", [&] { hud->ControlItemFutileFly(2); }, toys[2], {120, -50, 0}, 1.0f, false},
    };
    Play(0);
    auto* fly = Obj("ItemFly")->GetComponent<Image>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row; otherwise the rocket shown by its own row would still be there
        // when the toy row expects it hidden.
        Obj("Rocket")->SetActive(false);
        c.start();
        EXPECT_TRUE(fly->gameObject()->activeSelf());
        EXPECT_EQ(fly->sprite, c.picture);
        // The icon must restart from scale 0 at the origin, although the flight before left it at
        // its landing point with another scale.
        EXPECT_EQ(fly->transform()->localScale(), glm::vec3(0));
        EXPECT_EQ(fly->transform()->localPosition(), glm::vec3(0));
        // Counted from the start call: full size 3 by 0.55 s, at the landing point by 2.05 s,
        // hidden with its end scale by 2.15 s.
        StepSeconds(0.55);
        EXPECT_EQ(fly->transform()->localScale(), glm::vec3(3));
        StepSeconds(1.5);
        EXPECT_EQ(fly->transform()->localPosition(), c.landing);
        StepSeconds(0.1);
        EXPECT_FALSE(fly->gameObject()->activeSelf());
        EXPECT_NEAR(fly->transform()->localScale().x, c.endScale, 1e-5f);
        EXPECT_EQ(Obj("Rocket")->activeSelf(), c.rocketShown);
    }
    EXPECT_EQ(Obj("ItemPickupUI")->GetComponent<Image>()->sprite, toys[2]);
    EXPECT_TRUE(hud->clickPart1);
    EXPECT_TRUE(hud->clickPartn);  // the second item flight
}

TEST_F(GamePlayUITest, TheFirstOfTwoOverlappingFlightsHidesTheSharedIcon) {
    Play(0);
    auto* fly = Obj("ItemFly")->GetComponent<Image>();
    hud->ControlItemPickUp(1);
    // The second flight starts 1.0 s into the first. At 2.05 s the first is over while the second
    // is only 1.05 s old, and as both move the same object, the first one's ending hides it for
    // both.
    StepSeconds(1.0);
    hud->ControlItemPickUp(2);
    StepSeconds(1.05);  // the first flight's shrink is over; the second one still runs
    EXPECT_FALSE(fly->gameObject()->activeSelf());
    EXPECT_TRUE(Tweens::IsTweening(fly->transform()));
    // The second flight is now 2.05 s old, so no tween may be left on the icon.
    StepSeconds(1.0);
    EXPECT_FALSE(Tweens::IsTweening(fly->transform()));
}

TEST_F(GamePlayUITest, SpeechLinesAndTheirOverlap) {
    Play(0);
    std::vector<std::string> shown;
    Obj("Speech/Text")->GetComponent<Text>()->textChanged.AddListener([&](const std::string& s) { shown.push_back(s); });
    // Drops the events recorded while the screen was activated, so that only panel restarts caused
    // by speeches are counted from here on.
    ProbeEvents().clear();
    hud->UpdateTextSpeech("one line", "");
    EXPECT_EQ(EventsOf("OnEnable"), (std::vector<std::string>{"Speech:OnEnable"}));
    // Longer than the 5.3 s after which a second line would come, so a single recorded text proves
    // that none was queued.
    StepSeconds(10);
    EXPECT_EQ(shown, (std::vector<std::string>{"one line"}));  // stays up until the next speech

    hud->UpdateTextSpeech("first", "second");
    // Counted from "first", the interruption comes at 2 s and the checks at 5.2 s and 5.4 s, on
    // either side of the 5.3 s mark. Interrupting a speech does not cancel its pending second
    // line.
    StepSeconds(2);
    hud->UpdateTextSpeech("interrupting", "");
    StepSeconds(3.2);
    EXPECT_EQ(shown.back(), "interrupting");
    // The earlier speech's second line still comes 5.3 s after that speech began.
    StepSeconds(0.2);
    EXPECT_EQ(shown, (std::vector<std::string>{"one line", "first", "interrupting", "second"}));
    // The four are "one line", "first", "interrupting" and "second"; the event list has not been
    // cleared in between.
    EXPECT_EQ(EventsOf("OnEnable").size(), 4u);  // the panel restarted for every line

    // Keys are read once per frame, so a frame is stepped after each push before the text is
    // checked.
    world->input.PushKey(KeyCode::B, true);
    StepFrames(1);
    EXPECT_EQ(shown.back(), "2");
    world->input.PushKey(KeyCode::V, true);
    StepFrames(1);
    EXPECT_EQ(shown.back(), "3");
    hud->HideConditionsMap3();
    EXPECT_FALSE(Shown("ConditionsMap3"));
    EXPECT_EQ(shown.back(), "This syringe... is it for taking specimens?");
}

TEST_F(GamePlayUITest, CountdownTextIsZeroPaddedSeconds) {
    struct Case {
        float time;
        const char* text;
    };
    // The whole seconds are padded to two digits and a fraction is kept, not rounded: 2.5 becomes
    // "00:02.5".
    for (const Case& c : {Case{3, "00:03"}, Case{0, "00:00"}, Case{1, "00:01"}, Case{2.5f, "00:02.5"}}) {
        EXPECT_EQ(GamePlayUI::AdsCountdownText(c.time), c.text);
    }
    Play(0);
    hud->ShowAdsInGame(true, 2);
    EXPECT_TRUE(Shown("AdsInGame"));
    EXPECT_EQ(TextOf("AdsInGame/Text"), "00:02");
    hud->ShowAdsInGame(false, 0);
    EXPECT_FALSE(Shown("AdsInGame"));
}

TEST_F(GamePlayUITest, WatchedBoostDoublesTheSpeedForFifteenSeconds) {
    Play(0);
    hud->RewardsBoost();
    // RewardsBoost only asks for the video. The boost begins when the reward event arrives, which
    // takes a frame or more.
    StepFrames(2);  // the video's events arrive
    EXPECT_TRUE(Shown("PanelSpeed"));
    EXPECT_FALSE(Shown("BtnRewardSpeed"));
    EXPECT_FLOAT_EQ(gc->playerMovement->speed, 20.0f);
    // 14.9 s and then 15.1 s bracket the fifteen seconds; the speed drops from 20 back to 10
    // between them.
    StepSeconds(14.9);
    EXPECT_FLOAT_EQ(gc->playerMovement->speed, 20.0f);
    StepSeconds(0.2);
    EXPECT_FLOAT_EQ(gc->playerMovement->speed, 10.0f);
    EXPECT_FALSE(Shown("PanelSpeed"));
    EXPECT_TRUE(Shown("BtnRewardSpeed"));

    // A video closed before its end earns nothing, so the same request must leave speed and panel
    // untouched.
    policy->CloseNextEarly(AdFormat::RewardedVideo);
    hud->RewardsBoost();
    StepFrames(3);
    EXPECT_FALSE(Shown("PanelSpeed"));
    EXPECT_FLOAT_EQ(gc->playerMovement->speed, 10.0f);
}

TEST_F(GamePlayUITest, BoostCutShortByLeavingTheScreenKeepsTheButtonHidden) {
    Play(0);
    hud->RewardsBoost();
    StepFrames(2);
    ASSERT_TRUE(Shown("PanelSpeed"));
    StepSeconds(5);
    ui->ShowUI(MenuUI::HomeUI);  // caught: the screen goes, the player with it
    // Destruction is deferred, so the reference to the player's movement reads as empty only after
    // a frame.
    StepFrames(1);
    EXPECT_FALSE(gc->playerMovement);
    // 5 s plus 11 s is past the fifteen seconds, yet the button is still hidden and the panel
    // still flagged as shown: the boost's closing step did not run once the screen was gone.
    StepSeconds(11);
    EXPECT_FALSE(Shown("BtnRewardSpeed"));
    EXPECT_TRUE(Shown("PanelSpeed"));
    // A new activation hides the speed panel but does not bring the button back.
    Play(0);
    EXPECT_FALSE(Shown("PanelSpeed"));
    EXPECT_FALSE(Shown("BtnRewardSpeed"));
}

TEST_F(GamePlayUITest, LeavingDestroysThePlayerAndTheButtonsDoTheirPart) {
    Play(0);
    // Both are switched on first, so finding them off afterwards shows that Hide did it.
    remote->SetActive(true);
    hand->SetActive(true);
    // Fetched before Hide and checked without stepping a frame: the object is only marked for
    // destruction then, so the pointer may still be used.
    GameObject* player = Player();
    hud->Hide();  // straight off, without the screen manager
    EXPECT_FALSE(hud->gameObject()->activeSelf());
    EXPECT_TRUE(player->isDestroyPending());
    EXPECT_FALSE(remote->activeSelf());
    EXPECT_FALSE(hand->activeSelf());

    Play(0);
    hud->EndGame();
    EXPECT_FALSE(Shown("Controls"));
    EXPECT_FALSE(Shown("Joystick"));
    EXPECT_TRUE(Shown("UIEndGame"));
    hud->PauseGame();
    EXPECT_TRUE(popups->pausePopup->gameObject()->activeSelf());
    hud->Jump();  // no ground under the test player: nothing happens, and nothing fails
    EXPECT_TRUE(log.errors.empty());
}

namespace {
using GameplayScreenContentTest = CoreSceneTest;
}

TEST_F(GameplayScreenContentTest, TheShippedScreenWiresEveryPartOfTheHud) {
    ContentErrors errors;
    ASSERT_TRUE(world->Service<ContentLibrary>().BuildSceneFromBytes(
        R"({"objects": [{"include": "pieces/GameplayScreen"}]})", "hud-test.json", errors))
        << errors.ToString();
    auto* hud = world->FindObjectOfType<GamePlayUI>(true);
    ASSERT_NE(hud, nullptr);
    // One expectation covers all the references, so a failure says that something is unwired but
    // not which one.
    EXPECT_TRUE(hud->selection && hud->itemPickUpRight && hud->panelTextConditions && hud->conditionsMap3 &&
                hud->uIEndGame && hud->adsInGame && hud->popupTutorials && hud->popupTutorialUse && hud->panelSpeed &&
                hud->btnRewardSpeed && hud->panelNotClick && hud->flyKey && hud->flyItem && hud->itemPickupUI &&
                hud->imgKeyPickupRight && hud->itemFly && hud->imgItemPickupRight && hud->textConditions &&
                hud->textItemPickupRight && hud->textKeyPickupRight && hud->txtAdsInGame && hud->fixedTouchField &&
                hud->floatingJoystick && hud->itemRocket && hud->condition && hud->canvas);
    // The four toy arrays run in parallel, with one entry per toy kind, so their lengths must
    // agree.
    EXPECT_EQ(hud->itemFutile.size(), hud->txtItemFutile.size());
    EXPECT_EQ(hud->itemFutile.size(), hud->posItemFutile.size());
    EXPECT_EQ(hud->itemFutile.size(), hud->imgItemFutile.size());
    EXPECT_FALSE(hud->imgItems.empty());

    // Activation is held back until the manager knows its gameplay screen and the HUD has its
    // light; otherwise they could start up with those references unset.
    world->SuspendActivation();
    auto* ui = Make("Screens")->AddComponent<UIManager>();
    ui->gamePlay = hud;
    hud->light = Make("Light")->AddComponent<Light>();
    world->ResumeActivation();
    StepFrames(1);
    ui->ShowUI(MenuUI::GamePlay);
    gc->PlayChapter(0);
    StepSeconds(0.2);
    EXPECT_TRUE(hud->popupTutorials->activeSelf());
    for (const auto& control : hud->UIGame) EXPECT_TRUE(control->activeSelf()) << control->name;
    hud->ControlItemPickUp(0);
    hud->UpdateKeyRight();
    world->Find("Gameplay/Jump")->GetComponent<Button>()->Press();
    // Past the end of a flight of about two seconds. Item 0 is the key card, so the icon must rest
    // on flyKey and not on flyItem.
    StepSeconds(2.1);
    EXPECT_FALSE(hud->itemFly->gameObject()->activeSelf());
    EXPECT_EQ(hud->itemFly->transform()->localPosition(), hud->flyKey->localPosition());
    world->Find("Gameplay/ConditionsMap3")->SetActive(true);
    // Goes through the button's wiring in the content, which must both hide the panel and speak
    // the closing line, as the direct call to HideConditionsMap3 does.
    world->Find("Gameplay/ConditionsMap3/Close")->GetComponent<Button>()->Press();
    EXPECT_FALSE(hud->conditionsMap3->activeSelf());
    EXPECT_EQ(hud->textConditions->text(), "This syringe... is it for taking specimens?");
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(GameplayScreenContentTest, ToyArraysOfDifferentLengthsAreAContentError) {
    ContentErrors errors;
    EXPECT_FALSE(world->Service<ContentLibrary>().BuildSceneFromBytes(
        R"({"objects": [{"include": "pieces/GameplayScreen", "overrides": {":GamePlayUI.posItemFutile": []}}]})",
        "hud-test.json", errors));
    // The message lists the four lengths; the 0 is the emptied posItemFutile.
    EXPECT_TRUE(errors.Contains("one entry per toy kind (5, 5, 0, 5)")) << errors.ToString();
    // A failed build must leave no half-made HUD in the world.
    EXPECT_EQ(world->FindObjectOfType<GamePlayUI>(true), nullptr);
}
