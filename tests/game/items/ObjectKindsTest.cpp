// The object kinds: colours of key doors and cards, the card scare, the rocket, the nest,
// the blood samples, the paper ending and the trigger boxes.
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/Prefs.h"
#include "game/items/Batteries.h"
#include "game/items/BirdPick.h"
#include "game/items/BoxCloseDoor.h"
#include "game/items/BoxRotAndMoveDoor.h"
#include "game/items/ButtonDoor.h"
#include "game/items/Key.h"
#include "game/items/Monsters.h"
#include "game/items/PaperMap2.h"
#include "game/items/RemoteControl.h"
#include "game/items/Rocket.h"
#include "game/items/Switch.h"
#include "game/monsters/GriskLook.h"
#include "game/monsters/PlayfieldFixture.h"
#include "game/player/SetCamControl.h"
#include "support/MapChecks.h"

using namespace engine;
using namespace game;

namespace {

// Every call makes a separate material, so a colour written to one slot cannot show up in another.
AssetRef<Material> NewMaterial() { return AssetRef<Material>(std::make_shared<Material>()); }

class ObjectKindsTest : public playfield::PlayfieldTest {
protected:
    ObjectKindsTest() {
        // As in the player template, the look sits on the player's root object.
        look = player->AddComponent<SetCamControl>();
        // The component is added to the player's root, so the card scare can switch off the look
        // while the player object stays active.
        look->camTarget = &Make("CamTarget", player)->transform;
        pm->setCamControl = look;
    }

    /// A renderer with `slots` fresh materials on a new object under the map.
    MeshRenderer* Renderer(GameObject* go, int slots) {
        auto* r = go->AddComponent<MeshRenderer>();
        // The slots are filled before the first frame is run, as the key kinds pick up their
        // material from them by then.
        for (int i = 0; i < slots; ++i) r->sharedMaterials.push_back(NewMaterial());
        return r;
    }

    // Nothing in these tests clears the list, so the number covers everything played since the
    // test began.
    int Played(const std::string& sound) const { return static_cast<int>(Sounds({sound}).size()); }

    SetCamControl* look = nullptr;
};

// Three clearly different entries, so a wrong index gives a wrong colour. The door below uses
// entry 2 and the card entry 1.
const std::vector<Color> kTable = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0.2f, 0.4f, 0.9f, 1)};

// The door colours slot 0 of its renderer and the card slot 1. Both use their id as the index into
// the table and write the same entry to the main and the emission colour.
TEST_F(ObjectKindsTest, KeyDoorAndKeyCardTakeTheirTableEntry) {
    GameObject* doorObj = Make("Door", mapObject);
    MeshRenderer* doorRenderer = Renderer(doorObj, 1);
    auto* door = doorObj->AddComponent<ButtonDoor>();
    door->doorKey = true;
    door->id = 2;
    door->colorButtonDoorKey = kTable;

    GameObject* cardObj = Make("Card", mapObject);
    MeshRenderer* cardRenderer = Renderer(cardObj, 2);
    auto* card = cardObj->AddComponent<Key>();
    card->id = 1;
    card->colorKey = kTable;

    GameObject* plainObj = Make("Plain", mapObject);
    MeshRenderer* plainRenderer = Renderer(plainObj, 2);
    plainObj->AddComponent<Key>();
    // The colours are applied by the time one frame has run, so fields set after this point would
    // come too late for this test.
    StepFrames(1);

    AssetRef<Material> doorMat = doorRenderer->GetSharedMaterial(0);
    // The component keeps the very material that the renderer holds, not a copy, so later changes
    // through the field are visible.
    EXPECT_EQ(door->materialButtonDoorKey, doorMat);
    EXPECT_EQ(doorMat->color(), kTable[2]);
    EXPECT_EQ(doorMat->GetColor(Material::kEmissionColor), kTable[2]);

    AssetRef<Material> cardMat = cardRenderer->GetSharedMaterial(1);
    EXPECT_EQ(card->materialKey, cardMat);
    EXPECT_EQ(cardMat->color(), kTable[1]);
    EXPECT_EQ(cardMat->GetColor(Material::kEmissionColor), kTable[1]);
    // The card's other slot must keep its own colour.
    EXPECT_NE(cardRenderer->GetSharedMaterial(0)->color(), kTable[1]);

    // No table: the card keeps its scene colours and takes no material.
    EXPECT_FALSE(plainObj->GetComponent<Key>()->materialKey);
    EXPECT_EQ(plainRenderer->GetSharedMaterial(1)->color(), Color::white());
}

