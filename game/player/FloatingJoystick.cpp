/*
 * Adds the game's feedback to the engine's on-screen stick: the pointer hooks pass each event to
 * the base class and, only for the finger that holds the stick, switch the step sound and the
 * tools' animations. Saved flags in Prefs decide which tools react. The animators are looked up
 * through the game controller on each use, so an absent controller or tool is simply skipped.
 * Update keeps the stick on its chosen screen half.
 */
#include "game/player/FloatingJoystick.h"

#include "engine/anim/Animator.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "engine/scene/GameObject.h"
#include "game/core/ComfortPrefs.h"
#include "game/core/PreConsts.h"
#include "game/core/Prefs.h"
#include "game/player/PlayerMovement.h"

namespace game {

namespace {
engine::Animator* HandAnim() {
    GameController* gc = GameController::ins.get();
    return gc ? gc->animhandControl.get() : nullptr;
}
engine::Animator* RemoteAnim() {
    GameController* gc = GameController::ins.get();
    return gc ? gc->animRemoteControl.get() : nullptr;
}
void SetHandRun(int value) {
    if (engine::Animator* a = HandAnim()) a->SetInteger(PreConsts::ANIM_CHANGEANIMRUN, value);
}
// The remote's walk is started and stopped by enabling its animator as a whole, unlike the hand's,
// which is driven by an integer parameter.
void SetRemoteWalking(bool on) {
    if (engine::Animator* a = RemoteAnim()) a->SetEnabled(on);
}
// With no current player the hand counts as free.
bool HandBusy() {
    PlayerMovement* pm = CurrentPlayer();
    return pm && pm->animHand;
}
}  // namespace

void FloatingJoystick::Start() {
    OnScreenStick::Start();
    // On a first play of chapter 1 the base stays up as a hint until the first release.
    if (Prefs::LEVEL != 0) ShowBackground(false);
}

void FloatingJoystick::Update() {
    // Asked every frame so that a changed setting takes effect at once; Apply writes the anchors
    // only when the side changes.
    if (auto* rect = gameObject()->GetComponent<engine::RectTransform>()) half_.Apply(*rect, ComfortPrefs::StickRight());
}

glm::vec2 FloatingJoystick::ShapeInput(glm::vec2 raw) const {
    return ApplyDeadZone(raw, ComfortPrefs::DeadZone(deadZone));
}

void FloatingJoystick::OnPointerDown(const engine::PointerEventData& e) {
    // The platform stick moves and shows the base and runs the first drag; a finger it ignores
    // (another one holds the stick) gets none of the additions.
    OnScreenStick::OnPointerDown(e);
    if (!Holds(e.pointerId)) return;
    PlayNamedSound(PreConsts::AUDIO_STEP);
    if (Prefs::SAVE_REMOTECONTROL == 1) SetRemoteWalking(true);
    if (Prefs::SAVE_HANDCONTROL == 1) SetHandRun(1);
}

void FloatingJoystick::OnDrag(const engine::PointerEventData& e) {
    OnScreenStick::OnDrag(e);
    if (!Holds(e.pointerId)) return;
    // Set again on each drag event, so the walk resumes after a gesture that had taken the hand
    // over.
    if (Prefs::SAVE_HANDCONTROL == 1 && !HandBusy()) SetHandRun(1);
}

void FloatingJoystick::OnPointerUp(const engine::PointerEventData& e) {
    // Asked before the base class handles the release, while the stick still knows its finger;
    // asked afterwards, the test could fail for the very finger that let go and leave the step
    // sound running.
    const bool holder = Holds(e.pointerId);
    OnScreenStick::OnPointerUp(e);
    if (!holder) return;
    if (Prefs::SAVE_REMOTECONTROL == 1) SetRemoteWalking(false);
    if (Prefs::SAVE_HANDCONTROL == 1) SetHandRun(0);
    StopNamedSound(PreConsts::AUDIO_STEP);
}

// Writes a boolean parameter, separate from the integer that SetHandRun uses.
void FloatingJoystick::SetAnimRunPlayer() {
    if (engine::Animator* a = HandAnim()) a->SetBool(PreConsts::ANIM_RUNPLAYER, true);
}

void FloatingJoystick::SetAnimIdlePlayer() {
    if (engine::Animator* a = HandAnim()) a->SetBool(PreConsts::ANIM_RUNPLAYER, false);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::FloatingJoystick,
                      .Method("SetAnimRunPlayer", &game::FloatingJoystick::SetAnimRunPlayer)
                      .Method("SetAnimIdlePlayer", &game::FloatingJoystick::SetAnimIdlePlayer));
