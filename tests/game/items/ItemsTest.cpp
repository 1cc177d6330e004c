// The interactive object model: doors, openings at once, group movers, cabinets, linked
// objects, thought lines and the final lift ride.
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/text/TextTable.h"
#include "game/core/Prefs.h"
#include "game/items/Items.h"
#include "game/monsters/EnemyController.h"
#include "game/monsters/PlayfieldFixture.h"
#include "game/player/SetCamControl.h"
#include "support/MapChecks.h"

using namespace engine;
using namespace game;

namespace {

/// Counts the analytics hook the object kinds fill in.
class CountingItems : public Items {
    SH_COMPONENT(CountingItems)
public:
    int analyticsCalls = 0;
    // Replaces the base behaviour with a counter, so tests can tell whether an opening called the
    // hook and how often.
    void CheckAnalyticsMoveAnim() override { ++analyticsCalls; }
};

// Compares each axis on its own, with a strict limit. A NaN in either vector makes the result
// false, which FollowCheck relies on.
bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(eps))); }

bool SameRotation(const glm::quat& q, const glm::vec3& euler) {
    return std::abs(glm::dot(q, Transform::EulerToQuat(euler))) > 0.99999f;
}

// Builds items in two ways: PieceItem copies real content, for its true sizes and links, and
// CodeItem makes a minimal object whose parts and distances the test chooses.
class ItemsTest : public playfield::PlayfieldTest {
protected:
    // Gives the player a look control with a target object; the group mover tests watch that
    // object being switched off while the view is shown.
    ItemsTest() {
        GameObject* camTarget = Make("CamTarget", player);
        look = player->AddComponent<SetCamControl>();
        look->camTarget = &camTarget->transform;
        pm->setCamControl = look;
    }

    /// The Items of a copy of a content piece (its tapped child is "Button").
    Items* PieceItem(const std::string& piece, const std::string& name, GameObject* parent = nullptr) {
        // Gives null if the piece, its "Button" child or the Items on it is missing, so callers
        // that want a clear failure assert on the result.
        GameObject* go = Piece(piece, name, parent ? parent : mapObject);
        if (!go) return nullptr;
        GameObject* button = go->FindChild("Button");
        return button ? button->GetComponent<Items>() : nullptr;
    }

    /// An object built in code: indicator renderer with two slots, a tap box, and `leaves` children.
    CountingItems* CodeItem(int leaves, MovePosition axis) {
        GameObject* go = Make("CodeItem", mapObject);
        auto* renderer = go->AddComponent<MeshRenderer>();
        // Two separate materials, because slot 1 is the indicator light that IsGreen reads.
        renderer->sharedMaterials = {AssetRef<Material>(std::make_shared<Material>()),
                                     AssetRef<Material>(std::make_shared<Material>())};
        auto* item = go->AddComponent<CountingItems>();
        item->boxCollider = go->AddComponent<BoxCollider>();
        item->changeColorElevator = renderer;
        item->textureGreen = AssetRef<Texture>(std::make_shared<Texture>());
        item->movePosition = axis;
        // New leaves sit at the local origin, so a leaf's end position equals its move: a distance
        // of 2 ends at -2 or 2.
        for (int i = 0; i < leaves; ++i) item->animMove.push_back(&Make("Leaf" + std::to_string(i), go)->transform);
        return item;
    }

    // Green means both the item's own green texture and a pure green emission colour in slot 1;
    // one without the other does not count.
    static bool IsGreen(Items* item) {
        AssetRef<Material> light = item->changeColorElevator->GetSharedMaterial(1);
        return light->mainTexture == item->textureGreen &&
               light->GetColor(Material::kEmissionColor) == Color(0, 1, 0, 1);
    }
    // Unchecked access: `i` must be below the number of `animMove` entries.
    static Transform* Leaf(Items* item, int i) { return item->animMove[static_cast<size_t>(i)].get(); }
    int Count(const std::string& sound) const {
        auto s = Sounds({sound});
        return static_cast<int>(s.size());
    }
    /// Steps until `done` holds; returns the seconds it took (or `limit`).
    double SecondsUntil(const std::function<bool()>& done, double limit = 10) {
        // Advances frame by frame, so the result can be late by up to a frame; callers allow
        // 1.5/60 s. A condition that already holds gives 0, and a result near `limit` means it did
        // not come true in time.
        const double t0 = world->time.time;
        while (!done() && world->time.time - t0 < limit) StepFrames(1);
        return world->time.time - t0;
    }

