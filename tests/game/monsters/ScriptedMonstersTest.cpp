// The scripted monsters: the Grisk kill and glide, the peeking Grisk, the Thudra's run, the
// captain's attack, the wandering bird and the relocation volume.
#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/monsters/BirdMapThreeController.h"
#include "game/monsters/ChangeTargetEnemy.h"
#include "game/monsters/EnemyController.h"
#include "game/monsters/GriskLook.h"
#include "game/monsters/GriskMoveMap2.h"
#include "game/monsters/PlayfieldFixture.h"
#include "game/monsters/SetGrisk.h"
#include "game/monsters/SetSilentMap3.h"
#include "game/monsters/SetThudra.h"
#include "game/player/SetCamControl.h"

using namespace engine;
using namespace game;

namespace {

// Adds the camera control that the player's movement and the gliding Grisk's facing depend on. The
// timed tests below bracket a delay: they check just before it that nothing has happened yet, and
// just after it that it has.
class ScriptedMonstersTest : public playfield::PlayfieldTest {
protected:
    // Runs after the base constructor has stepped its frame, so the first frame a test steps is
    // the first to see these links.
    ScriptedMonstersTest() {
        look = player->AddComponent<SetCamControl>();
        look->camTarget = &Make("CamTarget", player)->transform;
        pm->setCamControl = look;
    }

    Animator* AnimatorWith(GameObject* go, const char* controller) {
        ContentErrors errors;
        auto* a = go->AddComponent<Animator>();
        a->controller = world->Service<ContentLibrary>().GetAsset<AnimatorController>(controller, errors);
        // A missing controller is recorded as a failure, but the animator is still returned and
        // the test goes on without one.
        EXPECT_TRUE(a->controller) << errors.ToString();
        return a;
    }
    // The filter holds exactly one name, so the case where Sounds returns everything cannot arise.
    int Played(const std::string& sound) const { return static_cast<int>(Sounds({sound}).size()); }
    bool LoseShown() const { return ui->loseUI->gameObject()->activeSelf(); }

