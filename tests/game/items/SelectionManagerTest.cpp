// Look-and-tap: the per-frame selection ray, the tap debounce, the dispatch by status and kind,
// the pick-up bookkeeping, the toy doors and the rewarded door offers.
#include <algorithm>
#include <functional>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/core/Prefs.h"
#include "game/items/SelectionManager.h"
#include "game/items/ToyRecords.h"
#include "game/ui/TutorialController.h"
#include "game/ui/GamePlayUIFixture.h"

using namespace engine;
using namespace game;

namespace {

/// An object kind that records which operations the dispatcher called, in order.
class RecordingItems : public Items {
    SH_COMPONENT(RecordingItems)
public:
    // The overrides append their name and do not run the base operation, so a door that "moves"
    // here changes no state of its own. Tests compare the whole list, so an extra call, a missing
    // one or a changed order all fail.
    std::vector<std::string> calls;
    void MoveDoor() override { calls.push_back("MoveDoor"); }
    void MoveDoorADS() override { calls.push_back("MoveDoorADS"); }
    void MoveObj() override { calls.push_back("MoveObj"); }
    void RotationObj() override { calls.push_back("RotationObj"); }
    void SetActiveObj() override { calls.push_back("SetActiveObj"); }
    void MiniGame1Map1() override { calls.push_back("MiniGame1Map1"); }
    void MiniGame1Map2() override { calls.push_back("MiniGame1Map2"); }
    void MiniGame2Map3() override { calls.push_back("MiniGame2Map3"); }
    void CheckSetActive() override { calls.push_back("CheckSetActive"); }
    void SetActiveButton1Map2() override { calls.push_back("SetActiveButton1Map2"); }
    void SetActiveButton2Map2() override { calls.push_back("SetActiveButton2Map2"); }
    void SetPaperMap2() override { calls.push_back("SetPaperMap2"); }
    void CheckAnalyticsMoveAnim() override { calls.push_back("CheckAnalyticsMoveAnim"); }
    void CheckAnalyticsPickUp() override { calls.push_back("CheckAnalyticsPickUp"); }
    void HitRocketMap3() override { calls.push_back("HitRocketMap3"); }
    void RefillBlood() override { calls.push_back("RefillBlood"); }
    void ReleaseBirds() override { calls.push_back("ReleaseBirds"); }
    void PickUpBloodMonsters() override { calls.push_back("PickUpBloodMonsters"); }
    void SpeechItemMap() override { calls.push_back("SpeechItemMap"); }
    void MoveElevator() override { calls.push_back("MoveElevator"); }
};

// Tests reach the selector in two ways. Some add a main camera and place objects in front of it,
// so that the per-frame ray chooses the selection. The others set the selection by hand and call
// Shooting directly, which leaves the ray out. The scene keeps its sounds, events, cards and toys
// through a whole test, so later steps build on what earlier ones left.
class SelectionTest : public testsupport::HudSceneTest {
protected:
    // The scene has to be playing and a few frames old before the MapController and AudioManager
    // singletons are fetched. Sounds and events from start-up are dropped last, so that counts in
    // the tests begin at zero.
    SelectionTest() {
        Play(0);
        StepFrames(2);
        GameObject* go = Make("Selector");
        sel = go->AddComponent<SelectionManager>();
        sel->useButton = Make("UseButton", nullptr, false);
        sel->needles = Make("NeedlesButton", nullptr, false);
        sel->popupUse = Make("PopupUse");  // active: a selection set by hand stays
        mc = MapController::ins.get();
        audio = AudioManager::ins.get();
        audio->played.clear();
        analytics->events.clear();
    }

    /// A tappable object: tagged, with a renderer, a tap box and a visible first child.
    RecordingItems* Target(StatusItem status, const std::string& name = "Target", const char* tag = "Items") {
        GameObject* go = Make(name);
        go->tag = tag;
        go->AddComponent<MeshRenderer>();
        auto* item = go->AddComponent<RecordingItems>();
        item->boxCollider = go->AddComponent<BoxCollider>();
        Make("Look", go);
        item->statusItem = status;
        return item;
    }
    /// Selects the object and taps the use button once the debounce has passed.
    void Tap(Items* item) {
        StepSeconds(0.6);
        sel->_selection = item->transform();
        sel->Shooting();
    }
    // Counts every play since the list was last cleared, so a test that taps several objects must
    // clear the list between them or expect the running total.
    int Count(const std::string& sound) const {
        return static_cast<int>(std::count(audio->played.begin(), audio->played.end(), sound));
    }
    bool Logged(const std::string& name) const {
        for (const auto& e : analytics->events)
            if (e.name == name) return true;
        return false;
    }
    // Record i, its icon and its count label share one index, so missing entries are added to all
    // three lists together. The lists are never shortened: a shorter argument leaves the later
    // records as they were, and Toys() would still return them.
    void SetToys(const std::vector<int>& numbers) {
        for (size_t i = 0; i < numbers.size(); ++i) {
            if (i >= gm->dataItemFutile.size()) {
                auto toy = std::make_shared<SaveItemFutile>();
                toy->id = static_cast<int>(i);
                gm->dataItemFutile.push_back(toy);
                hud->itemFutile.push_back(Child("Toy" + std::to_string(i))->AddComponent<Image>());
                hud->txtItemFutile.push_back(Child("ToyCount" + std::to_string(i))->AddComponent<Text>());
            }
            gm->dataItemFutile[i]->number = numbers[i];
            // White and "x" are known starting marks. A grey icon or a number found later must
            // have been written by the code under test, and a remaining "x" proves that a label
            // was left alone.
            hud->itemFutile[i]->color = Color::white();
            hud->txtItemFutile[i]->SetText("x");
        }
    }
    std::vector<int> Toys() const {
        std::vector<int> out;
        for (const auto& t : gm->dataItemFutile) out.push_back(t->number);
        return out;
    }
    // Compares with the exact colour used for an empty record, so any other dimmed shade counts as
    // not grey.
    static bool Grey(const Image* icon) { return icon->color == Color(0.5f, 0.5f, 0.5f, 1); }