    SetCamControl* look = nullptr;
};

// Timeline from the tap: the sound at 0.5 s, the move from 1.5 s to 3.0 s. The lock, the flag and
// the green light are set at the tap, before anything moves.
TEST_F(ItemsTest, DoorOpensAfterItsSoundWithOneOrTwoLeaves) {
    struct Case {
        const char* piece;
        std::vector<glm::vec3> moves;  // each leaf's local move
    };
    for (const Case& c : {Case{"pieces/Door", {{-3.284f, 0, 0}}},
                          Case{"pieces/DoubleDoor", {{-3.284f, 0, 0}, {3.284f, 0, 0}}}}) {
        SCOPED_TRACE(c.piece);
        audio->played.clear();
        Items* door = PieceItem(c.piece, "Door");
        ASSERT_NE(door, nullptr);
        StepFrames(1);
        // The leaves of a piece have their own places, so moves are measured from where each one
        // began.
        std::vector<glm::vec3> start;
        for (int i = 0; i < static_cast<int>(c.moves.size()); ++i) start.push_back(Leaf(door, i)->localPosition());

        door->MoveDoor();
        EXPECT_FALSE(door->boxCollider->enabled());
        EXPECT_TRUE(door->canPickUp);
        EXPECT_TRUE(IsGreen(door));
        EXPECT_NEAR(SecondsUntil([&] { return Count("OpenDoor") > 0; }), 0.5, 1.5 / 60);
        StepSeconds(0.95);  // just before the move starts
        EXPECT_TRUE(Near(Leaf(door, 0)->localPosition(), start[0]));
        // 0.5 + 0.95 + 1.6 = 3.05 s after the tap, just past the end of the move.
        StepSeconds(1.6);
        for (size_t i = 0; i < c.moves.size(); ++i)
            EXPECT_TRUE(Near(Leaf(door, static_cast<int>(i))->localPosition(), start[i] + c.moves[i])) << "leaf " << i;
        if (c.moves.size() == 2) {
            // Both leaves go 3.284 in opposite directions, so the distance between them grows by
            // 6.568.
            const float gap = glm::distance(Leaf(door, 0)->position(), Leaf(door, 1)->position()) -
                              glm::distance(start[0], start[1]);
            EXPECT_NEAR(gap, 6.568f, 1e-3f);
        }
        // The tapped button is a child of the piece, so its parent is destroyed to remove the
        // leaves as well before the next case.
        world->Destroy(door->transform()->parent()->gameObject());
        StepFrames(1);
    }
}

TEST_F(ItemsTest, DoorAnimationStartsHalfASecondAfterOneLeafStopsAndWithTheSecondOfTwo) {
    struct Case {
        int leaves;
        double startsAfter;  // seconds from the tap: 0.5 + 1 + 1.5 (+ 0.5 with one leaf)
    };
    for (Case c : {Case{1, 3.5}, Case{2, 3.0}}) {
        SCOPED_TRACE(c.leaves);
        audio->played.clear();
        CountingItems* door = CodeItem(c.leaves, MovePosition::MOVEX);
        auto* animator = door->gameObject()->AddComponent<Animator>();
        // Off at first, so the moment it becomes enabled is the moment the door starts its
        // animation.
        animator->SetEnabled(false);
        door->animatorDoor = animator;
        StepFrames(1);
        door->MoveDoor();
        EXPECT_NEAR(SecondsUntil([&] { return animator->enabled(); }), c.startsAfter, 1.5 / 60);
        EXPECT_EQ(Count("BlueKill"), 1);
        world->Destroy(door->gameObject());
        StepFrames(1);
    }
}

// With no leaves the hook and the delayed sound still come, but the door does not lock, light up
// or count as opened.
TEST_F(ItemsTest, DoorWithoutMovingPartsOnlyCallsTheHookAndSounds) {
    CountingItems* door = CodeItem(0, MovePosition::MOVEX);
    StepFrames(1);
    door->MoveDoor();
    EXPECT_EQ(door->analyticsCalls, 1);
    EXPECT_NEAR(SecondsUntil([&] { return Count("OpenDoor") > 0; }), 0.5, 1.5 / 60);
    // Waits well past the sound, so a late change of the flags would show.
    StepSeconds(2);
    EXPECT_FALSE(door->canPickUp);
    EXPECT_TRUE(door->boxCollider->enabled());
    EXPECT_FALSE(IsGreen(door));
}