// An event is sent the first time its value comes up and then held back, which is why each call is
// made twice.
TEST_F(ObjectKindsTest, ToolAndDoorEventsAreLoggedOnceForTheirValuesOnly) {
    auto* tool = Make("Hand", mapObject)->AddComponent<Key>();
    const std::pair<CheckAnalytics, const char*> tools[] = {
        {CheckAnalytics::CLICKHANDMAP1, "CLICK_HAND_MAP1"},
        {CheckAnalytics::CLICKREMOTECONTROLMAP1, "CLICK_REMOTE_CONTROL_MAP1"}};
    for (const auto& [value, event] : tools) {
        tool->checkAnalytics = value;
        tool->CheckAnalyticsPickUp();
        tool->CheckAnalyticsPickUp();
        EXPECT_EQ(analytics->Count(event), 1) << event;
    }
    const size_t before = analytics->events.size();
    // This value belongs to a door. The pick-up method of a tool has no event for it and must add
    // nothing at all, so the total number of events is compared.
    tool->checkAnalytics = CheckAnalytics::CLICKDOORCARD1MAP1;
    tool->CheckAnalyticsPickUp();
    EXPECT_EQ(analytics->events.size(), before);

    // Door values: 2..6 and 9..16 have an event; 0, 1, 7, 8 none.
    for (int v = 0; v <= 16; ++v) {
        // Of the 17 values, 13 have an event: five from 2 to 6 and eight from 9 to 16. The gaps
        // must give a null flag, not a neighbour's event.
        const bool has = (v >= 2 && v <= 6) || v >= 9;
        EXPECT_EQ(ButtonDoor::DoorEventFlag(static_cast<CheckAnalytics>(v)) != nullptr, has) << v;
    }
    auto* button = Make("Button", mapObject)->AddComponent<ButtonDoor>();
    button->checkAnalytics = CheckAnalytics::CLICKBUTTONOPENLIGHT3MAP2;
    button->CheckAnalyticsMoveAnim();
    button->CheckAnalyticsMoveAnim();
    EXPECT_EQ(analytics->Count("CLICK_BUTTON_OPEN_LIGHT3_MAP2"), 1);
}

// The routine shows the view, switches the look off, brings on the listed objects with a sound,
// and after 2.3 s restores the look and hides the view.
TEST_F(ObjectKindsTest, CardScareKeepsTheLookOffFor2Point3Seconds) {
    GameObject* view = Make("ScareView", mapObject, false);
    GameObject* grisk = Make("Grisk", mapObject, false);
    grisk->AddComponent<GriskLook>();  // no animator: its look does nothing
    auto* card = Make("Card", mapObject)->AddComponent<Key>();
    card->checkSetActiveCam = true;
    card->setAciveObj = view;
    card->setActiveCondition = {grisk};
    StepFrames(1);

    // A recognisable direction, so that a reset of the look during the scare would be noticed at
    // the end.
    look->tempCamTarget = {10, 75, 0};
    card->CheckSetActive();
    EXPECT_TRUE(view->activeSelf());
    EXPECT_FALSE(look->enabled());
    EXPECT_TRUE(player->activeSelf());  // only the look is off, not the player
    // By 0.35 s the listed object must be visible and the sound played, while the view was already
    // up at the tap.
    StepSeconds(0.35);
    EXPECT_TRUE(grisk->activeSelf());
    EXPECT_EQ(Played("Scare2Grisk"), 1);
    // 0.35 + 1.85 = 2.2 s and then + 0.2 = 2.4 s: the two checks enclose the end at 2.3 s from
    // both sides.
    StepSeconds(1.85);  // 2.2 s
    EXPECT_FALSE(look->enabled());
    StepSeconds(0.2);   // 2.4 s
    EXPECT_TRUE(look->enabled());
    EXPECT_EQ(look->tempCamTarget, glm::vec3(10, 75, 0));  // the look resumes where it was
    EXPECT_FALSE(view->activeSelf());

    // Without the flag the routine ends at once.
    auto* quiet = Make("Quiet", mapObject)->AddComponent<Key>();
    // The same view is used again, now hidden by the first routine, so it would show if this card
    // started a scare.
    quiet->setAciveObj = view;
    quiet->CheckSetActive();
    EXPECT_FALSE(view->activeSelf());
    EXPECT_TRUE(look->enabled());
}