    SelectionManager* sel = nullptr;
    MapController* mc = nullptr;
    AudioManager* audio = nullptr;
};

}  // namespace

TEST_F(SelectionTest, TapsWithinHalfASecondDispatchOnce) {
    RecordingItems* paper = Target(StatusItem::PICK);
    paper->typeItem = TypeItem::PAPER;
    // Unlike Tap, this adds no wait of its own, which leaves the spacing between taps to the test.
    auto tap = [&] {
        sel->_selection = paper->transform();
        sel->Shooting();
    };
    tap();
    StepSeconds(0.3);
    tap();
    EXPECT_EQ(paper->calls.size(), 1u);
    // The half second runs from the last accepted tap. Here 0.3 + 0.21 = 0.51 s have passed since
    // that one, but only 0.21 s since the refused tap, so a refused tap must not restart the wait.
    StepSeconds(0.21);  // 0.5 s after the first tap
    tap();
    EXPECT_EQ(paper->calls.size(), 2u);
}

// Each refusal is checked by the hand as well as by the calls: animHand must stay false, because
// the hand may move only once a tap has found a selected object with both an Items component and a
// renderer.
TEST_F(SelectionTest, TapWithoutSelectionItemsOrRendererDoesNothing) {
    PlayerMovement* pm = gc->playerMovement.get();
    ASSERT_NE(pm, nullptr);
    sel->Shooting();  // nothing selected
    EXPECT_FALSE(pm->animHand);

    GameObject* bare = Make("Bare");
    bare->AddComponent<MeshRenderer>();
    sel->_selection = &bare->transform;
    // Waiting out the debounce leaves the lack of an Items component as the reason nothing
    // happens. Without the wait, the test could pass merely because the tap came too early.
    StepSeconds(0.6);
    sel->Shooting();
    EXPECT_FALSE(pm->animHand);

    RecordingItems* hidden = Target(StatusItem::PICK);
    hidden->typeItem = TypeItem::PAPER;
    // Only the renderer goes and the Items component stays, so this covers the other half of the
    // check. The frames that Tap runs first let the removal take effect before the tap.
    world->Destroy(hidden->gameObject()->GetComponent<MeshRenderer>());
    Tap(hidden);
    EXPECT_TRUE(hidden->calls.empty());
    EXPECT_FALSE(pm->animHand);
    EXPECT_TRUE(audio->played.empty());

    // A real tap moves the hand for half a second.
    RecordingItems* paper = Target(StatusItem::PICK, "Paper");
    paper->typeItem = TypeItem::PAPER;
    Tap(paper);
    StepFrames(1);
    EXPECT_TRUE(pm->animHand);
    StepSeconds(0.55);
    EXPECT_FALSE(pm->animHand);
}

// The camera keeps its default pose: objects at x = 0 with a positive z lie straight ahead, and x
// = 50 is out of view. The stages share one card and later one monster, so each stage depends on
// where the previous one left them.
TEST_F(SelectionTest, TheSelectionIsWhatTheViewMeetsNowAndOnlyThatIsHighlighted) {
    GameObject* camObject = Make("ViewCamera");
    camObject->tag = Camera::kMainCameraTag;
    camObject->AddComponent<Camera>();
    RecordingItems* card = Target(StatusItem::PICK, "Card");
    card->transform()->SetPosition({0, 0, 5});
    // This second renderer sits on the child, so the test can tell a highlight that reaches the
    // object's parts from one that marks the object alone.
    auto* look = card->gameObject()->children().front()->AddComponent<MeshRenderer>();
    auto* ownRenderer = card->gameObject()->GetComponent<MeshRenderer>();
    StepFrames(2);
    EXPECT_EQ(sel->_selection.get(), card->transform());
    EXPECT_TRUE(sel->useButton->activeSelf());
    EXPECT_FALSE(sel->needles->activeSelf());
    EXPECT_TRUE(ownRenderer->highlighted);
    EXPECT_TRUE(look->highlighted) << "the object's parts are marked with it";
    // While the card stays in view the button is never switched off in between, which would
    // cancel a finger pressing it.
    int disables = 0;
    // The probe counts OnDisable hooks, so it catches the button being switched off and on again
    // within one frame. Checking activeSelf after the frame would miss that, since the button
    // would already be back on.
    sel->useButton->AddComponent<testsupport::Probe>()->onHook = [&](testsupport::Probe&, const char* hook) {
        if (std::string_view(hook) == "OnDisable") ++disables;
    };
    StepFrames(3);
    EXPECT_EQ(disables, 0);

    // Looking away drops the selection, its button and its highlight, whatever popupUse shows.
    for (bool popupShown : {true, false}) {
        SCOPED_TRACE(popupShown);
        sel->popupUse->SetActive(popupShown);
        // Each pass first brings the card back into view. Without this the second pass would start
        // with nothing selected, and its checks for a dropped selection would prove nothing.
        card->transform()->SetPosition({0, 0, 5});
        StepFrames(2);
        card->transform()->SetPosition({50, 0, 5});
        StepFrames(2);
        EXPECT_FALSE(sel->_selection);
        EXPECT_FALSE(sel->useButton->activeSelf());
        EXPECT_FALSE(ownRenderer->highlighted);
        EXPECT_FALSE(look->highlighted);
    }

    // Looked at but no longer tappable: hidden, untagged or used.
    card->transform()->SetPosition({0, 0, 5});
    // Each entry takes a flag: true makes the card untappable and false restores it. The loop
    // undoes each case before the next and asserts that the card is selected again, so one
    // condition at a time is tested.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> untappable = {
        {"renderer off", [&](bool off) { ownRenderer->SetEnabled(!off); }},
        {"untagged", [&](bool off) { card->gameObject()->tag = off ? "Untagged" : "Items"; }},
        {"an open door", [&](bool off) {
             // Status and canPickUp change together because this case is an ANIM object that has
             // already been used. Restoring sets PICK and clears canPickUp, so the next use of the
             // card starts fresh.
             card->statusItem = off ? StatusItem::ANIM : StatusItem::PICK;
             card->canPickUp = off;
         }},
    };
    for (const auto& [name, set] : untappable) {
        SCOPED_TRACE(name);
        StepFrames(2);
        ASSERT_EQ(sel->_selection.get(), card->transform());
        set(true);
        StepFrames(1);
        EXPECT_FALSE(sel->_selection);
        EXPECT_FALSE(sel->useButton->activeSelf());
        EXPECT_FALSE(ownRenderer->highlighted);
        set(false);
    }

    // A syringe target shows the syringe button; beyond the ray's length nothing is met.
    RecordingItems* monster = Target(StatusItem::PICK, "Monster", "Needles");
    auto* body = monster->gameObject()->GetComponent<MeshRenderer>();
    monster->transform()->SetPosition({0, 0, 4});
    StepFrames(2);
    EXPECT_EQ(sel->_selection.get(), monster->transform());
    EXPECT_TRUE(sel->needles->activeSelf());
    EXPECT_FALSE(sel->useButton->activeSelf());
    EXPECT_FALSE(ownRenderer->highlighted);
    EXPECT_TRUE(body->highlighted);
    // Both objects move away, since the card at 5 would otherwise become the selection as soon as
    // the monster left. Nothing is met at 12, while the next stage finds the monster at 8, so the
    // ray's length lies between the two.
    monster->transform()->SetPosition({0, 0, 12});
    card->transform()->SetPosition({0, 0, 12});
    StepFrames(2);
    EXPECT_FALSE(sel->_selection);

    // Outside play nothing is looked at or marked; nor once the selection is switched off or gone.
    monster->transform()->SetPosition({0, 0, 8});
    StepFrames(2);
    ASSERT_TRUE(body->highlighted);
    gc->inGame = false;
    StepFrames(1);
    EXPECT_FALSE(sel->_selection);
    EXPECT_FALSE(sel->needles->activeSelf());
    EXPECT_FALSE(body->highlighted);
    gc->inGame = true;
    StepFrames(1);
    ASSERT_TRUE(body->highlighted);
    sel->SetEnabled(false);
    // No frame is stepped here: switching the component off must clear the mark at once. The mark
    // is kept on the target's renderer, so it would stay lit if the selector did not remove it
    // when disabled or destroyed.
    EXPECT_FALSE(body->highlighted);
    sel->SetEnabled(true);
    StepFrames(1);
    ASSERT_TRUE(body->highlighted);
    world->Destroy(sel->gameObject());
    StepFrames(1);
    EXPECT_FALSE(body->highlighted);
}