// Three cases: two leaves open along Z, while no leaves, or one with the MOVEOBJ axis, leave the
// object unchanged. The sound comes in each of them, with none of the 0.5 s wait of MoveDoor.
TEST_F(ItemsTest, OpeningAtOnceSoundsFirstAndMovesWithoutWaiting) {
    struct Case {
        int leaves;
        MovePosition axis;
        bool opens;
    };
    for (Case c : {Case{2, MovePosition::MOVEZ, true}, Case{0, MovePosition::MOVEZ, false},
                   Case{1, MovePosition::MOVEOBJ, false}}) {
        SCOPED_TRACE(c.leaves);
        audio->played.clear();
        CountingItems* door = CodeItem(c.leaves, c.axis);
        door->distanceMove = 2;
        door->timeMove = 1;
        StepFrames(1);
        door->MoveDoorADS();
        EXPECT_EQ(Count("OpenDoor"), 1) << "at once, also when nothing moves";
        EXPECT_EQ(door->analyticsCalls, c.opens ? 1 : 0);
        EXPECT_EQ(door->canPickUp, c.opens);
        EXPECT_EQ(door->boxCollider->enabled(), !c.opens);
        EXPECT_EQ(IsGreen(door), c.opens);
        // Slightly longer than the 1 s move, so an opened leaf has arrived.
        StepSeconds(1.05);
        if (c.opens) {
            // The first leaf takes the negative direction and the second the positive one, each
            // over the full `distanceMove`.
            EXPECT_TRUE(Near(Leaf(door, 0)->localPosition(), {0, 0, -2}));
            EXPECT_TRUE(Near(Leaf(door, 1)->localPosition(), {0, 0, 2}));
        } else if (c.leaves == 1) {
            EXPECT_TRUE(Near(Leaf(door, 0)->localPosition(), {0, 0, 0}));
        }
        world->Destroy(door->gameObject());
        StepFrames(1);
    }
}

TEST_F(ItemsTest, GroupMoverGoesOutAndBackClosingTheOtherMembers) {
    Items* a = PieceItem("pieces/GroupMover", "WalkA");
    Items* b = PieceItem("pieces/GroupMover", "WalkB");
    // Each mover lists the other, so either can be the one that closes its partner.
    a->animMoveObjClose = {b->transform()};
    b->animMoveObjClose = {a->transform()};
    StepFrames(1);
    MeshRenderer* lightA = a->changeColorElevator.get();
    MeshRenderer* lightB = b->changeColorElevator.get();
    ASSERT_TRUE(a->material) << "captured before the first frame";
    EXPECT_EQ(a->material, lightA->GetSharedMaterial(0));
    EXPECT_TRUE(lightA->IsInstance(0)) << "the renderer's own copy, not the shared asset";
    GameObject* viewA = a->setAciveObj.get();
    GameObject* camTarget = look->camTarget->gameObject();
    // Rest positions are read before the first tap; later checks tell from them whether a mover is
    // out or back.
    const glm::vec3 restA = Leaf(a, 0)->localPosition();
    const glm::vec3 restB = Leaf(b, 0)->localPosition();
    const glm::vec3 out{0, 0, 3.284f};

    // First move of the map: the view is shown and the player frozen until the move ends.
    a->MoveObj();
    // Both tap boxes are off while something moves, so neither member can be tapped until the end,
    // when both come back on.
    EXPECT_FALSE(a->boxCollider->enabled());
    EXPECT_FALSE(b->boxCollider->enabled());
    // The tapped member takes its own captured material, and the others get the `defaultMaterial`
    // of the member that was tapped, not their own.
    EXPECT_EQ(lightA->GetSharedMaterial(0), a->material);
    EXPECT_EQ(lightB->GetSharedMaterial(0), a->defaultMaterial);
    EXPECT_TRUE(viewA->activeSelf());
    EXPECT_FALSE(camTarget->activeSelf());
    EXPECT_NEAR(SecondsUntil([&] { return Count("OpenRoad") > 0; }), 0.5, 1.5 / 60);
    // 0.5 + 2.55 = 3.05 s after the tap; the mover has the same 0.5 + 1 + 1.5 s timeline as a
    // door.
    StepSeconds(2.55);
    EXPECT_TRUE(Near(Leaf(a, 0)->localPosition(), restA + out));
    EXPECT_TRUE(Near(Leaf(b, 0)->localPosition(), restB)) << "a member at rest is not moved back";
    EXPECT_TRUE(a->canPickUp);
    EXPECT_TRUE(a->boxCollider->enabled());
    EXPECT_TRUE(b->boxCollider->enabled());
    EXPECT_FALSE(viewA->activeSelf());
    EXPECT_TRUE(camTarget->activeSelf());
    EXPECT_TRUE(map->checkRotationCamMoveRoad);

    // The other member goes out and closes the first one; the view is not shown again.
    b->MoveObj();
    EXPECT_FALSE(b->setAciveObj->activeSelf());
    EXPECT_TRUE(camTarget->activeSelf());
    EXPECT_EQ(lightA->GetSharedMaterial(0), b->defaultMaterial);
    // By now A, which was out, has moved back in the same period in which B went out, so one
    // member is out at a time.
    StepSeconds(3.05);
    EXPECT_TRUE(Near(Leaf(b, 0)->localPosition(), restB + out));
    EXPECT_TRUE(Near(Leaf(a, 0)->localPosition(), restA));
    EXPECT_FALSE(a->canPickUp);
    EXPECT_TRUE(b->canPickUp);

    // Tapped again it moves back, taking its rest look.
    b->MoveObj();
    EXPECT_EQ(lightB->GetSharedMaterial(0), b->defaultMaterial);
    StepSeconds(3.05);
    EXPECT_TRUE(Near(Leaf(b, 0)->localPosition(), restB));
    EXPECT_FALSE(b->canPickUp);
    // One sound for each of the three moves, the closing one included; the partner moving back
    // adds none.
    EXPECT_EQ(Count("OpenRoad"), 3);
}