TEST_F(ObjectKindsTest, RocketLandsOneSecondAfterLaunchWithTheExplosion) {
    GameObject* rocketObj = Make("Rocket", mapObject);
    // Launching replaces this tag at once, so the rocket no longer counts as an item to be used
    // again.
    rocketObj->tag = "Item";
    auto* rocket = rocketObj->AddComponent<Rocket>();
    GameObject* bullet = Make("Bullet", mapObject, false);
    GameObject* target = Make("Target", mapObject, false);
    // The bullet starts at the origin under the same parent, so its local x must go from 0 to 6
    // when it arrives.
    target->transform.SetLocalPosition({6, 0, 0});
    GameObject* captain = Make("Captain", mapObject, false);
    GameObject* vfx = Make("Vfx", mapObject, false);
    GameObject* gate = Make("Gate", mapObject);
    rocket->bullet = &bullet->transform;
    rocket->targetBullet = &target->transform;
    rocket->captainQuorrin = captain;
    rocket->vfxExplosion = vfx;
    // The rocket switches these objects off when it lands, the opposite of the card scare, which
    // switches its list on. That is why the gate starts active.
    rocket->setActiveCondition = {gate};
    StepFrames(1);

    rocket->HitRocketMap3();
    EXPECT_EQ(rocketObj->tag, "Untagged");
    EXPECT_TRUE(bullet->activeSelf());
    EXPECT_TRUE(vfx->activeSelf());
    EXPECT_EQ(Played("PlayRocket"), 1);
    EXPECT_EQ(analytics->Count("FIRECRACKERS_MAP3"), 1);
    // 0.9 s and then 1.1 s after the launch enclose the landing at 1 s. The explosion sound, the
    // captain and the target belong to the landing, not to the launch.
    StepSeconds(0.9);
    EXPECT_EQ(Played("ExplosionRocket"), 0);
    EXPECT_FALSE(captain->activeSelf());
    StepSeconds(0.2);
    EXPECT_EQ(Played("ExplosionRocket"), 1);
    EXPECT_TRUE(captain->activeSelf());
    EXPECT_TRUE(target->activeSelf());
    // The bullet is hidden on arrival but keeps its place, so the position below can still be
    // checked.
    EXPECT_FALSE(bullet->activeSelf());
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_NEAR(bullet->transform.localPosition().x, 6, 1e-3);
}