TEST_F(SelectionTest, KeyKeyPressesTheUseButtonOnWhatTheViewMeetsDuringPlayOnly) {
    GameObject* camObject = Make("ViewCamera");
    camObject->tag = Camera::kMainCameraTag;
    camObject->AddComponent<Camera>();
    RecordingItems* paper = Target(StatusItem::PICK);
    paper->typeItem = TypeItem::PAPER;
    paper->transform()->SetPosition({0, 0, 5});
    // The key is held for one frame and released in the next, so each call is a separate press.
    // The 0.6 s wait before it rules out the debounce as the reason why the later presses add no
    // call.
    auto press = [&] {
        StepSeconds(0.6);
        world->input.PushKey(KeyCode::H, true);
        StepFrames(1);
        world->input.PushKey(KeyCode::H, false);
        StepFrames(1);
    };
    press();
    EXPECT_EQ(paper->calls.size(), 1u);
    paper->transform()->SetPosition({50, 0, 5});  // turned away
    press();
    EXPECT_EQ(paper->calls.size(), 1u);
    // The paper returns to view before play is stopped, so inGame is the only thing left that can
    // block the third press. The count of 1 comes from the first press alone.
    paper->transform()->SetPosition({0, 0, 5});
    gc->inGame = false;
    press();
    EXPECT_EQ(paper->calls.size(), 1u);
}