TEST_F(ItemsTest, GroupMoverAloneMovesAtOnceWithoutSoundOrView) {
    Items* a = PieceItem("pieces/GroupMover", "Walk");
    StepFrames(1);
    const glm::vec3 rest = Leaf(a, 0)->localPosition();
    a->MoveObj();
    // A mover with no partners skips the 1.5 s lead-in: the move itself takes 1.5 s and starts at
    // the tap.
    StepSeconds(1.5 + 0.02);
    EXPECT_TRUE(Near(Leaf(a, 0)->localPosition(), rest + glm::vec3(0, 0, 3.284f)));
    EXPECT_TRUE(a->canPickUp);
    EXPECT_EQ(Count("OpenRoad"), 0);
    EXPECT_FALSE(a->setAciveObj->activeSelf());
    EXPECT_TRUE(look->camTarget->gameObject()->activeSelf());
    EXPECT_TRUE(map->checkRotationCamMoveRoad) << "the end of any move with a view object sets it";
}

// The doors start at 40 and -70 degrees and must end at 100 and -100. A swing added to the start
// would end at 140 and -170 instead.
TEST_F(ItemsTest, CabinetDoorsSwingToAbsoluteAngles) {
    struct Case {
        MovePosition axis;
        bool direct;  // RotationDo instead of RotationObj
        bool swings;
    };
    // RotationObj swings only with the ROTATIONY axis. RotationDo swings whatever the axis, which
    // is why the last case has MOVEX and still opens.
    for (Case c : {Case{MovePosition::ROTATIONY, false, true}, Case{MovePosition::MOVEX, false, false},
                   Case{MovePosition::MOVEX, true, true}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.axis)) + (c.direct ? " direct" : ""));
        audio->played.clear();
        CountingItems* cabinet = CodeItem(2, c.axis);
        // For a swing this distance is an angle in degrees: positive for the first door, negative
        // for the second.
        cabinet->distanceMove = 100;
        GameObject* inside = Make("Inside", cabinet->gameObject(), false);
        cabinet->setAciveObj = inside;
        Leaf(cabinet, 0)->SetLocalRotation(Transform::EulerToQuat({0, 40, 0}));
        Leaf(cabinet, 1)->SetLocalRotation(Transform::EulerToQuat({0, -70, 0}));
        StepFrames(1);
        if (c.direct) cabinet->RotationDo();
        else cabinet->RotationObj();
        // The hook belongs to RotationObj and is called even when nothing swings; RotationDo
        // leaves it out.
        EXPECT_EQ(cabinet->analyticsCalls, c.direct ? 0 : 1);
        EXPECT_EQ(cabinet->canPickUp, c.swings);
        EXPECT_EQ(inside->activeSelf(), c.swings);
        // With no swing the sound must not come at all, so the wait runs into its 2 s limit, and
        // that is the expected value.
        EXPECT_NEAR(SecondsUntil([&] { return Count("CabinetOpen") > 0; }, 2), c.swings ? 1.0 : 2.0, 1.5 / 60);
        StepSeconds(1.55);
        const float yaw0 = c.swings ? 100.0f : 40.0f;
        const float yaw1 = c.swings ? -100.0f : -70.0f;
        EXPECT_TRUE(SameRotation(Leaf(cabinet, 0)->localRotation(), {0, yaw0, 0}));
        EXPECT_TRUE(SameRotation(Leaf(cabinet, 1)->localRotation(), {0, yaw1, 0}));
        world->Destroy(cabinet->gameObject());
        StepFrames(1);
    }
}

