/*
 * Exercises the map's button puzzle, the object moves it triggers, the first map's lift and the
 * clean-up when a map is hidden. The fixture starts chapter 0 and adds a three-button puzzle whose
 * reward is moving a door. Presses go straight to the map controller, which counts correct ones in
 * countMiniGame and either resets or completes the puzzle. Moves run over simulated time, so a
 * test must step enough seconds before it reads a position.
 */
#include "support/CoreSceneFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenAnimation.h"
#include "game/core/Prefs.h"

using namespace engine;
using namespace game;
using namespace testsupport;

namespace {
// Adds one puzzle, at index 0 of miniGames, to the map of a running first chapter. The buttons
// must be pressed in the order in which they enter the items list: 0, 1, 2.
class MapControllerTest : public CoreSceneTest {
protected:
    MapControllerTest() {
        gc->PlayChapter(0);
        mc = gc->mapController.get();
        moved = Make("Door", mc->gameObject());
        white = std::make_shared<Texture>();
        white->name = "White";
        MiniGame game;
        for (int i = 0; i < 3; ++i) {
            // Activation is held back until the button has its id, texture, indicator mesh and
            // collider, so that nothing on it starts up half filled.
            world->SuspendActivation();
            GameObject* b = Make("Button" + std::to_string(i), mc->gameObject());
            auto* item = b->AddComponent<Items>();
            item->id = i;
            item->textureWhite = white;
            auto* mesh = b->AddComponent<MeshRenderer>();
            auto lit = std::make_shared<Material>();
            lit->name = "Indicator";
            // The indicator is the second material; the first is only there to give it index 1,
            // the slot the reset test reads.
            mesh->sharedMaterials = {std::make_shared<Material>(), lit};
            item->changeColorElevator = mesh;
            auto* box = b->AddComponent<BoxCollider>();
            item->boxCollider = box;
            world->ResumeActivation();
            // The collider starts disabled so that a reset, which must enable it, leaves a visible
            // trace.
            box->SetEnabled(false);
            buttons.push_back(item);
            game.items.push_back(item);
        }
        game.rotations = Rotation::MOVEY;
        // With MOVEY this is a distance along y: the door goes from 0 to 2. The rotation test
        // reuses the same field as an angle.
        game.rotation = 2;
        game.moveObj = &moved->transform;
        mc->miniGames.push_back(game);
    }
    // Passes puzzle index 0 with the button, then steps one frame so that the press takes effect
    // before the next.
    void Press(int i) {
        mc->MiniGame1Map1(0, buttons[static_cast<size_t>(i)]);
        StepFrames(1);
    }

    MapController* mc = nullptr;
    GameObject* moved = nullptr;
    std::shared_ptr<Texture> white;
    std::vector<Items*> buttons;
};
}  // namespace

// After 0 and 1 the puzzle expects button 2, so pressing 0 again drops the count from 2 to 0.
// Button 2 was never pressed, yet it too must end up white with its collider enabled.
TEST_F(MapControllerTest, WrongButtonResetsTheCountAndEveryButton) {
    Press(0);
    Press(1);
    EXPECT_EQ(mc->countMiniGame, 2);
    Press(0);
    EXPECT_EQ(mc->countMiniGame, 0);
    for (Items* b : buttons) {
        auto m = b->changeColorElevator->GetMaterial(1);
        EXPECT_EQ(m->mainTexture.get(), white.get());
        EXPECT_EQ(m->GetColor(Material::kEmissionColor), Color::white());
        EXPECT_TRUE(b->boxCollider->enabled());
    }
    // Four seconds is longer than the 3.6 a completed puzzle is given in the next test, so a door
    // still at 0 was never set moving.
    StepSeconds(4);
    EXPECT_EQ(moved->transform.localPosition(), glm::vec3(0));
    EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS1_MAP1"), 0);
}