TEST_F(ObjectKindsTest, ThirdOfThreeBirdsCompletesTheNest) {
    GameObject* carried = Make("CarriedBird", nullptr, false);
    // Whether this object is active is what tells the nest that a bird is being carried.
    gc->birdsControl = carried;
    GameObject* nestObj = Make("Nest", mapObject);
    auto* nest = nestObj->AddComponent<BirdPick>();
    nest->boxCollider = nestObj->AddComponent<BoxCollider>();
    // The third bird opens the nest like a cabinet, and that path needs the ROTATIONY axis and
    // leaves to turn.
    nest->movePosition = MovePosition::ROTATIONY;
    nest->animMove = {&Make("DoorL", nestObj)->transform, &Make("DoorR", nestObj)->transform};
    for (int i = 0; i < 3; ++i) nest->birdsInNest.push_back(Make("Bird" + std::to_string(i), nestObj, false));
    StepFrames(1);

    // No bird carried: only the refusal sound.
    nest->ReleaseBirds();
    // A refusal leaves the count and the analytics untouched, so trying with empty hands costs
    // nothing.
    EXPECT_EQ(Played("NotOpenDoorKey"), 1);
    EXPECT_EQ(nest->countBirds, 0);
    EXPECT_EQ(analytics->Count("RELEASE_BIRDS_MAP3"), 0);

    for (int i = 0; i < 3; ++i) {
        // Each release hides the carried bird, so it has to be shown again before the next one.
        carried->SetActive(true);
        nest->ReleaseBirds();
        EXPECT_FALSE(carried->activeSelf());
        // The count before the release serves as the index: the first bird shows entry 0, the
        // third entry 2.
        EXPECT_TRUE(nest->birdsInNest[static_cast<size_t>(i)]->activeSelf());
        EXPECT_EQ(nest->countBirds, i + 1);
        // Completion, the respawn value and the locked box come with the third bird only. Before
        // that the nest must stay tappable.
        EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS1_MAP3"), i == 2 ? 1 : 0) << i;
        EXPECT_EQ(gc->vtSpawnAgain, i == 2 ? 1 : 0);
        EXPECT_EQ(nest->boxCollider->enabled(), i != 2);
    }
    EXPECT_EQ(Played("PutBirds"), 3);
    // Three releases, but their event is sent only once.
    EXPECT_EQ(analytics->Count("RELEASE_BIRDS_MAP3"), 1);
    EXPECT_TRUE(nest->canPickUp);  // the cabinet opening has started
    // The cabinet sound follows about 1 s after the opening starts, so 1.1 s is just enough.
    StepSeconds(1.1);
    EXPECT_EQ(Played("CabinetOpen"), 1);
}

TEST_F(ObjectKindsTest, BloodSampleLinesAndTheirEvent) {
    // Compared exactly, including the space at the end of some lines and its absence in others.
    EXPECT_EQ(Monsters::SampleLine(0), "Took a blood sample from orange ");
    EXPECT_EQ(Monsters::SampleLine(2), "Took a blood sample from purple ");
    EXPECT_EQ(Monsters::SampleLine(7), "Took a blood sample from turquoise");
    // The lines run from 0 to 7, and an id on either side of that range gives an empty text.
    EXPECT_EQ(Monsters::SampleLine(8), "");
    EXPECT_EQ(Monsters::SampleLine(-1), "");

    auto* monster = Make("Sleeper", mapObject)->AddComponent<Monsters>();
    // The first call has an id without a line and the second one with a line; together they must
    // leave exactly one event.
    monster->id = 8;
    monster->PickUpBloodMonsters();
    monster->id = 3;
    monster->PickUpBloodMonsters();
    EXPECT_EQ(analytics->Count("TAKE_BLOOD_MONSTERS_MAP3"), 1);
}

