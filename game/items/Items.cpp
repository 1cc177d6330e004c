/*
 * Carries out what a tap on a map object sets in motion: doors, group movers, cabinets, linked
 * objects and the final lift. A timed move starts a routine that updates light, collider and
 * latch, waits for its sounds and then hands the motion to tweens, whose completions settle what
 * is left. While such a routine waits, owed_ holds the step still to come, so OnDisable can run it
 * if the object is switched off first. canPickUp, groupMoving_, elevatorStarted_ and the collider
 * record what is used or busy, and CanBeTapped reads them to refuse a tap. A lift ride ends either
 * in FinishChapterByLift or, when the game is no longer running, in StopRide.
 */
#include "game/items/Items.h"

#include <utility>

#include "engine/data/ContentCheckRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/GameManager.h"
#include "game/core/MapController.h"
#include "game/core/PreConsts.h"
#include "game/core/ProgressRules.h"
#include "game/monsters/EnemyController.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UIManager.h"

namespace game {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Tweens;
using engine::WaitForSeconds;

namespace {

// Null stands for both an unset reference and an object without an Items component, so callers
// test the result once.
Items* ItemsOf(const Ref<Transform>& t) {
    Transform* tr = t.get();
    return tr ? tr->gameObject()->GetComponent<Items>() : nullptr;
}

// The collider doubles as a "used" mark: TapVolumeOff reads it, so switching it off also refuses
// taps. An object without a collider is left as it is and depends on the other flags.
void SetCollider(Items& item, bool on) {
    if (engine::BoxCollider* box = item.boxCollider.get()) box->SetEnabled(on);
}

// The lift has reached the bottom: the chapter is won.
void FinishChapterByLift() {
    GameController* gc = GameController::ins.get();
    // A loss during the ride (a monster the lift did not stop, a deadly volume) wins nothing.
    if (gc && gc->loseGame) return;
    GameManager* gm = GameManager::ins.get();
    // Levels count from 0: with 3 maps, level 2 shows the full-chapter screen and level 1 the
    // ordinary one. Without a manager maps is 0, level is compared with -1 and the ordinary screen
    // is shown.
    const int maps = gm ? gm->mapCount() : 0;
    const int level = gc ? gc->numLevel : 0;
    if (UIManager* ui = UIManager::ins.get())
        ui->ShowUI(level == maps - 1 ? MenuUI::WinFullChapterUI : MenuUI::WinUI);
    if (gc) gc->inGame = false;
    // inGame is already false here, which is the state in which OnDisable winds a ride back. Its
    // test for a pending destruction comes first and keeps a lift that goes down with the map from
    // doing so.
    if (MapController* map = MapController::ins.get()) map->world().Destroy(map->gameObject());
    ChapterEndStoreUpdate(level, maps, ChapterEndKind::Lift);
}

}  // namespace

// Key::Reflect calls this before adding its own fields, so an entry added here reaches that kind
// too. Running state such as elevatorStarted_ is left out and begins from its initialiser.
void Items::Reflect(engine::Reflector& r) {
    r("typeItem", typeItem)("typeButton", typeButton)("statusItem", statusItem)("movePosition", movePosition)(
        "gameItem", gameItem)("checkAnalytics", checkAnalytics)("speechItem", speechItem)("setAciveObj", setAciveObj)(
        "setActiveCondition", setActiveCondition)("controlEnemy", controlEnemy)(
        "changeColorElevator", changeColorElevator)("textureWhite", textureWhite)("textureGreen", textureGreen)(
        "textureRed", textureRed)("defaultMaterial", defaultMaterial)("material", material)(
        "greenMaterial", greenMaterial)("animMove", animMove)("animMoveObjClose", animMoveObjClose)(
        "boxCollider", boxCollider)("arrowTutorials", arrowTutorials)("arrowTutorialsKey", arrowTutorialsKey)(
        "objToys", objToys)("adsObjToys", adsObjToys)("animatorDoor", animatorDoor)("distanceMove", distanceMove)(
        "timeMove", timeMove)("delayOpenDoor", delayOpenDoor)("delaySoundOpenDoor", delaySoundOpenDoor)(
        "canPickUp", canPickUp)("map", map)("posInsert", posInsert)("id", id)("sttMiniGame", sttMiniGame)(
        "tutorialMap1", tutorialMap1)("setTextCondition", setTextCondition)("haveKey", haveKey);
}

// A kind that overrides Start replaces this capture unless it calls it; Key does not. IeMoveObj
// uses the captured material as the look of a mover on its way out.
void Items::Start() {
    // The renderer's own copy, so a group mover putting it back changes this object only.
    if (auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>())
        if (renderer->materialCount() > 0) material = renderer->material();
}

// --- indicator ---

void Items::SetIndicator(const engine::AssetRef<engine::Texture>* texture, const engine::Color& emission) {
    engine::MeshRenderer* renderer = changeColorElevator.get();
    // The light is the second material, so a renderer with fewer than two is left unchanged and
    // callers need no test of their own.
    if (!renderer || renderer->materialCount() < 2) return;
    engine::AssetRef<engine::Material> light = renderer->GetMaterial(1);
    if (!light) return;
    if (texture) light->SetTexture(*texture);
    light->SetColor(engine::Material::kEmissionColor, emission);
}

void Items::IndicatorGreen() { SetIndicator(&textureGreen, engine::Color::green()); }
void Items::IndicatorRed() { SetIndicator(&textureRed, engine::Color::red()); }
void Items::IndicatorEmissionWhite() { SetIndicator(nullptr, engine::Color::white()); }

// On false, out is not written, so callers must test the result before using the vector. MOVEY
// with a distanceMove of 3.284 gives (0, 3.284, 0); a negative distance reverses the move.
bool Items::AxisVector(glm::vec3& out) const {
    switch (movePosition) {
    case MovePosition::MOVEX: out = {distanceMove, 0, 0}; return true;
    case MovePosition::MOVEY: out = {0, distanceMove, 0}; return true;
    case MovePosition::MOVEZ: out = {0, 0, distanceMove}; return true;
    default: return false;
    }
}

// --- doors ---

void Items::MoveDoor() { StartRoutine(IeMoveDoor(), "MoveDoor"); }

// With the default times the sound plays 0.5 s after the start, the leaves set off at 1.5 s and
// stop at 3 s.
engine::Routine Items::IeMoveDoor() {
    if (!animMove.empty()) {
        // Collider and latch change before the waits, so a second tap during them is refused. A
        // door without leaves keeps its state and only runs the hook and plays the sound.
        SetCollider(*this, false);
        IndicatorGreen();
        canPickUp = true;
    }
    CheckAnalyticsMoveAnim();
    auto open = [this] {
        glm::vec3 v;
        if (!animMove.empty() && AxisVector(v)) MoveDo(v.x, v.y, v.z);
    };
    // From here until the waits are over, a deactivation runs this step from OnDisable instead.
    owed_ = open;
    co_await WaitForSeconds(delaySoundOpenDoor);
    PlayNamedSound(PreConsts::AUDIO_OPENDOOR);
    co_await WaitForSeconds(delayOpenDoor);
    // Cleared before the step runs: the leaves move relative to where they stand, so running it
    // again from OnDisable would push them twice as far.
    owed_ = nullptr;
    open();
}

void Items::OnDisable() {
    // Taking the step out first means it can run only once, and an object about to be destroyed
    // drops it.
    auto rest = std::exchange(owed_, nullptr);
    // A map being destroyed is never shown again; `ins` may already name the next one.
    if (gameObject()->isDestroyPending()) return;
    if (rest) rest();
    GameController* gc = GameController::ins.get();
    // A started ride is wound back only when the game has stopped; hiding the button during play
    // leaves the tweens running.
    if (elevatorStarted_ && gc && !gc->inGame) StopRide();
}

void Items::MoveDo(float x, float y, float z) {
    // IeMoveDoor has set light and latch already; repeating them gives a direct call to MoveDo the
    // same end state.
    IndicatorGreen();
    canPickUp = true;
    MoveLeaves({x, y, z}, true);
    SetCollider(*this, false);
}

// There are no waits, so nothing is put in owed_: the tweens start within this call. The sound
// plays even for a door without leaves.
void Items::MoveDoorADS() {
    PlayNamedSound(PreConsts::AUDIO_OPENDOOR);
    if (animMove.empty()) return;
    glm::vec3 v;
    if (AxisVector(v)) MoveDoADS(v.x, v.y, v.z);
}

void Items::MoveDoADS(float x, float y, float z) {
    CheckAnalyticsMoveAnim();
    canPickUp = true;
    IndicatorGreen();
    SetCollider(*this, false);
    MoveLeaves({x, y, z}, false);
}

// Targets are relative to the present position, so each call moves the leaves further. With v.x =
// 3.284, leaf 0 at x = 1 goes to -2.284 and leaf 1 at x = 1 goes to 4.284. Lists of any other
// length than one or two move nothing.
void Items::MoveLeaves(const glm::vec3& v, bool withCompletion) {
    // Completions hold handles, not pointers: the door may be gone when a leaf stops.
    Ref<Items> self(this);
    auto startAnimation = [self] {
        Items* me = self.get();
        if (engine::Animator* animator = me ? me->animatorDoor.get() : nullptr) {
            animator->SetEnabled(true);
            PlayNamedSound(PreConsts::AUDIO_BLUEKILL);
        }
    };
    if (animMove.size() == 1) {
        Ref<Transform> leaf = animMove[0];
        // The position is read straight through the reference, so the entry must be set; the
        // content check below reports empty ones.
        engine::Tween move = Tweens::DOLocalMove(leaf, leaf->localPosition() - v, timeMove);
        if (withCompletion)
            move.OnComplete([self, leaf, startAnimation] {
                Items* me = self.get();
                // Without an animator there is nothing to start, so the pause is skipped as well.
                if (!me || !me->animatorDoor || !leaf) return;
                // The half-second pause is a tween standing still, like the door's own timing.
                Tweens::DOLocalMove(leaf, leaf->localPosition(), 0.5f).OnComplete(startAnimation);
            });
    } else if (animMove.size() == 2) {
        Ref<Transform> leaf0 = animMove[0];
        Ref<Transform> leaf1 = animMove[1];
        Tweens::DOLocalMove(leaf0, leaf0->localPosition() - v, timeMove);
        engine::Tween second = Tweens::DOLocalMove(leaf1, leaf1->localPosition() + v, timeMove);
        // Both leaves take timeMove, so one completion on the second serves for the pair. Unlike a
        // single leaf, a pair starts the animator without the half-second pause.
        if (withCompletion) second.OnComplete(startAnimation);
    }
}

// --- group mover ---

void Items::MoveObj() {
    if (animMove.empty()) return;
    CheckAnalyticsMoveAnim();
    glm::vec3 v;
    if (AxisVector(v)) MoveP(v.x, v.y, v.z);
}

// canPickUp means "stands moved" here. On MOVEX with 3.284, a mover at rest goes +3.284 and ends
// with true; the next tap takes it -3.284 and ends with false. The flag changes only when the
// tween completes, so it still names the old side during the move.
void Items::MoveP(float x, float y, float z) {
    const glm::vec3 v{x, y, z};
    if (canPickUp) StartRoutine(IeMoveObj(-v, defaultMaterial, false), "MoveObj");
    else StartRoutine(IeMoveObj(v, material, true), "MoveObj");
}

engine::Routine Items::IeMoveObj(glm::vec3 direction, engine::AssetRef<engine::Material> mat, bool finalState) {
    SetCollider(*this, false);
    // Every member is marked before the waits, so a tap on another one cannot start a second move
    // across this one. The completion in MoveGroup clears the marks.
    groupMoving_ = true;
    for (const auto& ref : animMoveObjClose)
        if (Items* member = ItemsOf(ref)) member->groupMoving_ = true;
    if (engine::MeshRenderer* renderer = changeColorElevator.get())
        if (mat) renderer->SetMaterial(mat);

    // A mover without a group skips the view, the sound and both waits, and moves at once.
    if (!animMoveObjClose.empty()) {
        for (const auto& ref : animMoveObjClose) {
            Items* member = ItemsOf(ref);
            if (!member) continue;
            // The other members are about to close, so they take the rest look now, using this
            // mover's defaultMaterial and not their own.
            SetCollider(*member, false);
            if (engine::MeshRenderer* renderer = member->changeColorElevator.get())
                if (defaultMaterial) renderer->SetMaterial(defaultMaterial);
        }
        MapController* map = MapController::ins.get();
        // The view of the move is shown once per map: the first group move sets the flag.
        if (!map || !map->checkRotationCamMoveRoad) {
            FreezePlayerLook();
            if (GameObject* view = setAciveObj.get()) view->SetActive(true);
        }
        // Direction and end state are captured by value because OnDisable may run the step after
        // the routine and its parameters are gone.
        owed_ = [this, direction, finalState] { MoveGroup(direction, finalState); };
        co_await WaitForSeconds(delaySoundOpenDoor);
        PlayNamedSound(PreConsts::AUDIO_OPENROAD);
        co_await WaitForSeconds(delayOpenDoor);
        // The step must be gone before MoveGroup runs below, or a deactivation during the tween
        // would start the same relative move again.
        owed_ = nullptr;
    }
    MoveGroup(direction, finalState);
}

// Sends back each member that stands moved and moves this object by direction. A member at rest is
// passed over, as a relative move would carry it beyond its rest place.
void Items::MoveGroup(glm::vec3 direction, bool finalState) {
    for (const auto& ref : animMoveObjClose) {
        Items* member = ItemsOf(ref);
        if (!member || !member->canPickUp) continue;
        glm::vec3 back;
        // The way back uses the member's own axis and distance: one moved by +2 along z to z = 5
        // returns to 3. The duration is this mover's, so the whole group stops together.
        if (member->AxisVector(back) && !member->animMove.empty())
            if (Transform* leaf = member->animMove[0].get())
                Tweens::DOLocalMove(leaf, leaf->localPosition() - back, timeMove);
        // A member's latch drops at the start of its way back, while the mover's own waits for the
        // completion.
        member->canPickUp = false;
    }

    Ref<Transform> leaf = engine::At(animMove, 0, "animMove");
    Ref<Items> self(this);
    // The view and the frozen look end with this tween, which runs on while the map is hidden.
    Tweens::DOLocalMove(leaf, leaf->localPosition() + direction, timeMove).OnComplete([self, finalState] {
        Items* me = self.get();
        if (!me) return;
        SetCollider(*me, true);
        me->groupMoving_ = false;
        for (const auto& ref : me->animMoveObjClose)
            if (Items* member = ItemsOf(ref)) {
                // Unlike a door, a group mover stays in use: colliders come back on so that any
                // member can be tapped again.
                SetCollider(*member, true);
                member->groupMoving_ = false;
            }
        if (GameObject* view = me->setAciveObj.get()) {
            // The flag is set at the end of the move, so until a first move with a view has
            // completed, the view is still due.
            if (MapController* map = MapController::ins.get()) map->checkRotationCamMoveRoad = true;
            view->SetActive(false);
            ReleasePlayerLook();
        }
        // This end state decides which way the next MoveP goes.
        me->canPickUp = finalState;
    });
}

// --- cabinet ---

void Items::RotationObj() {
    if (animMove.empty()) return;
    CheckAnalyticsMoveAnim();
    if (movePosition != MovePosition::ROTATIONY) return;
    StartRoutine(IeRotation(), "RotationObj");
}

void Items::RotationDo() { StartRoutine(IeRotation(), "RotationObj"); }

// The contents appear and the latch closes at once; the sound and the swing follow a second later.
engine::Routine Items::IeRotation() {
    SetCollider(*this, false);
    if (GameObject* shown = setAciveObj.get()) shown->SetActive(true);
    IndicatorGreen();
    canPickUp = true;
    // Only the motion is owed: a cabinet finished by OnDisable turns its doors without the sound.
    owed_ = [this] { TurnLeaves(); };
    co_await WaitForSeconds(1);
    owed_ = nullptr;
    PlayNamedSound(PreConsts::AUDIO_CABINETOPEN);
    TurnLeaves();
}

void Items::TurnLeaves() {
    // Absolute angles: a cabinet already turned in the scene still ends at (0, +-distanceMove, 0).
    if (animMove.size() >= 1) Tweens::DOLocalRotate(animMove[0], glm::vec3(0, distanceMove, 0), timeMove);
    // The second door mirrors the first: with distanceMove at 90 they end at 90 and -90 degrees.
    // Entries after the second are not turned.
    if (animMove.size() >= 2) Tweens::DOLocalRotate(animMove[1], glm::vec3(0, -distanceMove, 0), timeMove);
}

// --- linked objects, thought line ---

void Items::SetActiveObj() {
    if (!setActiveCondition.empty()) {
        for (const auto& ref : setActiveCondition)
            if (GameObject* go = ref.get()) go->SetActive(true);
        IndicatorGreen();
    }
    // The button is used up even when it has no linked objects; in that case only its light stays
    // unchanged.
    SetCollider(*this, false);
}

// An object without a collider answers false: a missing tap volume does not count as switched off.
bool Items::TapVolumeOff() const {
    const engine::BoxCollider* box = boxCollider.get();
    return box && !box->enabled();
}

// Tests what holds for all kinds first, then the latch that belongs to the kind. The order of the
// tests does not affect the answer, since each one only refuses.
bool Items::CanBeTapped() const {
    const GameObject* go = gameObject();
    if (isDestroyPending() || go->isDestroyPending() || !go->activeInHierarchy()) return false;
    // A tap needs a drawn renderer on the object itself: a picked-up card keeps its object but
    // not its look.
    const auto* renderer = go->GetComponent<engine::Renderer>();
    if (!renderer || !renderer->enabled()) return false;
    // Doors, cabinets, used buttons, pressed puzzle pieces and moving groups switch it off.
    if (TapVolumeOff() || groupMoving_) return false;
    switch (statusItem) {
    case StatusItem::ANIM:
        switch (typeButton) {
        case TypeButton::ButtonNotKeyDoor:
        case TypeButton::ButtonKeyDoor:
        case TypeButton::ButtonRotation:
        case TypeButton::ButtonDoorAds: return !canPickUp;  // open, or paid for
        // The ride has its own flag because MoveElevator sets neither canPickUp nor the collider.
        // StopRide clears it, which makes the lift tappable again after a revive.
        case TypeButton::ButtonElevator: return !elevatorStarted_;
        default: return true;  // a group mover's canPickUp only says which way it moves next
        }
    // The mini-game button is refused by its latch; the others here are refused by the collider
    // that SetActiveObj switches off.
    case StatusItem::SETACTIVE: return typeButton != TypeButton::ButtonACTIVEMINIGAME1 || !canPickUp;
    default: return true;
    }
}

std::string Items::SpeechLine(SpeechItem item) {
    switch (item) {
    case SpeechItem::SPEECH_herewrittenthattopayattentiontotheelectricwires:
        return PreConsts::SPEECH_herewrittenthattopayattentiontotheelectricwires;
    case SpeechItem::SPEECH_Hereitisnowbacktothosedoor: return PreConsts::SPEECH_Hereitisnowbacktothosedoor;
    case SpeechItem::SPEECH_AKeycardbutitisntlightblue: return PreConsts::SPEECH_AKeycardbutitisntlightblue;
    case SpeechItem::NONE: break;
    }
    // Reached for NONE. The switch has no default, so a compiler can warn when a new SpeechItem
    // has no line.
    return {};
}

void Items::SpeechItemMap() {
    // Returning here keeps an object without a line from sending an empty text to the HUD.
    if (speechItem == SpeechItem::NONE) return;
    ShowHudSpeech(SpeechLine(speechItem));
}

// --- the lift ---

void Items::MoveElevator() {
    GameController* gc = GameController::ins.get();
    if (gc && gc->loseGame) return;
    if (elevatorStarted_) return;
    // The cabin is required: without it nothing of the ride starts.
    Ref<Transform> cabin = engine::At(animMove, 0, "animMove");
    Transform* cabinT = cabin.operator->();
    elevatorStarted_ = true;
    // Saved before the cabin moves, as StopRide puts it back here.
    rideFrom_ = cabinT->localPosition();

    MapController* map = MapController::ins.get();
    if (map)
        if (EnemyController* monster = map->enemyController.get()) monster->isEndGame = true;
    IndicatorGreen();
    if (GamePlayUI* hud = CurrentHud())
        if (engine::OnScreenStick* stick = hud->floatingJoystick.get()) stick->gameObject()->SetActive(false);

    // Captures nothing and looks the HUD up when it runs, so it does not depend on this button
    // still existing.
    auto endPanel = [] {
        if (GamePlayUI* hud = CurrentHud()) hud->EndGame();
        PlayNamedSound(PreConsts::AUDIO_MOVEELEVATOR);
    };
    // The two seconds are kept by a tween on the map's end point standing still, so they run
    // on while this button is inactive.
    if (map && map->endPlayer)
        Tweens::DOLocalMove(map->endPlayer, map->endPlayer->localPosition(), 2.0f).OnComplete(endPanel);
    else
        InvokeCall("MoveElevatorEndPanel", endPanel, 2.0f);

    // numLevel counts from 0, so case 2 plays the sound of map 3. Without a controller the value
    // is -1 and no level extra starts.
    switch (gc ? gc->numLevel : -1) {
    case 2:
        if (map)
            if (GameObject* end = map->objEndGame.get()) end->SetActive(true);
        PlayNamedSound(PreConsts::AUDIO_BEFOREKILLMAP3);
        break;
    case 1: PlayNamedSound(PreConsts::AUDIO_ENEMYCALLMAP2); break;
    case 0:
        if (map)
            if (GameObject* end = map->objEndGame.get()) end->SetActive(true);
        break;
    default: break;
    }

    // As a child of the cabin the player is carried down by the cabin's tween and needs no move of
    // its own.
    if (PlayerMovement* pm = gc ? gc->playerMovement.get() : nullptr) pm->transform()->SetParent(cabinT, true);
    // The target is fixed now, before the delay: a cabin at y = 0 with a distanceMove of 3.284
    // ends at y = -3.284.
    Tweens::DOLocalMove(cabin, cabinT->localPosition() - glm::vec3(0, distanceMove, 0), 4.0f)
        .SetDelay(2.0f)
        .OnComplete(FinishChapterByLift);
}

void Items::StopRide() {
    // A loss during the ride wins nothing: the lift waits at its start for the revived player.
    elevatorStarted_ = false;
    // The end panel hangs either on this named call or on the endPlayer tween killed below,
    // depending on whether the map has an end point; both are stopped.
    CancelInvoke("MoveElevatorEndPanel");
    if (!animMove.empty())
        if (Transform* cabin = animMove[0].get()) {
            // The tween is killed before the position is restored; left running, it would go on
            // writing its own position over it.
            Tweens::Kill(animMove[0]);
            cabin->SetLocalPosition(rideFrom_);
        }
    if (MapController* map = MapController::ins.get()) {
        if (map->endPlayer) Tweens::Kill(map->endPlayer);
        // Switched off for every level, though only levels 0 and 2 switch it on; for the others
        // this changes nothing.
        if (GameObject* end = map->objEndGame.get()) end->SetActive(false);
    }
}

// What the mechanics above take for granted of the data, checked on every map.
SH_REGISTER_CONTENT_CHECK("item indicators and movers", [](engine::ContentCheckContext& ctx) {
    for (Items* item : ctx.root()->GetComponentsInChildren<Items>(true)) {
        // An indicator is optional, but one without a light in slot 1 would go unnoticed in play,
        // because SetIndicator then returns without a word.
        if (engine::MeshRenderer* light = item->changeColorElevator.get())
            if (light->materialCount() < 2 || !light->GetSharedMaterial(1))
                ctx.Report(*item, "changeColorElevator needs a material in slot 1 (the indicator light)");
        for (size_t i = 0; i < item->animMove.size(); ++i)
            if (!item->animMove[i]) ctx.Report(*item, "animMove[" + std::to_string(i) + "] is not set");
        // MoveGroup passes over a member that is no Items object or has no leaf to move, so a
        // wrong entry shows up here and not as an error during the move.
        for (size_t i = 0; i < item->animMoveObjClose.size(); ++i) {
            Items* member = ItemsOf(item->animMoveObjClose[i]);
            if (!member || member->animMove.empty())
                ctx.Report(*item, "animMoveObjClose[" + std::to_string(i) +
                                      "] must be an Items object with at least one animMove entry");
        }
        // MoveElevator takes its cabin from the first animMove entry and cannot start a ride
        // without it.
        if (item->typeButton == TypeButton::ButtonElevator && item->statusItem == StatusItem::ANIM &&
            (item->animMove.empty() || !item->changeColorElevator))
            ctx.Report(*item, "a lift button needs its cabin in animMove and an indicator in changeColorElevator");
    }
});

}  // namespace game