TEST_F(ItemsTest, LinkedObjectsButtonShowsThemAndLocksItself) {
    CountingItems* button = CodeItem(0, MovePosition::NONE);
    GameObject* lamp = Make("Lamp", nullptr, false);
    // The empty second entry must be skipped without stopping the first from being shown.
    button->setActiveCondition = {lamp, nullptr};
    StepFrames(1);
    button->SetActiveObj();
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_TRUE(IsGreen(button));
    EXPECT_FALSE(button->boxCollider->enabled());

    // An object with an empty list still locks itself after the tap, but its light stays as it
    // was.
    CountingItems* bare = CodeItem(0, MovePosition::NONE);
    StepFrames(1);
    bare->SetActiveObj();
    EXPECT_FALSE(IsGreen(bare)) << "no linked objects, no light";
    EXPECT_FALSE(bare->boxCollider->enabled());
}

TEST_F(ItemsTest, ThoughtLinesAreTheGamesTexts) {
    // No thought gives an empty key; the checks below follow real keys through to the text shown.
    EXPECT_EQ(Items::SpeechLine(SpeechItem::NONE), "");
    EXPECT_EQ(Texts::Get(Items::SpeechLine(SpeechItem::SPEECH_herewrittenthattopayattentiontotheelectricwires)),
              "It says here to watch out for the electric wires!");
    EXPECT_EQ(Texts::Get(Items::SpeechLine(SpeechItem::SPEECH_Hereitisnowbacktothosedoor)),
              "Here it is. Now back to those doors!");
    EXPECT_EQ(Texts::Get(Items::SpeechLine(SpeechItem::SPEECH_AKeycardbutitisntlightblue)),
              "A key card, but it isn't light blue.");
}

// Adds a complete map of its own for each ride, because finishing a ride destroys the map.
class LiftTest : public ItemsTest {
protected:
    /// A fresh map with a lift, its end point and end object, a monster and a player.
    Items* LiftMap() {
        GameObject* m = Make("LiftMap");
        liftMap = m->AddComponent<MapController>();
        // The controller must point to this map, and further down to this rider, or the ride would
        // act on the objects of the base fixture.
        gc->mapController = liftMap;
        liftMap->endPlayer = &Make("End", m)->transform;
        liftMap->objEndGame = Make("EndScene", m, false);
        GameObject* monster = Make("Monster", m);
        liftMap->enemyController = monster->AddComponent<EnemyController>();
        liftMap->enemyController->monsterName = MonsterName::NONE;
        rider = Make("Rider");
        auto* body = rider->AddComponent<PlayerMovement>();
        gc->playerMovement = body;
        Items* lift = PieceItem("pieces/Lift", "Lift", m);
        // The cabin goes down by 8, the figure the position checks below use.
        lift->distanceMove = 8;
        rider->transform.SetPosition({0.5f, 0.2f, 0.5f});
        StepFrames(1);
        return lift;
    }
    MapController* liftMap = nullptr;
    GameObject* rider = nullptr;
};