TEST_F(ObjectKindsTest, PaperEndingWinsTheLastChapter22SecondsAfterTheTap) {
    // Chapter index 2 with LEVEL at 2 means the last chapter, played at the furthest point
    // reached, so a win leads to the full-chapter screen.
    gc->numLevel = 2;
    Prefs::LEVEL = 2;
    GameObject* panel = Make("PanelNotClick", nullptr, false);
    GameObject* condition = Make("Condition", nullptr, false);
    hud->panelNotClick = panel;
    hud->condition = condition;
    GameObject* paperObj = Make("Paper", mapObject);
    auto* paper = paperObj->AddComponent<PaperMap2>();
    // The renderer is switched off when the paper is taken, so the tests hold on to it through
    // this field.
    paper->changeColorElevator = Renderer(paperObj, 2);
    paper->setAciveObj = Make("PaperShown", mapObject);
    GameObject* lullavee = Make("Lullavee", mapObject, false);
    GameObject* camEnd = Make("CamEnd", mapObject, false);
    GameObject* cam2 = Make("Cam2", mapObject, false);
    paper->lullavee = lullavee;
    paper->camEnd = camEnd;
    paper->cam1 = Make("Cam1", mapObject, false);
    paper->cam2 = cam2;
    StepFrames(1);

    paper->SetPaperMap2();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(lullavee->activeSelf());
    EXPECT_FALSE(paper->changeColorElevator->enabled());
    // The first camera and the hit sound are checked shortly after 3 s.
    StepSeconds(3.1);
    EXPECT_EQ(Played("LullaveeHit"), 1);
    EXPECT_TRUE(camEnd->activeSelf());
    EXPECT_FALSE(condition->activeSelf());
    // 3.1 + 18.8 = 21.9 s: the second camera is on, but the chapter is still running. The next 0.2
    // s carry the time past the win at 22 s.
    StepSeconds(18.8);  // 21.9 s
    EXPECT_TRUE(cam2->activeSelf());
    EXPECT_FALSE(ui->winFullChapterUI->gameObject()->activeSelf());
    EXPECT_TRUE(gc->inGame);
    StepSeconds(0.2);
    EXPECT_TRUE(ui->winFullChapterUI->gameObject()->activeSelf());
    EXPECT_FALSE(ui->winUI->gameObject()->activeSelf());
    EXPECT_FALSE(gc->inGame);
    // This ending stores 2, while the lift ride of the same chapter stores 1, so the two endings
    // can be told apart. LEVEL stays at 2 as there is no further chapter.
    EXPECT_EQ(static_cast<int>(Prefs::LEVEL_END), 2);
    EXPECT_EQ(static_cast<int>(Prefs::LEVEL), 2);
    StepFrames(1);
    // The win destroys the map, and a frame later the static reference to its controller is empty.
    EXPECT_FALSE(MapController::ins);
}

TEST_F(ObjectKindsTest, BatteriesRemoteControlAndSwitchNeverOpen) {
    // Gives each kind everything a plain door needs in order to slide, so a leaf that stays put is
    // due to the kind and not to missing set-up.
    auto check = [&](Items* item, const char* what) {
        item->movePosition = MovePosition::MOVEX;
        GameObject* leaf = Make("Leaf", item->gameObject());
        item->animMove = {&leaf->transform};
        item->MoveDoor();
        // An ordinary door has finished by 3.0 s, so 3.5 s leaves no room for a late start.
        StepSeconds(3.5);
        EXPECT_FALSE(item->canPickUp) << what;
        EXPECT_NEAR(leaf->transform.localPosition().x, 0, 1e-4) << what;
    };
    check(Make("B", mapObject)->AddComponent<Batteries>(), "Batteries");
    check(Make("R", mapObject)->AddComponent<RemoteControl>(), "RemoteControl");
    check(Make("S", mapObject)->AddComponent<Switch>(), "Switch");
    EXPECT_EQ(Played("OpenDoor"), 0);

    // The same set-up on a plain object does open: the kinds above are what keeps them shut.
    auto* plain = Make("P", mapObject)->AddComponent<Items>();
    GameObject* leaf = Make("Leaf", plain->gameObject());
    // No axis is assigned here, so this part relies on the defaults of Items, which slide a single
    // leaf towards negative x by distanceMove.
    plain->animMove = {&leaf->transform};
    plain->MoveDoor();
    StepSeconds(3.5);
    EXPECT_TRUE(plain->canPickUp);
    EXPECT_NEAR(leaf->transform.localPosition().x, -plain->distanceMove, 1e-3);
}

