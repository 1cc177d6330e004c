/*
 * Walks a monster between two destinations in alternating move and eyes phases, and ends the
 * chapter when it catches the player. MoveSnail or IdleAndMoveSnail starts a routine that restarts
 * itself after each round; IdleSnail ends it. Meanwhile Update tests for arrival and OnTriggerStay
 * tests for a catch. A catch stops the cycle and hands over to IeEndGame, whose tween callbacks
 * lead through FadeToLose to FinishLose. From then on killing_ locks out idling, new cycles,
 * arrivals and further catches until the next OnEnable.
 */
#include "game/monsters/MLSnailController.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/data/ContentCheckRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameLinks.h"
#include "game/core/MapController.h"
#include "game/core/PreConsts.h"
#include "game/player/CameraShake.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/GamePlayUI.h"

namespace game {

using engine::Transform;
using engine::WaitForSeconds;

namespace {

void StopVoice() {
    if (AudioManager* audio = AudioManager::ins.get()) audio->StopVoiceSnail();
}

// Null when the HUD, its panel or the panel's Image is missing; both callers handle that.
engine::Image* PanelImage() {
    GamePlayUI* hud = CurrentHud();
    engine::GameObject* panel = hud ? hud->panelNotClick.get() : nullptr;
    return panel ? panel->GetComponent<engine::Image>() : nullptr;
}

}  // namespace

// killing_ and caught_ are left out: they are run-time state that OnEnable resets.
void MLSnailController::Reflect(engine::Reflector& r) {
    r("destinationSetter", destinationSetter)("pathAgent", pathAgent)("anim", anim)("cameraShake", cameraShake)(
        "camSnail", camSnail)("boxColliderSnail", boxColliderSnail)("capsuleCollider", capsuleCollider)(
        "targetFirst", targetFirst)("targetFinal", targetFinal)("timeMove", timeMove)(
        "timeRotationEyes", timeRotationEyes)("checkTargetFinal", checkTargetFinal)("checkEndSnail", checkEndSnail);
}

void MLSnailController::OnEnable() {
    // checkTargetFinal and checkEndSnail survive on purpose: a revived snail that had passed
    // targetFirst stays harmless.
    killing_ = false;
    caught_ = nullptr;
    SetTarget(targetFirst.get());
    if (engine::CapsuleCollider* body = capsuleCollider.get()) {
        body->isTrigger = false;
        body->Changed();
    }
    // Must come after killing_ is cleared: IdleSnail returns at once while it is set, and a
    // revived snail would keep its old routines and switches.
    IdleSnail();
}

void MLSnailController::Update() { CheckArrival(); }

void MLSnailController::OnTriggerStay(engine::Collider& other) { CheckKill(other); }

Transform* MLSnailController::Target() const {
    engine::DestinationSetter* dest = destinationSetter.get();
    return dest ? dest->target.get() : nullptr;
}

void MLSnailController::SetTarget(Transform* t) {
    if (engine::DestinationSetter* dest = destinationSetter.get()) dest->target = t;
}

void MLSnailController::SetWatch(bool on) {
    if (engine::BoxCollider* box = boxColliderSnail.get()) box->SetEnabled(on);
}

void MLSnailController::SetCanMove(bool on) {
    if (engine::PathAgent* agent = pathAgent.get()) agent->canMove = on;
}

void MLSnailController::SetBool(const char* name, bool value) {
    if (engine::Animator* a = anim.get()) a->SetBool(name, value);
}

// Resets only the switches. A phase routine still running would turn them on again at its next
// step, so callers stop the routines as well.
void MLSnailController::StopCycle() {
    SetWatch(false);
    SetCanMove(false);
    StopNamedSound(PreConsts::AUDIO_SNAILSTEP);
    SetBool(PreConsts::ANIM_ROTATIONEYES, false);
    SetBool(PreConsts::ANIM_RUN, false);
}

void MLSnailController::IdleSnail() {
    // A kill under way is not called off by the corridor's volumes.
    if (killing_) return;
    StopAllRoutines();
    StopCycle();
}

void MLSnailController::MoveSnail() {
    if (killing_) return;
    StartRoutine(IeMoveSnail(), "IeMoveSnail");
}

void MLSnailController::IdleAndMoveSnail() {
    if (killing_) return;
    StartRoutine(IeIdleAndMoveSnail(), "IeIdleAndMoveSnail");
}

// Unlike IdleSnail this has no killing_ test, and it stops every routine, so it has to run before
// IeEndGame is started, not after.
void MLSnailController::AttackSnail() {
    StopAllRoutines();
    StopVoice();
    StopCycle();
}

void MLSnailController::AnimAndSoundKill() {
    if (engine::Animator* a = anim.get()) a->Play(PreConsts::ANIM_ATTACK);
    PlayNamedSound(PreConsts::AUDIO_SNAILKILL);
}

// Counts tMove down in whole steps, so a fraction rounds up: 2.5 gives three steps (2.5, 1.5, 0.5)
// and lasts 3 s. Zero or less skips the phase. The reference points into the calling routine's
// frame, which stays alive while it awaits this one.
engine::Routine MLSnailController::MovePhase(float& tMove) {
    while (tMove > 0) {
        SetBool(PreConsts::ANIM_ROTATIONEYES, false);
        SetBool(PreConsts::ANIM_RUN, true);
        SetCanMove(true);
        co_await WaitForSeconds(kWatchDelay);
        // Nothing switches the watch off between steps, so the delay spares the player only at the
        // start of the phase: with timeMove 5 the box is on from 0.7 s until the eyes phase begins
        // at 5 s. checkEndSnail is read after the wait, so an arrival during it still counts.
        if (!checkEndSnail) SetWatch(true);
        co_await WaitForSeconds(kStepSeconds - kWatchDelay);
        // A step that ends while the object is inactive is not counted, and is repeated.
        if (gameObject()->activeInHierarchy()) tMove -= kStepSeconds;
    }
}

engine::Routine MLSnailController::EyesPhase(float& tRotationEyes, bool runDuringEyes) {
    while (tRotationEyes > 0) {
        StopNamedSound(PreConsts::AUDIO_SNAILSTEP);
        // Needed only when a cycle opens with this phase. After a move phase "Run" is still true,
        // since nothing here clears it.
        if (runDuringEyes) SetBool(PreConsts::ANIM_RUN, true);
        SetBool(PreConsts::ANIM_ROTATIONEYES, true);
        SetWatch(false);
        SetCanMove(false);
        co_await WaitForSeconds(kStepSeconds);
        if (gameObject()->activeInHierarchy()) tRotationEyes -= kStepSeconds;
    }
}

// The durations are copied anew each round, so a changed timeMove or timeRotationEyes takes effect
// from the next round.
engine::Routine MLSnailController::IeMoveSnail() {
    float tMove = timeMove;
    float tRotationEyes = timeRotationEyes;
    PlayNamedSound(PreConsts::AUDIO_SNAILSTEP);
    co_await MovePhase(tMove);
    co_await EyesPhase(tRotationEyes, false);
    // Two empty phases would restart the cycle within the same frame for ever.
    if (!(timeMove > 0) && !(timeRotationEyes > 0)) co_await engine::NextFrame();
    StartRoutine(IeMoveSnail(), "IeMoveSnail");
}

engine::Routine MLSnailController::IeIdleAndMoveSnail() {
    float tMove = timeMove;
    float tRotationEyes = timeRotationEyes;
    co_await EyesPhase(tRotationEyes, true);
    PlayNamedSound(PreConsts::AUDIO_SNAILSTEP);
    co_await MovePhase(tMove);
    if (!(timeMove > 0) && !(timeRotationEyes > 0)) co_await engine::NextFrame();
    StartRoutine(IeIdleAndMoveSnail(), "IeIdleAndMoveSnail");
}

void MLSnailController::CheckArrival() {
    // During a kill the target is the player; reaching it is not an arrival.
    if (killing_) return;
    Transform* target = Target();
    if (!target) return;
    if (glm::distance(transform()->position(), target->position()) > kArrivalDistance) return;
    if (checkTargetFinal) {
        // Runs every frame while the snail stays within reach of targetFinal, so a cycle started
        // there is stopped again by the next Update.
        IdleSnail();
        return;
    }
    // First arrival: the cycle itself is not stopped, so the snail goes on to targetFinal in the
    // same rhythm but without its watch.
    StopVoice();
    checkEndSnail = true;
    SetWatch(false);
    SetTarget(targetFinal.get());
    checkTargetFinal = true;
}

void MLSnailController::CheckKill(engine::Collider& other) {
    // One catch per activation: the body, a trigger during the lunge, touches the player again.
    if (killing_) return;
    engine::GameObject* go = other.gameObject();
    // Only a snail trigger holding a solid player counts, not a trigger the player carries.
    if (other.isTrigger) return;
    if (!go || !go->CompareTag(PreConsts::TAG_PLAYER)) return;
    PlayerMovement* pm = go->GetComponent<PlayerMovement>();
    if (!pm) pm = go->GetComponentInParent<PlayerMovement>();
    if (!pm) return;
    // Spared only with no sideways input and both feet down: move.x 0 on the ground passes, while
    // move.x 0 in mid-air is a catch.
    if (pm->move.x == 0.0f && pm->isGrounded) return;
    AttackSnail();
    killing_ = true;
    caught_ = pm;
    StartRoutine(IeEndGame(), "IeEndGame");
}

// Timeline from the catch: lunge at 1.5 s, attack animation and sound at 2.0 s, fade from 2.5 s,
// lose screen at 3.5 s.
engine::Routine MLSnailController::IeEndGame() {
    PlayerMovement* pm = caught_.get();
    if (!pm) pm = CurrentPlayer();
    if (pm)
        if (SetCamControl* look = pm->setCamControl.get()) look->tempCamTarget = glm::vec3(0);
    if (GamePlayUI* hud = CurrentHud()) SetActive(hud->panelNotClick, true);
    ReleaseHudStick();
    // As a trigger the body no longer collides, so the lunge can close in without pushing the
    // player.
    if (engine::CapsuleCollider* body = capsuleCollider.get()) {
        body->isTrigger = true;
        body->Changed();
    }
    co_await WaitForSeconds(kLungeDelay);

    // Looked up again because the player may have gone during the wait.
    pm = caught_.get();
    if (!pm) pm = CurrentPlayer();
    Transform* player = pm ? pm->transform() : nullptr;
    if (!player) {
        // The player is gone: nobody to lunge at, but the chapter is still lost.
        FadeToLose();
        co_return;
    }
    SetTarget(player);
    Invoke("AnimAndSoundKill", kAttackDelay);
    // The position is read once, so the lunge does not follow later movement. A player at z 10
    // gives an end point at z 8, with the same x and y.
    const glm::vec3 p = player->position();
    engine::Ref<MLSnailController> self(this);
    engine::Tweens::DOMove(transform(), glm::vec3(p.x, p.y, p.z - kLungeShortZ), kLungeSeconds)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([self] {
            if (MLSnailController* snail = self.get()) snail->FadeToLose();
        });
}

void MLSnailController::FadeToLose() {
    engine::Image* image = PanelImage();
    if (!image) {
        // No panel to fade: the lose screen must still come.
        FinishLose();
        return;
    }
    engine::Ref<engine::Image> img(image);
    engine::Ref<MLSnailController> self(this);
    // Fades from whatever colour the panel has now. InExpo keeps the change small at first, about
    // 3% at half time, and brings most of the black at the end.
    engine::Tweens::To<engine::Color>(
        [img] { return img ? img->color : engine::Color(0, 0, 0, 1); },
        [img](const engine::Color& c) {
            if (engine::Image* i = img.get()) i->color = c;
        },
        engine::Color(0, 0, 0, 1), kFadeSeconds, engine::TweenTarget(image))
        .SetEase(engine::Ease::InExpo)
        .OnComplete([self] {
            if (MLSnailController* snail = self.get()) snail->FinishLose();
        });
}

void MLSnailController::FinishLose() {
    MapController* map = CurrentMapController();
    HideMapSceneObjects(map);
    // Clears the black left by the fade; otherwise a later fade would start from black and show no
    // change.
    if (engine::Image* image = PanelImage()) image->color = engine::Color(0, 0, 0, 0);
    // The map holds the snail, so its routines end here.
    LoseChapter(map);
}

// The snail walks by its agent between two set destinations and watches with its box.
SH_REGISTER_CONTENT_CHECK("snail", [](engine::ContentCheckContext& ctx) {
    for (MLSnailController* snail : ctx.root()->GetComponentsInChildren<MLSnailController>(true)) {
        // The helpers above skip missing references silently, so without this report an incomplete
        // snail would just stand still or never catch anyone.
        if (!snail->destinationSetter) ctx.Report(*snail, "destinationSetter is required: it holds the destination");
        if (!snail->pathAgent) ctx.Report(*snail, "pathAgent is required: the snail walks by it");
        if (!snail->boxColliderSnail) ctx.Report(*snail, "boxColliderSnail is required: it is the watch volume");
        else if (!snail->boxColliderSnail->isTrigger)
            ctx.Report(*snail, "boxColliderSnail must be a trigger: the kill test runs on its stays");
        if (!snail->targetFirst) ctx.Report(*snail, "targetFirst is required");
        if (!snail->targetFinal) ctx.Report(*snail, "targetFinal is required");
    }
});

}  // namespace game

// IeEndGame invokes AnimAndSoundKill by its string, so a rename must change the name in both
// places.
SH_REGISTER_COMPONENT(game::MLSnailController, .Method("IdleSnail", &game::MLSnailController::IdleSnail)
                                                   .Method("MoveSnail", &game::MLSnailController::MoveSnail)
                                                   .Method("IdleAndMoveSnail", &game::MLSnailController::IdleAndMoveSnail)
                                                   .Method("AttackSnail", &game::MLSnailController::AttackSnail)
                                                   .Method("AnimAndSoundKill", &game::MLSnailController::AnimAndSoundKill));