// Follows one ride for each row: what changes at the tap, the sound and descent from 2 s, and the
// win screen at 6 s with the progress it stores.
TEST_F(LiftTest, RideEndsTheChapterSixSecondsAfterTheTap) {
    struct Case {
        int numLevel;
        int levelBefore;
        const char* extraSound;  // "" for none
        bool endScene;
        bool fullChapter;
        int levelAfter;
        int levelEndAfter;
    };
    // Chapters are zero-based. Clearing chapter 0 with LEVEL 0 raises it to 1; the last chapter
    // keeps LEVEL at 2, sets LEVEL_END to 1 and shows the full-chapter screen instead of the
    // ordinary one.
    const Case cases[] = {
        {0, 0, "", true, false, 1, 0},
        {1, 1, "EnemyCallMap2", false, false, 2, 0},
        {2, 2, "BeforeKillMap3", true, true, 2, 1},
        {0, 2, "", true, false, 2, 0},  // a replay of chapter 1 raises nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("chapter " + std::to_string(c.numLevel) + ", LEVEL " + std::to_string(c.levelBefore));
        // The case before left a win screen, a hidden stick and changed progress behind, so
        // everything the ride reads or alters is set again here.
        Prefs::LEVEL = c.levelBefore;
        Prefs::LEVEL_END = 0;
        ui->ShowUI(MenuUI::None);
        stick->gameObject()->SetActive(true);
        gc->numLevel = c.numLevel;
        gc->inGame = true;
        gc->loseGame = false;
        Items* lift = LiftMap();
        GameObject* mapRoot = liftMap->gameObject();
        Transform* cabin = Leaf(lift, 0);
        const glm::vec3 cabinStart = cabin->localPosition();
        const glm::vec3 riderStart = rider->transform.position();
        audio->played.clear();

        lift->MoveElevator();
        EXPECT_TRUE(liftMap->enemyController->isEndGame);
        EXPECT_TRUE(IsGreen(lift));
        EXPECT_FALSE(stick->gameObject()->activeSelf());
        // The rider becomes a child of the cabin and so goes down with it. The next check makes
        // sure that the change of parent does not make it jump.
        EXPECT_EQ(rider->transform.parent(), cabin);
        EXPECT_TRUE(Near(rider->transform.position(), riderStart)) << "keeps its world position";
        EXPECT_EQ(liftMap->objEndGame->activeSelf(), c.endScene);
        // Expects exactly the one extra sound of this chapter, or none when the text is empty.
        EXPECT_EQ(Sounds({"EnemyCallMap2", "BeforeKillMap3"}),
                  *c.extraSound ? std::vector<std::string>{c.extraSound} : std::vector<std::string>{});

        const double t0 = world->time.time;
        EXPECT_NEAR(SecondsUntil([&] { return Count("MoveEvelator") > 0; }), 2.0, 1.5 / 60);
        EXPECT_TRUE(Near(cabin->localPosition(), cabinStart)) << "the descent starts after 2 s";
        // A Ref turns false once its object is destroyed, where the raw `mapRoot` pointer would
        // dangle.
        Ref<GameObject> mapRef(mapRoot);
        GameObject* winScreen = c.fullChapter ? ui->winFullChapterUI->gameObject() : ui->winUI->gameObject();
        // 2.0 + 3.9 = 5.9 s after the tap: still before the screen, with the cabin within 0.05 of
        // its end.
        StepSeconds(3.9);
        EXPECT_FALSE(winScreen->activeSelf());
        EXPECT_TRUE(Near(cabin->localPosition(), cabinStart - glm::vec3(0, 8, 0), 0.05f)) << "nearly down";
        // The map (cabin, rider and all) is destroyed in the frame the screen appears.
        SecondsUntil([&] { return winScreen->activeSelf(); });
        // The wider tolerance covers the frames rounded up by the separate waits before it.
        EXPECT_NEAR(world->time.time - t0, 6.0, 2.5 / 60);
        EXPECT_FALSE(ui->loseUI->gameObject()->activeSelf());
        GameObject* otherScreen = c.fullChapter ? ui->winUI->gameObject() : ui->winFullChapterUI->gameObject();
        EXPECT_FALSE(otherScreen->activeSelf());
        EXPECT_FALSE(gc->inGame);
        EXPECT_EQ(Prefs::LEVEL.get(), c.levelAfter);
        EXPECT_EQ(Prefs::LEVEL_END.get(), c.levelEndAfter);
        // The destruction is finished by the end of the next frame, so the reference is tested
        // after it.
        StepFrames(1);
        EXPECT_FALSE(mapRef) << "the whole map is gone, the rider with it";
    }
}