    SetCamControl* look = nullptr;
};

// Nothing calls the kill directly: the monster notices that the camera object has become active.
// Counted from the frame that starts it, the checks fall at 0.35 s (kill sound), 1.1 s (drop
// ended), 2.4 s (no lose screen yet) and 2.6 s (lost).
TEST_F(ScriptedMonstersTest, GriskKillShowsTheLoseScreen2Point5SecondsAfterItsCameraGoesLive) {
    GameObject* cam = Make("CamCheckLose", mapObject, false);
    GameObject* holder = Make("GriskHolder", mapObject);
    // Created inactive so that the fields are set before activation; the offset of 3 on each axis
    // makes the reset to zero visible.
    GameObject* griskObj = Make("Grisk", holder, false);
    griskObj->transform.SetLocalPosition({3, 3, 3});
    GameObject* model = Make("Model", griskObj);
    auto* source = model->AddComponent<AudioSource>();
    auto* animator = AnimatorWith(model, "GriskLook");
    GameObject* extra = Make("Extra", nullptr);
    auto* grisk = griskObj->AddComponent<SetGrisk>();
    // This flag selects the killing behaviour; the next test leaves it unset and the game is never
    // lost.
    grisk->griskMap2 = true;
    grisk->camCheckLose = cam;
    grisk->griskParent = model;
    grisk->hideObj = {extra};
    griskObj->SetActive(true);
    EXPECT_EQ(griskObj->transform.localPosition(), glm::vec3(0));  // activation puts it home
    // With the camera still off, waiting alone must not start the kill.
    StepSeconds(0.5);
    EXPECT_EQ(Played("ScareGrisk"), 0);

    cam->SetActive(true);
    StepFrames(1);
    EXPECT_TRUE(grisk->checkLoseStarted());
    EXPECT_EQ(Played("ScareGrisk"), 1);
    EXPECT_FALSE(source->enabled());
    StepSeconds(0.35);
    EXPECT_EQ(Played("GriskKill"), 1);
    StepSeconds(0.75);  // the drop has ended
    // The end point is local to GriskHolder, and the small tolerance absorbs rounding.
    EXPECT_LT(glm::distance(griskObj->transform.localPosition(), glm::vec3(-1, -20.5f, 1.75f)), 1e-3f);
    EXPECT_FALSE(animator->enabled());
    StepSeconds(1.3);  // 2.4 s
    EXPECT_FALSE(LoseShown());
    EXPECT_TRUE(mapObject->activeSelf());
    StepSeconds(0.2);  // 2.6 s
    EXPECT_TRUE(LoseShown());
    EXPECT_FALSE(gc->inGame);
    // This loss clears inGame only; loseGame keeps its value.
    EXPECT_FALSE(gc->loseGame);
    EXPECT_FALSE(mapObject->activeSelf());
    EXPECT_FALSE(extra->activeSelf());
    EXPECT_FALSE(model->activeSelf());
    // Checked again at the end because the camera stayed on throughout: the scare must not repeat
    // each frame.
    EXPECT_EQ(Played("ScareGrisk"), 1);
}

TEST_F(ScriptedMonstersTest, NonKillerGriskOnlyHides) {
    // The camera is active from the start, so only the unset griskMap2 keeps the kill from running
    // during the three seconds.
    GameObject* cam = Make("Cam", mapObject);
    GameObject* model = Make("Model", mapObject);
    auto* grisk = Make("Grisk", mapObject)->AddComponent<SetGrisk>();
    grisk->camCheckLose = cam;
    grisk->griskParent = model;
    StepSeconds(3);
    EXPECT_TRUE(LoseShown() == false && gc->inGame);
    grisk->HideObj();
    EXPECT_FALSE(model->activeSelf());
}

TEST_F(ScriptedMonstersTest, GriskLookPlaysTheLookOfItsStage) {
    auto* bare = Make("Bare", mapObject)->AddComponent<GriskLook>();
    bare->ChangeAnim();  // no animator: nothing happens
    GameObject* go = Piece("pieces/GriskPeek", "Peek", mapObject);
    ASSERT_TRUE(go);
    auto* looker = go->GetComponent<GriskLook>();
    StepFrames(1);
    EXPECT_EQ(looker->animator->currentStateName(), "Hidden");
    // Setting stageAnim changes nothing by itself here: ChangeAnim applies it, and the state is
    // read after a frame has been stepped.
    for (auto [stage, state] : {std::pair{StageAnim::LOOK, "GriskLook"}, std::pair{StageAnim::LOOKANDDIE, "GriskLookAndDie"}}) {
        looker->stageAnim = stage;
        looker->ChangeAnim();
        StepFrames(1);
        EXPECT_EQ(looker->animator->currentStateName(), state);
    }
    // HideObj switches off the object that carries the component, which is the root of the piece.
    looker->HideObj();
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(ScriptedMonstersTest, GlidingGriskKeepsItsHeightAndFacesTheLook) {
    PlacePlayer({10, 0, 0});
    GameObject* go = Make("Glider", mapObject);
    go->transform.SetPosition({0, 4, 0});
    auto* glide = go->AddComponent<GriskMoveMap2>();
    glide->speed = 6;
    StepFrames(1);
    // The test never assigns the target; the component has found the player by itself by the end
    // of its first frame.
    EXPECT_EQ(glide->targetPlayer.get(), &player->transform);
    StepSeconds(1);
    EXPECT_EQ(go->transform.position(), glm::vec3(0, 4, 0));  // off until checkMove

    glide->checkMove = true;
    look->tempCamTarget.y = 90;
    StepSeconds(1);
    EXPECT_NEAR(go->transform.position().y, 4, 1e-4);
    // Speed 6 for one second gives x = 6; the tolerance leaves room for a frame more or less. Two
    // more seconds would reach 18, but the glide has to stop at the player's x = 10.
    EXPECT_NEAR(go->transform.position().x, 6, 0.15);
    StepSeconds(2);
    EXPECT_NEAR(go->transform.position().x, 10, 1e-4);  // no overshoot
    EXPECT_NEAR(go->transform.eulerAngles().y, 90, 1e-2);
}

TEST_F(ScriptedMonstersTest, ThudraRunHandsOverToStandStillAfterOneSecond) {
    // Baked before the monster is placed, since its path agent needs a mesh to walk on. Start z =
    // -20 and goal z = -10 both lie on the floor.
    BakeFloor();
    GameObject* go = Piece("pieces/Thudra", "Thudra", mapObject, {0, 0, -20});
    ASSERT_TRUE(go);
    auto* monster = go->GetComponent<EnemyController>();
    auto* thudra = go->GetComponent<SetThudra>();
    GameObject* point = Point("RunTo", {0, 0, -10});
    // The only entry, so it is the one the hand-over must pick as destination.
    monster->pointMove = {&point->transform};
    Animator* body = thudra->animatorThudra.get();
    StepFrames(1);
    EXPECT_EQ(body->currentStateName(), "Sit");

    thudra->AnimStandUp();
    StepFrames(2);
    EXPECT_EQ(body->currentStateName(), "StandUp");
    thudra->AnimRoar();
    StepFrames(2);
    EXPECT_EQ(body->currentStateName(), "Roar");
    thudra->AnimRun();
    // 0.9 s and then 1.1 s after AnimRun stand on either side of the one-second hand-over. Until
    // then the monster has no behaviour and its agent may not move.
    StepSeconds(0.9);
    EXPECT_EQ(monster->monsterName, MonsterName::NONE);
    EXPECT_FALSE(monster->pathAgent->canMove);
    EXPECT_NEAR(go->transform.position().z, -20, 1e-3);  // seated: nothing steers it yet
    StepSeconds(0.2);
    EXPECT_EQ(monster->monsterName, MonsterName::STANDSTILL);
    EXPECT_TRUE(monster->pathAgent->canMove);
    EXPECT_EQ(monster->destinationSetter->target.get(), &point->transform);
    EXPECT_FALSE(body->GetBool("StandUp"));
    StepSeconds(4);
    // A loose bound: more than 1 of the 10 units covered proves movement without tying the test to
    // a speed.
    EXPECT_GT(go->transform.position().z, -19);  // on its way to the point
}

TEST_F(ScriptedMonstersTest, CaptainAttackLosesAfterThreeAndAHalfSecondsAndFiresOnce) {
    auto* playerBox = player->AddComponent<BoxCollider>();
    GameObject* go = Make("Captain", mapObject);
    auto* trigger = go->AddComponent<BoxCollider>();
    auto* captain = go->AddComponent<SetSilentMap3>();
    // Selects the attack, which ends in a loss; the next test keeps the default and gets a sound
    // instead.
    captain->animSilent = AnimSilent::AnimAttack;
    GameObject* cam = Make("CaptainCam", mapObject, false);
    captain->cam = cam;
    StepFrames(1);

    // Called by hand rather than through physics, so it does not matter that the two boxes are far
    // apart.
    captain->OnTriggerEnter(*playerBox);
    // The captain switches its own trigger off on the first hit, which keeps it from firing again.
    EXPECT_FALSE(trigger->enabled());
    EXPECT_TRUE(cam->activeSelf());
    StepSeconds(3.4);
    EXPECT_FALSE(LoseShown());
    StepSeconds(0.2);
    EXPECT_TRUE(LoseShown());
    EXPECT_FALSE(gc->inGame);
    EXPECT_FALSE(mapObject->activeSelf());
}

TEST_F(ScriptedMonstersTest, CaptainRunStartsItsSoundOnceAndIgnoresOthers) {
    auto* playerBox = player->AddComponent<BoxCollider>();
    auto* crateBox = Make("Crate")->AddComponent<BoxCollider>();
    GameObject* go = Make("Captain", mapObject);
    auto* trigger = go->AddComponent<BoxCollider>();
    auto* captain = go->AddComponent<SetSilentMap3>();
    auto* voice = go->AddComponent<AudioSource>();
    // Starts disabled so that the captain enabling it can be seen.
    voice->SetEnabled(false);
    captain->audioCaptainQuorrin = voice;
    StepFrames(1);

    // The crate has to come first: once the player has entered, the trigger is off and its state
    // would prove nothing.
    captain->OnTriggerEnter(*crateBox);
    EXPECT_TRUE(trigger->enabled());
    captain->OnTriggerEnter(*playerBox);
    EXPECT_FALSE(trigger->enabled());
    EXPECT_TRUE(voice->enabled());
    EXPECT_EQ(Played("CaptainQuorrinStart"), 1);
    // Longer than the 3.5 s of the attack, so a loss wrongly started here would have shown by now.
    StepSeconds(4);
    EXPECT_FALSE(LoseShown());
    EXPECT_TRUE(gc->inGame);
}

TEST_F(ScriptedMonstersTest, BirdGoalIsReplacedWithinOneUnitAndStaysInsideTheBox) {
    // A fixed seed makes the drawn goals the same on every run.
    Random::Seed(1234);
    GameObject* area = Make("Area", mapObject);
    area->transform.SetPosition({5, 1, -3});
    area->transform.SetLocalScale({8, 2, 6});
    auto* box = area->AddComponent<MeshRenderer>();
    GameObject* goal = Make("Goal", mapObject);
    // Inactive until its goal and box are set, because activation draws the first goal; that goal
    // is checked below before any frame is stepped.
    GameObject* birdObj = Make("Bird", mapObject, false);
    birdObj->transform.SetPosition({50, 0, 50});
    auto* bird = birdObj->AddComponent<BirdMapThreeController>();
    bird->targetBird = &goal->transform;
    bird->locationMove = box;
    birdObj->SetActive(true);

    const Bounds b = box->bounds();
    auto inside = [&](const glm::vec3& p) {
        // The margin of 1e-4 lets a goal drawn on the very edge pass despite rounding.
        return glm::all(glm::greaterThanEqual(p, b.min() - 1e-4f)) && glm::all(glm::lessThanEqual(p, b.max() + 1e-4f));
    };
    EXPECT_TRUE(inside(goal->transform.position()));
    for (int i = 0; i < 200; ++i) {
        bird->MoveBirdChild();
        // ASSERT stops at the first goal outside the box and prints which draw it was.
        ASSERT_TRUE(inside(goal->transform.position())) << i;
    }

    // Far away the goal stays; within 1 unit it is drawn anew on the next frame.
    const glm::vec3 far = goal->transform.position();
    StepFrames(1);
    EXPECT_EQ(goal->transform.position(), far);
    birdObj->transform.SetPosition(far + glm::vec3(0.9f, 0, 0));
    StepFrames(1);
    EXPECT_NE(goal->transform.position(), far);
    EXPECT_TRUE(inside(goal->transform.position()));
}

TEST_F(ScriptedMonstersTest, RelocationVolumeFiresOnceForThePlayer) {
    auto* playerBox = player->AddComponent<BoxCollider>();
    GameObject* other = Make("Crate");
    auto* otherBox = other->AddComponent<BoxCollider>();
    GameObject* volume = Make("Relocate", mapObject);
    auto* change = volume->AddComponent<ChangeTargetEnemy>();
    // The crate goes first, since the player's entry switches the whole volume off and with it the
    // chance to test anything else.
    change->OnTriggerEnter(*otherBox);
    EXPECT_TRUE(volume->activeSelf());
    change->OnTriggerEnter(*playerBox);  // no monster on the map: only the volume goes off
    EXPECT_FALSE(volume->activeSelf());
}

}  // namespace