// The card is selected by the ray here, because looking at it is what opens the hint. The hint
// also takes over movement: the stick is pushed forward beforehand, and its input must then read
// zero with its background hidden.
TEST_F(SelectionTest, TutorialKeyCardShowsTheHintUntilAnyCardIsTakenForGood) {
    GameObject* camObject = Make("ViewCamera");
    camObject->tag = Camera::kMainCameraTag;
    camObject->AddComponent<Camera>();
    sel->popupUse->SetActive(false);
    RecordingItems* card = Target(StatusItem::PICK, "Card");
    card->typeItem = TypeItem::KEY;
    card->checkAnalytics = CheckAnalytics::KEYTUTORIALS;
    // The id is the index into numberKeys, so taking this card raises numberKeys[2], while
    // theNumberOfItems[0] counts cards of every id. Both must rise together.
    card->id = 2;
    card->transform()->SetPosition({0, 0, 5});
    GameObject* arrow = Make("ArrowKey");
    card->arrowTutorialsKey = arrow;
    GameObject* opened = Make("Opened", nullptr, false);
    // The objects in setActiveCondition are switched on when the card is taken, so this one starts
    // inactive to make the change visible.
    card->setActiveCondition = {opened};
    stick->SetInput({0, 1});
    StepFrames(2);
    EXPECT_TRUE(hud->popupTutorialUse->activeSelf());
    EXPECT_EQ(stick->input(), glm::vec2(0, 0));
    EXPECT_FALSE(stick->background->gameObject()->activeSelf());

    sel->Shooting();
    EXPECT_FALSE(hud->popupTutorialUse->activeSelf());
    EXPECT_EQ(static_cast<int>(Prefs::TUTORIAL), 1);
    EXPECT_EQ(gc->numberKeys[2].number, 1);
    EXPECT_EQ(gc->theNumberOfItems[0].number, 1);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_TRUE(opened->activeSelf());
    EXPECT_EQ(card->calls, (std::vector<std::string>{"CheckAnalyticsPickUp", "CheckSetActive", "SpeechItemMap"}));
    EXPECT_EQ(Count("PickKey"), 1);
    // The card stays active but can no longer be seen or hit.
    EXPECT_TRUE(card->gameObject()->activeSelf());
    EXPECT_FALSE(card->gameObject()->GetComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(card->gameObject()->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(card->gameObject()->children().front()->activeSelf());

    // Reading the flag after the store is reopened shows that it was saved and not only held in
    // memory. The second card carries the same KEYTUTORIALS mark, so the saved flag is what keeps
    // its hint closed.
    ReopenStore();
    EXPECT_EQ(static_cast<int>(Prefs::TUTORIAL), 1);
    RecordingItems* second = Target(StatusItem::PICK, "Card2");
    second->checkAnalytics = CheckAnalytics::KEYTUTORIALS;
    second->transform()->SetPosition({0, 0, 4});
    StepFrames(2);
    EXPECT_FALSE(hud->popupTutorialUse->activeSelf());
}

// Each row sets the status and the fields that could choose an operation, then compares the calls,
// the sounds and whether the object stays active. A row with no calls and no sounds looks just
// like a tap that found no operation, so the dispatch table test below is what shows that such
// rows exist.
TEST_F(SelectionTest, DispatchRowsCallTheirOperationsAndSounds) {
    struct Case {
        const char* name;
        StatusItem status;
        TypeItem typeItem;
        TypeButton typeButton;
        GameItem gameItem;
        std::vector<std::string> calls;
        std::vector<std::string> sounds;
        bool staysActive;
    };
    // K, B and G fill the columns that a row's status does not choose by, which keeps the column
    // that matters easy to see.
    const TypeItem K = TypeItem::KEY;
    const TypeButton B = TypeButton::NONE;
    const GameItem G = GameItem::NONE;
    // The operation cannot be worked out from the enum name: MINIGAME1MAP3 leads to MiniGame2Map3
    // and MINIGAME2MAP3 to RefillBlood. The last row depends on no card being held, so a row that
    // hands out a card must not come before it.
    const std::vector<Case> cases = {
        {"paper", StatusItem::PICK, TypeItem::PAPER, B, G, {"SetPaperMap2"}, {"CollectItem"}, true},
        {"toys", StatusItem::PICK, TypeItem::TOYS, B, G, {}, {}, true},
        {"plain door", StatusItem::ANIM, K, TypeButton::ButtonNotKeyDoor, G, {"MoveDoor"}, {"OpenDoorNotKey"}, true},
        {"mover", StatusItem::ANIM, K, TypeButton::ButtonMoveObj, G, {"MoveObj"}, {"OpenDoorNotKey"}, true},
        {"cabinet", StatusItem::ANIM, K, TypeButton::ButtonRotation, G, {"RotationObj"}, {"OpenDoorNotKey"}, true},
        {"lift", StatusItem::ANIM, K, TypeButton::ButtonElevator, G, {"MoveElevator"}, {"OpenDoorNotKey"}, true},
        {"condition", StatusItem::SHOWCONDITION, K, B, G, {}, {}, true},
        {"release bird", StatusItem::RELEASE, TypeItem::BIRDS, B, G, {"ReleaseBirds"}, {}, true},
        {"release syringe", StatusItem::RELEASE, TypeItem::NEEDLES, B, G, {}, {"OpenDoorKey"}, true},
        {"release rocket", StatusItem::RELEASE, TypeItem::ROCKET, B, G, {"HitRocketMap3"}, {}, false},
        {"wires", StatusItem::GAMECONDITION, K, B, GameItem::MINIGAME1MAP2, {"MiniGame1Map2"}, {}, true},
        {"code lock", StatusItem::GAMECONDITION, K, B, GameItem::MINIGAME1MAP3, {"MiniGame2Map3"}, {}, true},
        {"bottle", StatusItem::GAMECONDITION, K, B, GameItem::MINIGAME2MAP3, {"RefillBlood"}, {}, true},
        {"map-2 button", StatusItem::SETACTIVE, K, TypeButton::ButtonActiveButton1Map2, G,
         {"SetActiveButton1Map2", "CheckAnalyticsMoveAnim"}, {}, true},
        {"map-2 button 2", StatusItem::SETACTIVE, K, TypeButton::ButtonActiveButton2Map2, G,
         {"SetActiveButton2Map2"}, {}, true},
        {"key panel, no card", StatusItem::SETACTIVE, K, TypeButton::ButtonKeyDoor, G, {}, {"NotOpenDoorKey"}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio->played.clear();
        RecordingItems* item = Target(c.status, "Row" + std::to_string(n++));
        item->typeItem = c.typeItem;
        item->typeButton = c.typeButton;
        item->gameItem = c.gameItem;
        // A rocket is put in hand before every row, because releasing one uses it up. Only the
        // rocket row checks that the count falls from 1 to 0 and that its HUD icon goes away.
        mc->rocketCurrent = 1;
        hud->itemRocket->SetActive(true);
        Tap(item);
        EXPECT_EQ(item->calls, c.calls);
        EXPECT_EQ(audio->played, c.sounds);
        EXPECT_EQ(item->gameObject()->activeSelf(), c.staysActive);
        if (c.typeItem == TypeItem::ROCKET) {
            EXPECT_EQ(mc->rocketCurrent, 0);
            EXPECT_FALSE(hud->itemRocket->activeSelf());
        }
    }
}

TEST_F(SelectionTest, PickUpRowsKeepTheirBookkeeping) {
    // Rocket and syringe.
    RecordingItems* rocket = Target(StatusItem::PICK, "Rocket");
    rocket->typeItem = TypeItem::ROCKET;
    Tap(rocket);
    EXPECT_EQ(mc->rocketCurrent, 1);
    EXPECT_FALSE(rocket->gameObject()->activeSelf());

    RecordingItems* syringe = Target(StatusItem::PICK, "Syringe");
    syringe->typeItem = TypeItem::NEEDLES;
    GameObject* monster = Make("Monster");
    // Taking the syringe gives the listed objects the "Needles" tag, the same tag that makes the
    // ray test's monster a target for the needles button. The monster starts without it, so the
    // tag must come from the pick-up.
    syringe->setActiveCondition = {monster};
    hud->conditionsMap3->SetActive(false);
    Tap(syringe);
    EXPECT_EQ(mc->needlesCurrent, 1);
    EXPECT_TRUE(hud->conditionsMap3->activeSelf());
    EXPECT_EQ(monster->tag, "Needles");
    EXPECT_FALSE(syringe->gameObject()->activeSelf());

    // Blood samples: more from the large monsters, and only once each.
    struct Sample {
        int id;
        float ml;
    };
    // Id 7 yields 0.3 and id 6 yields 0.1. The bottle is emptied before each sample so that the
    // amounts do not add up, and the comparison allows for float rounding. Removing the tag is
    // what makes a sample single-use, since the ray does not select untagged objects.
    for (Sample s : {Sample{7, 0.3f}, Sample{6, 0.1f}}) {
        SCOPED_TRACE(s.id);
        mc->mlBottleBlood = 0;
        RecordingItems* m = Target(StatusItem::PICK, "Sampled", "Needles");
        m->typeItem = TypeItem::MONSTERS;
        m->id = s.id;
        Tap(m);
        EXPECT_NEAR(mc->mlBottleBlood, s.ml, 1e-6f);
        EXPECT_EQ(m->gameObject()->tag, "Untagged");
        EXPECT_EQ(m->calls, std::vector<std::string>{"PickUpBloodMonsters"});
        EXPECT_EQ(Count("PullBlood"), 1);
        audio->played.clear();
    }

    // Birds: one at a time.
    birds->SetActive(true);
    RecordingItems* bird = Target(StatusItem::PICK, "Bird");
    bird->typeItem = TypeItem::BIRDS;
    Tap(bird);
    EXPECT_TRUE(bird->gameObject()->activeSelf());
    EXPECT_EQ(Count("NotOpenDoorKey"), 1);
    EXPECT_EQ(hud->textConditions->text(), "Bring the bird to the nest before catching another one.");
    EXPECT_FALSE(Logged("PICK_UP_BIRDS_MAP3"));
    birds->SetActive(false);
    Tap(bird);
    EXPECT_FALSE(bird->gameObject()->activeSelf());
    EXPECT_TRUE(birds->activeSelf());
    EXPECT_EQ(Count("PickBirds"), 1);
    EXPECT_TRUE(Logged("PICK_UP_BIRDS_MAP3"));

    // Tools go to the player's view and the store.
    PlayerMovement* pm = gc->playerMovement.get();
    // Both tools start hidden, and the order of the two pick-ups matters. Taking the remote shows
    // it and stores 1. Taking the hand then hides the remote, raises its stored value to 2 and
    // stores 1 for the hand.
    pm->remoteControl = Make("PlayerRemote", nullptr, false);
    pm->handControl = Make("PlayerHand", nullptr, false);
    RecordingItems* remoteItem = Target(StatusItem::PICK, "RemoteItem");
    remoteItem->typeItem = TypeItem::REMOTECONTROL;
    Tap(remoteItem);
    EXPECT_TRUE(pm->remoteControl->activeSelf());
    EXPECT_EQ(static_cast<int>(Prefs::SAVE_REMOTECONTROL), 1);
    EXPECT_FALSE(remoteItem->gameObject()->activeSelf());
    RecordingItems* handItem = Target(StatusItem::PICK, "HandItem");
    handItem->typeItem = TypeItem::HANDCONTROL;
    Tap(handItem);
    EXPECT_FALSE(pm->remoteControl->activeSelf());
    EXPECT_TRUE(pm->handControl->activeSelf());
    EXPECT_EQ(static_cast<int>(Prefs::SAVE_REMOTECONTROL), 2);
    EXPECT_EQ(static_cast<int>(Prefs::SAVE_HANDCONTROL), 1);
    EXPECT_EQ(gc->theNumberOfItems[1].number, 0);  // tools are not counted
}

// Card counts run on through the test: the key door takes id 1 from 2 to 1, the panel from 1 to 0,
// and the first desks panel therefore meets an empty hand. Reordering these parts changes what
// each one tests.
TEST_F(SelectionTest, KeyDoorsAndPanelsSpendCardsOnlyWhenHeld) {
    // ANIM key door without a card: refused, offer shown; with one: opened and the card spent.
    RecordingItems* door = Target(StatusItem::ANIM, "KeyDoor");
    door->typeButton = TypeButton::ButtonKeyDoor;
    door->id = 1;
    door->adsObjToys = Make("Offer", nullptr, false);
    door->arrowTutorialsKey = Make("Arrow");
    Tap(door);
    EXPECT_TRUE(door->calls.empty());
    EXPECT_EQ(audio->played, std::vector<std::string>{"NotOpenDoorKey"});
    EXPECT_TRUE(door->adsObjToys->activeSelf());
    // numberKeys holds the cards of one id and theNumberOfItems[0] the total. Opening spends one
    // from each, so both are set to 2 and both must read 1 afterwards.
    gc->numberKeys[1].number = 2;
    gc->theNumberOfItems[0].number = 2;
    door->typeItem = TypeItem::NONE;  // what the door is says nothing of what it takes: a key card
    Tap(door);
    EXPECT_EQ(door->calls, (std::vector<std::string>{"MoveDoor", "SpeechItemMap"}));
    EXPECT_EQ(gc->numberKeys[1].number, 1);
    EXPECT_EQ(gc->theNumberOfItems[0].number, 1);
    EXPECT_FALSE(door->arrowTutorialsKey->activeSelf());
    EXPECT_EQ(Count("OpenDoorKey"), 1);
    EXPECT_TRUE(log.errors.empty());
    // An open door can no longer be tapped: neither kind does anything, not even a sound.
    for (TypeButton kind : {TypeButton::ButtonKeyDoor, TypeButton::ButtonNotKeyDoor}) {
        RecordingItems* open = Target(StatusItem::ANIM, "Open");
        open->typeButton = kind;
        // The recorded MoveDoor changes nothing on the door, so the opened state is set by hand.
        // Tap runs no frame after selecting, so the empty selection checked at the end must come
        // from Shooting itself.
        open->canPickUp = true;
        audio->played.clear();
        Tap(open);
        EXPECT_TRUE(open->calls.empty());
        EXPECT_TRUE(audio->played.empty());
        EXPECT_FALSE(sel->_selection);
    }

    // SETACTIVE key panel.
    RecordingItems* panel = Target(StatusItem::SETACTIVE, "Panel");
    panel->typeButton = TypeButton::ButtonKeyDoor;
    panel->id = 1;
    Tap(panel);
    EXPECT_EQ(panel->calls, std::vector<std::string>{"SetActiveObj"});
    EXPECT_EQ(gc->numberKeys[1].number, 0);
    EXPECT_EQ(gc->theNumberOfItems[0].number, 0);

    // The desks panel is marked used even without a card; with one it wakes the desks.
    RecordingItems* desks = Target(StatusItem::SETACTIVE, "Desks");
    desks->typeButton = TypeButton::ButtonACTIVEMINIGAME1;
    desks->id = 1;
    Tap(desks);
    EXPECT_TRUE(desks->canPickUp);
    EXPECT_TRUE(desks->calls.empty());
    RecordingItems* desks2 = Target(StatusItem::SETACTIVE, "Desks2");
    desks2->typeButton = TypeButton::ButtonACTIVEMINIGAME1;
    desks2->id = 1;
    RecordingItems* desk = Target(StatusItem::GAMECONDITION, "Desk");
    // The desk starts with its box off and so cannot be hit. A paid panel swaps the two: its own
    // box goes off and the boxes of the objects in setActiveCondition come on.
    desk->boxCollider->SetEnabled(false);
    desks2->setActiveCondition = {desk->gameObject()};
    desks2->arrowTutorials = Make("DeskArrow", nullptr, false);
    // Only the count for id 1 is raised, while the total is still 0 from the panel before. The
    // desks open all the same, so holding a card is judged here by numberKeys.
    gc->numberKeys[1].number = 1;
    audio->played.clear();
    Tap(desks2);
    EXPECT_TRUE(desks2->canPickUp);
    EXPECT_EQ(desks2->calls, std::vector<std::string>{"CheckAnalyticsMoveAnim"});
    EXPECT_FALSE(desks2->boxCollider->enabled());
    EXPECT_TRUE(desk->boxCollider->enabled());
    EXPECT_TRUE(desks2->arrowTutorials->activeSelf());
    EXPECT_EQ(hud->textConditions->text(), "Are the rank pictures on the wall related to these desks?");
    EXPECT_EQ(audio->played, std::vector<std::string>{"OpenDoorKey"});
    EXPECT_EQ(gc->numberKeys[1].number, 0);
}

TEST_F(SelectionTest, ToysAreCountedAndLogOnlyWhileTheFirstChapterIsUnfinished) {
    struct Case {
        int level;
        bool logs;
    };
    for (Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.level);
        Prefs::LEVEL = c.level;
        analytics->events.clear();
        // The stored flag is cleared in each round, so the missing event at level 1 is due to the
        // level and not to the event having been logged before.
        Prefs::FB_PICKUP_TOY2_MAP1 = 0;
        // SAVE_TOYS carries over from the first round to the second, so the check is for one more
        // than before and not for a fixed number. The event name counts from one: id 1 logs TOY2.
        const int before = Prefs::SAVE_TOYS;
        RecordingItems* toy = Target(StatusItem::ITEMFUTILE, "Toy");
        toy->id = 1;
        sel->useButton->SetActive(true);
        Tap(toy);
        EXPECT_EQ(Count("CollectItem"), 1);
        EXPECT_EQ(static_cast<int>(Prefs::SAVE_TOYS), before + 1);
        EXPECT_FALSE(sel->useButton->activeSelf());
        EXPECT_EQ(Logged("PickUp_TOY2_Map1"), c.logs);
        StepFrames(1);
        EXPECT_EQ(world->Find("Toy"), nullptr);
        audio->played.clear();
    }
}

TEST_F(SelectionTest, ToyDoorTakesAtMostTwoPerRecordAndGreysTheEmptyOnes) {
    mc->toysMax = 5;
    SetToys({3, 1, 4});
    RecordingItems* door = Target(StatusItem::ANIM, "ToyDoor");
    door->typeButton = TypeButton::ButtonNotKeyDoor;
    door->objToys = Make("ToyLock");
    door->adsObjToys = Make("ToyOffer", nullptr, false);

    // The records add up to 8, yet the door refuses, so the price of 5 is compared with SAVE_TOYS
    // and not with the sum of the records.
    Prefs::SAVE_TOYS = 4;  // too few: the offer, nothing taken
    Tap(door);
    EXPECT_TRUE(door->adsObjToys->activeSelf());
    EXPECT_EQ(Toys(), (std::vector<int>{3, 1, 4}));
    EXPECT_TRUE(door->calls.empty());

    // The price of 5 is taken in record order, at most two from each: 3 gives 2, 1 gives 1 and 4
    // gives 2, leaving 1, 0 and 2. The total falls from 8 to 3. Only the emptied record turns grey
    // and has its label rewritten, and the first keeps its "x".
    Prefs::SAVE_TOYS = 8;
    Tap(door);
    EXPECT_EQ(door->calls, std::vector<std::string>{"MoveDoor"});
    EXPECT_FALSE(door->objToys->activeSelf());
    EXPECT_EQ(static_cast<int>(Prefs::SAVE_TOYS), 3);
    EXPECT_EQ(Toys(), (std::vector<int>{1, 0, 2}));
    EXPECT_FALSE(Grey(hud->itemFutile[0].get()));
    EXPECT_TRUE(Grey(hud->itemFutile[1].get()));
    EXPECT_FALSE(Grey(hud->itemFutile[2].get()));
    EXPECT_EQ(hud->txtItemFutile[1]->text(), "0");
    EXPECT_EQ(hud->txtItemFutile[0]->text(), "x");
}

// With haveKey set and no card in the total, the reward is the toys and not an open door: the
// offer object is hidden while the lock in objToys stays.
TEST_F(SelectionTest, ToyDoorOfferWithoutACardPaysInToys) {
    mc->toysMax = 5;
    GameObject* label = Make("ToysLabel");
    label->AddComponent<TextMesh>();
    mc->toys = label;
    // The records are cleared before the grant, which then gives 2, 2, 1 and 0. Topping up the old
    // values instead would have given 2, 3, 2 and 2. The last record ends lower than it began, so
    // its icon must turn grey and its label must read 0.
    SetToys({0, 3, 0, 1});
    RecordingItems* door = Target(StatusItem::ANIM, "ToyKeyDoor");
    door->objToys = Make("ToyLock");
    door->haveKey = true;
    gc->theNumberOfItems[0].number = 0;
    sel->ShowRewardsDoor(door);
    EXPECT_EQ(Toys(), (std::vector<int>{2, 2, 1, 0}));
    EXPECT_EQ(static_cast<int>(Prefs::SAVE_TOYS), 5);
    EXPECT_EQ(label->GetComponent<TextMesh>()->text, "5/5Toys");
    EXPECT_TRUE(door->calls.empty());  // the door stays shut
    EXPECT_FALSE(door->gameObject()->activeSelf());
    EXPECT_TRUE(door->objToys->activeSelf());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(hud->itemFutile[static_cast<size_t>(i)]->color, Color::white()) << i;
    EXPECT_TRUE(Grey(hud->itemFutile[3].get()));
    EXPECT_EQ(hud->txtItemFutile[0]->text(), "2");
    EXPECT_EQ(hud->txtItemFutile[3]->text(), "0");
}

// The three cases cover a door that needs no card, one that needs a card which is held, and an
// offer that no door names. In the last case there is no door to open, so the offer runs
// MoveDoorADS itself.
TEST_F(SelectionTest, ToyDoorOfferOpensItsDoorOnceWhenNoCardIsNeededOrOneIsHeld) {
    struct Case {
        bool haveKey;
        int cards;
        bool doorNamesOffer;
    };
    for (Case c : {Case{false, 0, true}, Case{true, 2, true}, Case{false, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.haveKey << c.doorNamesOffer);
        // Opening through the offer clears every record, whatever it holds. A payment of at most
        // two per record would have left 0, 0 and 1 here, so the expected zeros tell the two
        // apart.
        SetToys({2, 1, 3});
        Prefs::SAVE_TOYS = 6;
        gc->theNumberOfItems[0].number = c.cards;
        // As in the maps: the door and the offer it shows, under one map root.
        RecordingItems* door = Target(StatusItem::ANIM, "ToyDoor");
        RecordingItems* offer = Target(StatusItem::ANIM, "ToyDoorOffer");
        door->transform()->SetParent(mc->transform());
        offer->transform()->SetParent(mc->transform());
        door->objToys = offer->objToys = Make("ToyLock");
        // The link runs from the door to its offer, and this test sets none back. ShowRewardsDoor
        // receives only the offer, so it has to find the door that names it.
        if (c.doorNamesOffer) door->adsObjToys = offer->gameObject();
        offer->haveKey = c.haveKey;
        sel->ShowRewardsDoor(offer);
        // The first call sets canPickUp on the offer, which must stop this one. If it ran again,
        // the call lists below would hold two entries.
        sel->ShowRewardsDoor(offer);  // a second answer pays nothing
        if (c.doorNamesOffer) {
            // The door's own routine runs on the door, which stays shown.
            EXPECT_EQ(door->calls, std::vector<std::string>{"MoveDoor"});
            EXPECT_TRUE(offer->calls.empty());
        } else {
            EXPECT_EQ(offer->calls, std::vector<std::string>{"MoveDoorADS"});
        }
        EXPECT_TRUE(offer->canPickUp);
        EXPECT_EQ(Toys(), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(static_cast<int>(Prefs::SAVE_TOYS), 0);
        EXPECT_FALSE(offer->objToys->activeSelf());
        EXPECT_FALSE(offer->gameObject()->activeSelf());
        EXPECT_EQ(gc->theNumberOfItems[0].number, c.cards);  // cards are not spent
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(Grey(hud->itemFutile[i].get()));
            EXPECT_EQ(hud->txtItemFutile[i]->text(), "0");
        }
        // The old pair is removed and a frame stepped before the next round, so that no earlier
        // door or offer is left under the map root when the next offer is answered.
        world->Destroy(door->gameObject());
        world->Destroy(offer->gameObject());
        StepFrames(1);
    }
}

TEST_F(SelectionTest, PlainDoorOfferZeroesTheCardsAndMovesTheTutorialOn) {
    GameObject* tutorial = Make("Tutorial");
    auto* tc = tutorial->AddComponent<TutorialController>();
    RecordingItems* next = Target(StatusItem::ANIM, "NextArrow");
    RecordingItems* door = Target(StatusItem::ANIM, "AdsDoor");
    door->typeButton = TypeButton::ButtonDoorAds;
    door->id = 2;
    door->tutorialMap1 = true;
    door->arrowTutorials = next->gameObject();
    GameObject* hint = Make("Hint");
    door->setActiveCondition = {hint};
    // The reward sets both counts to zero and does not spend a single card, so they start at 3:
    // spending one would leave 2.
    gc->numberKeys[2].number = 3;
    gc->theNumberOfItems[0].number = 3;

    // The refused call comes first, while the cards and the tutorial are untouched. The same door
    // is then made available again, so canPickUp is the only difference between the two calls.
    door->canPickUp = true;  // an opened door takes no reward
    sel->ShowRewardsDoor(door);
    EXPECT_TRUE(door->calls.empty());
    door->canPickUp = false;

    sel->ShowRewardsDoor(door);
    EXPECT_EQ(door->calls, std::vector<std::string>{"MoveDoorADS"});
    EXPECT_EQ(tc->vtTutorial, 3);
    EXPECT_TRUE(next->tutorialMap1);
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_TRUE(gc->showRewards);
    EXPECT_EQ(gc->numberKeys[2].number, 0);
    EXPECT_EQ(gc->theNumberOfItems[0].number, 0);
    EXPECT_FALSE(door->gameObject()->activeSelf());
}

TEST_F(SelectionTest, DoorAdsRewardsOnlyAWatchedVideo) {
    RecordingItems* door = Target(StatusItem::ANIM, "AdsDoor");
    door->typeButton = TypeButton::ButtonDoorAds;
    // The early close applies to the next video only, so the second tap's video plays to its end.
    // After the first one the door must still be shown and able to take another tap. The
    // two-second steps give each video time to finish.
    policy->CloseNextEarly(AdFormat::RewardedVideo);
    Tap(door);
    StepSeconds(2);
    EXPECT_TRUE(door->calls.empty());
    EXPECT_TRUE(door->gameObject()->activeSelf());
    Tap(door);
    StepSeconds(2);
    EXPECT_EQ(door->calls, std::vector<std::string>{"MoveDoorADS"});
    EXPECT_FALSE(door->gameObject()->activeSelf());
}

// MiniGame1Map1 is only recorded and does nothing on the button, so the counter can advance only
// through the map controller's own check. The ids follow the positions in game.items, and the
// first button is tapped first, so the order is right and no error may be logged.
TEST_F(SelectionTest, OrderedButtonTapRunsTheMapsMiniGameCheck) {
    RecordingItems* first = Target(StatusItem::GAMECONDITION, "Button0");
    RecordingItems* second = Target(StatusItem::GAMECONDITION, "Button1");
    first->gameItem = second->gameItem = GameItem::MINIGAME1MAP1;
    second->id = 1;
    MiniGame game;
    game.items = {first, second};
    mc->miniGames = {game};
    Tap(first);
    StepFrames(1);
    EXPECT_EQ(first->calls, std::vector<std::string>{"MiniGame1Map1"});
    EXPECT_EQ(mc->countMiniGame, 1);  // the map controller took the first button in order
    EXPECT_TRUE(log.errors.empty());
}

TEST(SelectionDispatchTable, EachRowIsTheOneItsKeysReachAndUnlistedCombinationsHaveNone) {
    // A row shadowed by an earlier one, or keyed on the wrong field, would never run.
    auto keyed = [](StatusItem status, const DispatchKey& key) {
        Items item;
        item.statusItem = status;
        item.typeItem = TypeItem::NONE;
        item.typeButton = TypeButton::NONE;
        item.gameItem = GameItem::NONE;
        switch (key.field) {
            case DispatchKey::Field::TypeItem: item.typeItem = static_cast<TypeItem>(key.value); break;
            case DispatchKey::Field::TypeButton: item.typeButton = static_cast<TypeButton>(key.value); break;
            case DispatchKey::Field::GameItem: item.gameItem = static_cast<GameItem>(key.value); break;
            case DispatchKey::Field::Any: break;
        }
        return SelectionManager::FindRow(item);
    };
    // The addresses are compared, not the contents, so a row hidden behind an earlier one fails
    // even if both would do the same. This needs FindRow to return pointers into the very table
    // that DispatchTable returns, and not into a copy.
    for (const DispatchRow& row : SelectionManager::DispatchTable())
        EXPECT_EQ(keyed(row.status, row.key), &row)
            << EnumInfoFor(row.status).NameOf(static_cast<int>(row.status)) << " " << row.key.value;
    // The loop accepts any table whose rows can be reached, so the fixed size is what notices a
    // row that was added or dropped. Change it together with the table.
    EXPECT_EQ(SelectionManager::DispatchTable().size(), 28u);

    // A key means something only together with its status: ButtonACTIVEMINIGAME1 works under
    // SETACTIVE and ButtonNotKeyDoor under ANIM, but here each is paired with a status that has no
    // row for it. FindRow must answer null and not fall back to a similar row.
    const std::vector<std::pair<StatusItem, DispatchKey>> unlisted = {
        {StatusItem::PICK, TypeItem::NONE},
        {StatusItem::ANIM, TypeButton::ButtonACTIVEMINIGAME1},
        {StatusItem::RELEASE, TypeItem::KEY},
        {StatusItem::GAMECONDITION, GameItem::NONE},
        {StatusItem::SETACTIVE, TypeButton::ButtonNotKeyDoor},
        {StatusItem::NONE, {}},
    };
    for (const auto& [status, key] : unlisted)
        EXPECT_EQ(keyed(status, key), nullptr) << EnumInfoFor(status).NameOf(static_cast<int>(status));
}

// The limit of two means different things each way. Taking removes at most two from a record, so 4
// becomes 2. Granting fills a record up to two, so 1 gains one and 3 stays as it is. Both return
// the number really moved, which is less than asked when the records run out or are full.
TEST(ToyRecordsTest, TakeAndGrantGoRecordByRecordAtMostTwoEach) {
    struct Case {
        const char* name;
        std::vector<int> before;  // -1: a record slot left empty
        int count;
        bool grant;
        std::vector<int> after;
        int moved;
    };
    // Taking 3 from an empty slot, 2 and 2 skips the slot, then takes 2 and 1, leaving 0 and 1.
    // Granting 3 to 1, 3 and 0 adds 1, nothing and 2, giving 2, 3 and 2.
    const std::vector<Case> cases = {
        {"take across records", {3, 1, 4}, 5, false, {1, 0, 2}, 5},
        {"take more than held", {1, 0, 1}, 5, false, {0, 0, 0}, 2},
        {"take none", {2, 2}, 0, false, {2, 2}, 0},
        {"take past an empty slot", {-1, 2, 2}, 3, false, {-1, 0, 1}, 3},
        {"grant into cleared records", {0, 0, 0, 0}, 5, true, {2, 2, 1, 0}, 5},
        {"grant tops a held record up to two", {1, 3, 0}, 3, true, {2, 3, 2}, 3},
        {"grant more than two per record can hold", {0}, 5, true, {2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToyRecords records;
        for (int n : c.before) {
            if (n < 0) {
                // A negative number becomes a null record, which is not the same as a record
                // holding zero. The result list turns null back into -1, so the test also shows
                // that the slot was neither filled nor removed.
                records.emplace_back();
                continue;
            }
            auto record = std::make_shared<SaveItemFutile>();
            record->number = n;
            records.emplace_back(record);
        }
        EXPECT_EQ(c.grant ? GrantToys(records, c.count) : TakeToys(records, c.count), c.moved);
        std::vector<int> after;
        for (const auto& r : records) after.push_back(r ? r->number : -1);
        EXPECT_EQ(after, c.after);
    }
}