// `loseGame` matters twice: at the tap, where it stops the ride from starting, and at its end,
// where it stops the win.
TEST_F(LiftTest, NoRideAfterALossAndNoWinForALossDuringTheRide) {
    Prefs::LEVEL = 0;
    gc->numLevel = 0;
    Items* lift = LiftMap();
    gc->loseGame = true;
    lift->MoveElevator();
    EXPECT_FALSE(IsGreen(lift));
    EXPECT_TRUE(stick->gameObject()->activeSelf());
    EXPECT_EQ(rider->transform.parent(), nullptr);
    EXPECT_FALSE(liftMap->enemyController->isEndGame);
    // Longer than the 6 s ride, so a ride that had started anyway would have sounded and shown its
    // screen.
    StepSeconds(7);
    EXPECT_TRUE(Sounds({"MoveEvelator"}).empty());
    EXPECT_FALSE(ui->winUI->gameObject()->activeSelf());

    gc->loseGame = false;
    lift->MoveElevator();
    lift->MoveElevator();  // a second tap during the ride starts nothing more
    // The loss comes 3 s after the tap, once the lift has sounded and the descent has begun; 4
    // more seconds pass the 6 s end.
    StepSeconds(3);
    gc->loseGame = true;  // caught by something the lift did not stop
    StepSeconds(4);
    EXPECT_EQ(Count("MoveEvelator"), 1);
    EXPECT_FALSE(ui->winUI->gameObject()->activeSelf());
    EXPECT_EQ(Prefs::LEVEL.get(), 0);
    EXPECT_TRUE(Ref<MapController>(liftMap)) << "the map stays for the revive";
}

// Door leaves and the lift cabin are static colliders moved by tweens: the physics world must
// place them where they are at each step, and leave the colliders nothing moves alone.
glm::vec3 BodyCentre(World& world, const Collider& c) {
    // If the body has no bounds, the NaN values remain and the centre is NaN, which no position
    // matches; FollowCheck then counts the step as misplaced.
    glm::vec3 lo(NAN), hi(NAN);
    EXPECT_TRUE(world.Service<PhysicsWorld>().BodyBounds(c, &lo, &hi)) << c.gameObject()->name;
    return (lo + hi) * 0.5f;
}

/// Checks, right after every physics step while it lives, that the collider's body is where its
/// object is (the tweens move things later in the frame, so the end of a frame is the wrong time).
class FollowCheck {
public:
    // The order one above the physics world's own hook makes this run after its step. The collider
    // is captured by reference, so it must outlive this object.
    FollowCheck(World& world, const Collider& c) : world_(world) {
        id_ = world.AddPhaseHook(FramePhase::Physics, [this, &c](float) {
            ++steps;
            if (!Near(BodyCentre(world_, c), c.transform()->position())) ++misplaced;
        }, PhysicsWorld::kHookOrder + 1);
    }
    // The hook captures `this`, so it has to be removed before the object is gone.
    ~FollowCheck() { world_.RemovePhaseHook(id_); }
    // `steps` proves that the hook ran at all: without it, `misplaced` staying 0 would say
    // nothing.
    int steps = 0, misplaced = 0;

private:
    World& world_;
    int id_ = 0;
};

TEST_F(ItemsTest, AnOpeningDoorMovesItsLeafColliderAndTheUntouchedDoorIsNotReRead) {
    GameObject* opened = Piece("pieces/chapter1/ButtonDoor", "Opened", mapObject);
    // Set 20 units to the side, so the ray through the first doorway cannot meet it.
    GameObject* other = Piece("pieces/chapter1/ButtonDoor", "Other", mapObject, {20, 0, 0});
    ASSERT_TRUE(opened && other);
    Items* door = opened->FindChild("Button")->GetComponent<Items>();
    ASSERT_NE(door, nullptr);
    auto* leaf = opened->FindChild("Leaf")->GetComponent<BoxCollider>();
    auto* otherLeaf = other->FindChild("Leaf")->GetComponent<BoxCollider>();
    PhysicsWorld& physics = world->Service<PhysicsWorld>();
    StepFrames(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1.6f, -3}, {0, 0, 1}, 6, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider.get(), leaf) << "the closed door blocks the doorway";

    // The counters run on from the start of the world, so the differences from these values are
    // what is compared.
    const uint64_t leafBefore = physics.SyncCount(*leaf), otherBefore = physics.SyncCount(*otherLeaf);
    const glm::vec3 closed = leaf->transform()->position();
    {
        // Lives only in this block: its hook is removed before the checks that follow.
        FollowCheck check(*world, *leaf);
        door->MoveDoor();
        // This piece slides 3.6, not 3.284. The small margin ends the wait at arrival despite
        // rounding, and the extra frame lets the physics body catch up with the last tween step.
        SecondsUntil([&] { return leaf->transform()->position().x < closed.x - 3.6f + 1e-3f; });
        StepFrames(1);
        EXPECT_GT(check.steps, 60);
        EXPECT_EQ(check.misplaced, 0);
    }
    EXPECT_TRUE(Near(BodyCentre(*world, *leaf), closed - glm::vec3(3.6f, 0, 0)));
    // The untouched door is re-read only when the set of colliders changes (the tapped button's
    // box goes off), not once per step like the sliding leaf.
    EXPECT_GT(physics.SyncCount(*leaf) - leafBefore, 60u);
    EXPECT_LT(physics.SyncCount(*otherLeaf) - otherBefore, 5u);
    StepSeconds(1);
    // New starting values after a second of rest. Over the next 30 frames neither count may
    // change, so a door that stands still costs no re-reading.
    const uint64_t leafStopped = physics.SyncCount(*leaf), otherStopped = physics.SyncCount(*otherLeaf);
    StepFrames(30);
    EXPECT_EQ(physics.SyncCount(*leaf), leafStopped) << "left alone once it stopped";
    EXPECT_EQ(physics.SyncCount(*otherLeaf), otherStopped);
    EXPECT_TRUE(Near(BodyCentre(*world, *otherLeaf), otherLeaf->transform()->position()));
    // Hitting nothing means the doorway is clear as well, so `hit` is looked at only when the ray
    // reports something.
    if (Physics::Raycast({0, 1.6f, -3}, {0, 0, 1}, 6, Physics::AllLayers, hit)) {
        EXPECT_NE(hit.collider.get(), leaf) << "the open doorway is clear";
    }
}