// Completion switches the camera target off while the door moves and on again afterwards. The
// event, the sound and the move must each happen once, even if the last button is pressed again.
TEST_F(MapControllerTest, RightOrderCompletesOnceAndMovesTheObjectOnce) {
    Press(0);
    Press(1);
    Press(2);
    EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS1_MAP1"), 1);
    EXPECT_FALSE(gc->playerMovement->setCamControl->camTarget->gameObject()->activeSelf());  // frozen
    StepSeconds(1.1);
    StepSeconds(2.5);
    EXPECT_NEAR(moved->transform.localPosition().y, 2.0f, 1e-4f);
    EXPECT_TRUE(gc->playerMovement->setCamControl->camTarget->gameObject()->activeSelf());  // released
    EXPECT_EQ(AudioManager::ins->played, (std::vector<std::string>{"OpenDoor"}));
    Press(2);  // pressing past the end does not move it again
    StepSeconds(4);
    EXPECT_NEAR(moved->transform.localPosition().y, 2.0f, 1e-4f);
    EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS1_MAP1"), 1);
}

// With NONE neither call may touch the object. Starting from 30 degrees separates an absolute turn
// from a relative one: the target of 90 must end at 90, not at 120.
TEST_F(MapControllerTest, MoveRotationTurnsToAbsoluteAnglesAndNoneLeavesItAlone) {
    mc->miniGames[0].rotations = Rotation::NONE;
    mc->MoveRotation(0);
    mc->MovePosition(0);
    StepSeconds(2.5);
    EXPECT_EQ(moved->transform.localEulerAngles(), glm::vec3(0));
    EXPECT_EQ(moved->transform.localPosition(), glm::vec3(0));
    mc->miniGames[0].rotations = Rotation::MOVEZ;
    mc->miniGames[0].rotation = 90;
    moved->transform.SetLocalEulerAngles({0, 0, 30});
    mc->MoveRotation(0);
    StepSeconds(2);
    EXPECT_NEAR(moved->transform.localEulerAngles().z, 90.0f, 1e-2f);
}

// At stored level 0, passing false leaves the lift waiting and passing true opens it over time.
// From level 1 on, false is enough and the lift is fully open after a single frame. Either way of
// opening must also switch the lift's tween component off.
TEST_F(MapControllerTest, LiftOpensAtOnceAfterTheFirstChapterAndOnDismissOtherwise) {
    GameObject* lift = Make("Lift", mc->gameObject());
    auto* anim = lift->AddComponent<TweenAnimation>();
    mc->elevatorMap1 = &lift->transform;
    mc->MoveElevatorMap1(false);
    StepFrames(1);
    EXPECT_EQ(lift->transform.localPosition(), glm::vec3(0));  // first play: waits for the hint
    mc->MoveElevatorMap1(true);
    EXPECT_FALSE(anim->enabled());
    StepSeconds(1.6);
    EXPECT_NEAR(glm::distance(lift->transform.localPosition(), MapController::kElevatorOpen), 0.0f, 1e-5f);

    // The lift is closed and its tween enabled again, so the second half cannot pass on what the
    // first half left behind.
    lift->transform.SetLocalPosition({0, 0, 0});
    anim->SetEnabled(true);
    Prefs::LEVEL = 1;
    mc->MoveElevatorMap1(false);
    StepFrames(1);
    EXPECT_FALSE(anim->enabled());
    EXPECT_NEAR(glm::distance(lift->transform.localPosition(), MapController::kElevatorOpen), 0.0f, 1e-6f);
}

TEST_F(MapControllerTest, RemovedObjectsGoWhenTheMapIsHidden) {
    // The object is made outside the map, so hiding the map does not reach it through the
    // hierarchy; it goes only because it is listed in removeObj.
    GameObject* junk = Make("Junk");
    mc->removeObj.push_back(junk);
    Ref<GameObject> ref(junk);
    mc->gameObject()->SetActive(false);
    StepFrames(1);
    EXPECT_FALSE(ref);
}