// The entries point to virtual methods, so a call on a derived kind reaches its override.
// RotationDo is not virtual and runs the same code for every kind.
SH_REGISTER_COMPONENT(game::Items, .Method("FlickerButton", &game::Items::FlickerButton)
                                       .Method("MoveDoor", &game::Items::MoveDoor)
                                       .Method("MoveDoorADS", &game::Items::MoveDoorADS)
                                       .Method("MoveObj", &game::Items::MoveObj)
                                       .Method("RotationObj", &game::Items::RotationObj)
                                       .Method("SetActiveObj", &game::Items::SetActiveObj)
                                       .Method("MiniGame1Map1", &game::Items::MiniGame1Map1)
                                       .Method("MiniGame1Map2", &game::Items::MiniGame1Map2)
                                       .Method("MiniGame2Map3", &game::Items::MiniGame2Map3)
                                       .Method("CheckSetActive", &game::Items::CheckSetActive)
                                       .Method("SetActiveMiniGame1Map1", &game::Items::SetActiveMiniGame1Map1)
                                       .Method("SetActiveButton1Map2", &game::Items::SetActiveButton1Map2)
                                       .Method("SetActiveButton2Map2", &game::Items::SetActiveButton2Map2)
                                       .Method("SetPaperMap2", &game::Items::SetPaperMap2)
                                       .Method("CheckAnalyticsMoveAnim", &game::Items::CheckAnalyticsMoveAnim)
                                       .Method("CheckAnalyticsPickUp", &game::Items::CheckAnalyticsPickUp)
                                       .Method("HitRocketMap3", &game::Items::HitRocketMap3)
                                       .Method("RefillBlood", &game::Items::RefillBlood)
                                       .Method("ReleaseBirds", &game::Items::ReleaseBirds)
                                       .Method("PickUpBloodMonsters", &game::Items::PickUpBloodMonsters)
                                       .Method("SpeechItemMap", &game::Items::SpeechItemMap)
                                       .Method("MoveElevator", &game::Items::MoveElevator)
                                       .Method("RotationDo", &game::Items::RotationDo));
