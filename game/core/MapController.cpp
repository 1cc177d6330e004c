/*
 * Runs the scripted parts of a map: the ordered-button puzzle, object moves, the map-1 lift and
 * the resets after a revive. A button press starts MiniGame1Map1Routine, which advances
 * countMiniGame and, on the last correct button, freezes the look, waits, and moves the object
 * through MovePosition. pendingMove_ and lookFrozen_ record how far that routine got, so OnDisable
 * can finish what a loss interrupts. The resets read vtSpawnAgain from the GameController to
 * decide what has to be restored.
 */
#include "game/core/MapController.h"

#include <utility>

#include "engine/data/ContentCheckRegistry.h"
#include "engine/nav/PathAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/core/ProgressRules.h"
#include "game/items/ChangeTextMap2.h"
#include "game/items/Items.h"
#include "game/monsters/EnemyController.h"
#include "game/player/PlayerMovement.h"

namespace game {

using engine::GameObject;
using engine::Ref;

void MiniGame::Reflect(engine::Reflector& r) {
    r("items", items)("rotations", rotations)("moveObj", moveObj)("rotation", rotation)("camConditions", camConditions)(
        "numberCode", numberCode);
}

// Every public data member is listed here. pendingMove_ and lookFrozen_ are left out because they
// describe a routine in progress, not scene data.
void MapController::Reflect(engine::Reflector& r) {
    r("toysMax", toysMax)("enemyController", enemyController)("miniGames", miniGames)("itemCondition", itemCondition)(
        "pointMoveAI", pointMoveAI)("spawnAgainEnemy", spawnAgainEnemy)("spawnAgains", spawnAgains)(
        "spawnPlayer", spawnPlayer)("endPlayer", endPlayer)("elevatorMap1", elevatorMap1)(
        "checkRotationCamMoveRoad", checkRotationCamMoveRoad)("imgChangeColorPre", imgChangeColorPre)(
        "changeTextMap2", changeTextMap2)("countMiniGame", countMiniGame)("miniGameTrue", miniGameTrue)(
        "textElectronicBoard", textElectronicBoard)("checkFirstHit", checkFirstHit)("checkFirstTrue", checkFirstTrue)(
        "mlBottleBlood", mlBottleBlood)("rocketCurrent", rocketCurrent)("needlesCurrent", needlesCurrent)(
        "enemyRevive", enemyRevive)("setActiveTrueObj", setActiveTrueObj)("objEndGame", objEndGame)(
        "removeObj", removeObj)("toys", toys);
}

// Settles the map when it is hidden or destroyed. The objects in removeObj go in both cases; the
// rest matters only for a map that will be shown again, so a map being destroyed stops after them.
void MapController::OnDisable() {
    for (const auto& obj : removeObj)
        if (GameObject* go = obj.get()) world().Destroy(go);
    if (gameObject()->isDestroyPending()) return;
    // A loss cuts the solution's routine short: the object still moves, the look comes back.
    if (pendingMove_ >= 0) MovePosition(std::exchange(pendingMove_, -1));
    // This flag outlives pendingMove_: it is set for the whole three seconds of the solution,
    // pendingMove_ only for the first. A loss after two seconds therefore releases the look
    // without moving the object a second time.
    if (std::exchange(lookFrozen_, false)) ReleasePlayerLook();
    HideSceneCameras();
}

void MapController::HideSceneCameras() {
    // Scripted cameras outrank the player's: one left on would hold the revived player's view.
    PlayerMovement* pm = CurrentPlayer();
    // Cameras below the player's transform are spared, since they are his own view. With no
    // player, every camera under the map is hidden.
    for (engine::VirtualCamera* cam : gameObject()->GetComponentsInChildren<engine::VirtualCamera>(true))
        if (!pm || !cam->transform()->IsChildOf(pm->transform())) cam->gameObject()->SetActive(false);
}

void MapController::MiniGame1Map1(int sttMiniGame, Items* item) {
    StartRoutine(MiniGame1Map1Routine(sttMiniGame, item), "MiniGame1Map1");
}

// Buttons must be pressed in the order of their ids, starting at 0. With three buttons, id 0
// raises countMiniGame to 1, id 1 to 2, and id 2 to 3, which equals the list size and runs the
// solution. The item comes as a Ref by value because the routine's frame has to own its copy of
// the parameter; the raw pointer taken from it is used only before the first wait.
engine::Routine MapController::MiniGame1Map1Routine(int sttMiniGame, Ref<Items> itemRef) {
    MiniGame& m = engine::At(miniGames, sttMiniGame, "miniGames");
    Items* item = itemRef.operator->();
    // The wrong press itself does not count as a new start: after id 0, pressing id 2 sets the
    // count back to 0, and id 0 has to be pressed again.
    if (item->id != countMiniGame) {
        // A wrong button: start again, with every button neutral and tappable.
        countMiniGame = 0;
        for (const auto& ref : m.items) {
            Items* button = ref.get();
            if (!button) continue;
            if (engine::MeshRenderer* light = button->changeColorElevator.get()) {
                auto material = light->GetMaterial(1);
                material->SetTexture(button->textureWhite);
                material->SetColor(engine::Material::kEmissionColor, engine::Color::white());
            }
            if (engine::BoxCollider* box = button->boxCollider.get()) box->SetEnabled(true);
        }
        co_return;
    }
    countMiniGame = item->id + 1;
    if (countMiniGame < static_cast<int>(m.items.size())) co_return;

    if (GameObject* cam = m.camConditions.get()) cam->SetActive(true);
    LogOnceEvent(Prefs::FB_COMPLETED_MISSIONS1_MAP1);
    FreezePlayerLook();
    // Set together with the freeze and before any wait, so a loss at any later point finds the
    // flag and gives the look back.
    lookFrozen_ = true;
    PlayNamedSound(PreConsts::AUDIO_OPENDOOR);
    // Marks the move as owed while the door sound plays. If the map is hidden during this second,
    // OnDisable performs the move instead.
    pendingMove_ = 0;
    co_await engine::WaitForSeconds(1);
    // Cleared before the move starts, so that OnDisable cannot apply the relative offset again.
    pendingMove_ = -1;
    MovePosition(0);
    co_await engine::WaitForSeconds(2);
    // The record may have changed meanwhile; look it up again.
    if (GameObject* cam = engine::At(miniGames, sttMiniGame, "miniGames").camConditions.get()) cam->SetActive(false);
    lookFrozen_ = false;
    ReleasePlayerLook();
}

// The angle is absolute, and the other two axes go to zero: MOVEY with a rotation of 90 gives the
// target (0, 90, 0). NONE leaves the object alone.
void MapController::MoveRotation(int sttMi) {
    const MiniGame& m = engine::At(miniGames, sttMi, "miniGames");
    glm::vec3 target;
    switch (m.rotations) {
    case Rotation::MOVEX: target = {m.rotation, 0, 0}; break;
    case Rotation::MOVEY: target = {0, m.rotation, 0}; break;
    case Rotation::MOVEZ: target = {0, 0, m.rotation}; break;
    default: return;
    }
    engine::Tweens::DOLocalRotate(m.moveObj, target, 1.5f);
}

// Unlike MoveRotation, this is relative to where the object stands at the call, so each further
// call shifts it again. Here the rotation field holds a distance.
void MapController::MovePosition(int sttMi) {
    const MiniGame& m = engine::At(miniGames, sttMi, "miniGames");
    if (m.rotations == Rotation::NONE) return;
    glm::vec3 p = m.moveObj->localPosition();
    // The enum value serves as the vector index, which relies on MOVEX, MOVEY and MOVEZ being 0, 1
    // and 2. MOVEZ with 1.5 adds 1.5 to z. NONE has no matching component and must have returned
    // above.
    p[static_cast<int>(m.rotations)] += m.rotation;
    engine::Tweens::DOLocalMove(m.moveObj, p, 2.0f);
}

// Stops the lift's own animation and the tweens on its transform, which would otherwise compete
// with the move the caller starts next. The caller must have checked elevatorMap1.
void MapController::SwitchOffLiftAnimation() {
    GameObject* lift = elevatorMap1->gameObject();
    for (auto* anim : lift->GetComponents<engine::TweenAnimation>()) {
        anim->SetEnabled(false);
        engine::Tweens::Kill(elevatorMap1);
    }
}

void MapController::MoveElevatorMap1(bool checkClick) {
    if (checkClick && elevatorMap1) {
        SwitchOffLiftAnimation();
        engine::Tweens::DOLocalMove(elevatorMap1, kElevatorOpen, 1.5f).SetEase(engine::Ease::OutExpo);
    }
    // Does not depend on checkClick. When both conditions hold, this zero-length move follows the
    // animated one and has the same target.
    if (Prefs::LEVEL != 0 && elevatorMap1) {
        SwitchOffLiftAnimation();
        engine::Tweens::DOLocalMove(elevatorMap1, kElevatorOpen, 0.0f);
    }
}

void MapController::ShowAll(const std::vector<Ref<GameObject>>& objects) {
    for (const auto& o : objects)
        if (GameObject* go = o.get()) go->SetActive(true);
}

// Restores map 1 according to the revive point reached: point 0 plays the chapter again, point 1
// shows the listed objects, and point 2 also puts the pursuing enemy back.
void MapController::ResetMap1() {
    GameController* gc = GameController::ins.get();
    if (!gc) return;
    switch (gc->vtSpawnAgain) {
    case 0: gc->PlayChapter(gc->numLevel); break;
    case 1: ShowAll(setActiveTrueObj); break;
    case 2: {
        ShowAll(setActiveTrueObj);
        EnemyController* enemy = engine::At(enemyRevive, 2, "enemyRevive").get();
        if (!enemy) break;
        PlayerMovement* pm = gc->playerMovement.get();
        if (engine::DestinationSetter* dest = enemy->destinationSetter.get())
            dest->target = pm ? pm->transform() : nullptr;
        // Hidden where it caught the player, it would wake beside the revived player, between
        // him and the lift, and catch him again every time: it waits at its revive point.
        if (spawnAgainEnemy.size() > 2)
            if (engine::Transform* back = spawnAgainEnemy[2].get()) {
                engine::PathAgent* agent = enemy->pathAgent.get();
                if (!agent || !agent->Teleport(back->position())) enemy->transform()->SetPosition(back->position());
            }
        // Hidden only after its target and position are set, so whatever shows it later finds both
        // ready.
        enemy->gameObject()->SetActive(false);
        break;
    }
    default: break;
    }
}

void MapController::ResetMap2() {
    GameController* gc = GameController::ins.get();
    if (gc && gc->vtSpawnAgain == 0) ShowAll(setActiveTrueObj);
}

void MapController::ResetMap3() {
    GameController* gc = GameController::ins.get();
    if (!gc || gc->vtSpawnAgain != 0) return;
    // Only the first revive point sets the look direction; the others leave it unchanged.
    if (SetCamControl* look = CurrentPlayerLook()) look->tempCamTarget = {0, 90, 0};
}

void MapController::SetToysText(const std::string& text) {
    if (GameObject* t = toys.get())
        if (auto* mesh = t->GetComponentInChildren<engine::TextMesh>(true)) mesh->SetText(text);
}

// A map's scripted cameras wait hidden until a scene shows them, and a loss hides them all again.
SH_REGISTER_CONTENT_CHECK("map cameras start hidden", [](engine::ContentCheckContext& ctx) {
    // Object trees without a MapController are not maps, so their cameras may start shown.
    if (!ctx.root()->GetComponentInChildren<MapController>(true)) return;
    for (engine::VirtualCamera* cam : ctx.root()->GetComponentsInChildren<engine::VirtualCamera>(true))
        if (cam->gameObject()->activeSelf())
            ctx.Report(*cam, "a map's camera starts hidden (a shown one would hold the view from the start)");
});

}  // namespace game

// The strings are the names these methods can be looked up by, so renaming a C++ method does not
// change them.
SH_REGISTER_COMPONENT(game::MapController, .Method("MoveRotation", &game::MapController::MoveRotation)
                                               .Method("MovePosition", &game::MapController::MovePosition)
                                               .Method("MoveElevatorMap1", &game::MapController::MoveElevatorMap1));