TEST_F(LiftTest, TheCabinFloorColliderRidesDownWithTheCabin) {
    gc->inGame = true;
    Items* lift = LiftMap();
    auto* floor = Leaf(lift, 0)->Find("Floor")->gameObject()->GetComponent<BoxCollider>();
    ASSERT_NE(floor, nullptr);
    const float top = floor->transform()->position().y;
    // The floor is moved through its parent only: its own transform never changes.
    FollowCheck check(*world, *floor);
    lift->MoveElevator();
    // Half of the 8 unit descent is enough to show the floor following, and it stops well before
    // the map is destroyed at the end of the ride.
    SecondsUntil([&] { return floor->transform()->position().y < top - 4; });
    StepFrames(1);
    // The wait before the descent counts too, so the body is checked both standing still and
    // moving.
    EXPECT_GT(check.steps, 120);
    EXPECT_EQ(check.misplaced, 0);
    EXPECT_LT(BodyCentre(*world, *floor).y, top - 4);
}

TEST_F(ItemsTest, ContentCheckFindsIndicatorsAndGroupsTheMechanicsCannotUse) {
    auto source = testsupport::MapCheckSource();
    source->Put("assets/M.json", R"({"assets": [{"kind": "Material", "name": "Body"}]})");
    // Panel has one material, so slot 1 is missing, an empty mover entry, and a partner, Plain,
    // that carries no Items. Lift is an elevator button with neither a cabin nor an indicator.
    source->Put("templates/maps/Bad.json", R"({"objects": [{"name": "Map", "children": [
      {"name": "Panel", "components": [{"type": "MeshRenderer", "sharedMaterials": ["Body"]},
        {"type": "Items", "changeColorElevator": "@Map/Panel", "animMove": [null],
         "animMoveObjClose": ["@Map/Plain"]}]},
      {"name": "Plain"},
      {"name": "Lift", "components": [{"type": "Items", "statusItem": "ANIM", "typeButton": "ButtonElevator"}]}]}]})");
    // Runs just the named check, so other checks cannot add lines about this deliberately
    // incomplete map.
    const std::vector<std::string> lines = testsupport::RunMapChecks(*world, source, {"item indicators and movers"});
    // Items is Panel's second component, after the MeshRenderer, hence index 1; on Lift it is the
    // first, hence 0 in the last line.
    const std::string at0 = "templates/maps/Bad.json: /objects/0/children/0/components/1: ";
    // Compares the whole list in order, so an extra, missing or reordered message fails as well.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  at0 + "changeColorElevator needs a material in slot 1 (the indicator light)",
                  at0 + "animMove[0] is not set",
                  at0 + "animMoveObjClose[0] must be an Items object with at least one animMove entry",
                  "templates/maps/Bad.json: /objects/0/children/2/components/0: a lift button needs its cabin in "
                  "animMove and an indicator in changeColorElevator"}));
}

}  // namespace