TEST_F(ObjectKindsTest, MoveBoxReactsToTheFirstMonsterOnlyAndRotationBoxToNone) {
    GameObject* monster = Make("Monster");
    // The box tells monsters from other objects by this tag; the crate below goes without it.
    monster->tag = "Enemy";
    auto* monsterCollider = monster->AddComponent<BoxCollider>();
    GameObject* other = Make("Crate");
    auto* otherCollider = other->AddComponent<BoxCollider>();

    auto makeBox = [&](TypeBox type) {
        GameObject* go = Make("Box", mapObject);
        auto* box = go->AddComponent<BoxRotAndMoveDoor>();
        go->AddComponent<BoxCollider>();
        box->typeBox = type;
        auto* animator = Make("DoorAnim", go)->AddComponent<Animator>();
        // The animator starts switched off, so its being enabled is the sign that the box has
        // reacted.
        animator->SetEnabled(false);
        box->animatorDoor = animator;
        return box;
    };
    BoxRotAndMoveDoor* move = makeBox(TypeBox::MOVE);
    BoxRotAndMoveDoor* rotation = makeBox(TypeBox::ROTATION);

    // The trigger method is called directly, so no overlap or physics step is needed. The crate
    // goes first, to show that it does not use up the box.
    move->OnTriggerEnter(*otherCollider);
    EXPECT_FALSE(move->animatorDoor->enabled());
    move->OnTriggerEnter(*monsterCollider);
    EXPECT_TRUE(move->animatorDoor->enabled());
    // Switching its own collider off is how the box makes sure that only the first monster sets it
    // off.
    EXPECT_FALSE(move->gameObject()->GetComponent<BoxCollider>()->enabled());

    rotation->OnTriggerEnter(*monsterCollider);
    EXPECT_FALSE(rotation->animatorDoor->enabled());
    // A ROTATION box ignores the monster altogether and so keeps its collider on as well.
    EXPECT_TRUE(rotation->gameObject()->GetComponent<BoxCollider>()->enabled());
}

TEST_F(ObjectKindsTest, CloseDoorBoxOpensOnceForThePlayer) {
    GameObject* go = Make("WalkIn", mapObject);
    auto* box = go->AddComponent<BoxCloseDoor>();
    auto* trigger = go->AddComponent<BoxCollider>();
    auto* playerCollider = player->AddComponent<BoxCollider>();
    StepFrames(1);
    // The player's collider sits on the player's root object and is passed in by hand. The box
    // answers with one sound and turns its own trigger off, so walking through again does nothing.
    box->OnTriggerEnter(*playerCollider);
    EXPECT_EQ(Played("CollectItem"), 1);
    EXPECT_FALSE(trigger->enabled());
}

TEST_F(ObjectKindsTest, ContentCheckFindsKindsMissingWhatTheyRequire) {
    auto source = testsupport::MapCheckSource();
    // Card and Shut are valid on purpose. Card's id 1 fits its table of two entries, while Door's
    // id 2 would need a third; a ROTATION box needs no animator.
    source->Put("templates/maps/Bad.json", R"({"objects": [{"name": "Map", "children": [
      {"name": "Door", "components": [{"type": "ButtonDoor", "doorKey": true, "id": 2,
                                       "colorButtonDoorKey": [[1, 0, 0, 1], [0, 1, 0, 1]]}]},
      {"name": "Card", "components": [{"type": "Key", "id": 1, "colorKey": [[1, 0, 0, 1], [0, 1, 0, 1]]}]},
      {"name": "Paper", "components": [{"type": "PaperMap2"}]},
      {"name": "Box", "components": [{"type": "BoxRotAndMoveDoor", "typeBox": "MOVE"}]},
      {"name": "Shut", "components": [{"type": "BoxRotAndMoveDoor", "typeBox": "ROTATION"}]}]}]})");
    std::vector<std::string> lines = testsupport::RunMapChecks(
        *world, source, {"key door colours", "key card colours", "paper ending", "monster door boxes"});
    const std::string at = "templates/maps/Bad.json: /objects/0/children/";
    // Four checks add to the list, so it is sorted to make the comparison independent of the order
    // in which they run. The paths then put children 0, 2 and 3 in sequence.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         at + "0/components/0: doorKey needs colorButtonDoorKey[2]",
                         at + "2/components/0: the map-2 paper needs changeColorElevator and setAciveObj",
                         at + "3/components/0: a MOVE box needs animatorDoor"}));
}

}  // namespace
