/*
 * Update adds the look pad's travel to the stored angles, limits the pitch and writes the result
 * to camTarget; the player's body takes its yaw from the same angles. SetCamTargetFalse and
 * SetCamTargetTrue enclose a scripted scene by hiding and showing camTarget and the HUD's stick.
 * The HUD and game controller are looked up on each use and skipped while absent.
 */
#include "game/player/SetCamControl.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/OnScreenStick.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/core/Prefs.h"
#include "game/player/FixedTouchField.h"
#include "game/ui/GamePlayUI.h"

namespace game {

namespace {
engine::OnScreenStick* HudStick() {
    GamePlayUI* hud = CurrentHud();
    return hud ? hud->floatingJoystick.get() : nullptr;
}
// The HUD's look pad while it is shown: a hidden pad keeps its last travel, which must not turn on.
FixedTouchField* LookPad() {
    GamePlayUI* hud = CurrentHud();
    FixedTouchField* pad = hud ? hud->fixedTouchField.get() : nullptr;
    return pad && pad->isActiveAndEnabled() ? pad : nullptr;
}
}  // namespace

void SetCamControl::Update() {
    // With a frame of 0.02 seconds, a stored sensitivity of 1 and sensitivityCam 30, k is 0.6, so
    // a travel of 10 turns the look by 6 degrees.
    const float k = engine::Time::deltaTime() * Prefs::SAVESENDITIVITY * sensitivityCam;
    if (FixedTouchField* pad = LookPad()) {
        // Positive vertical travel lowers the pitch, which looks up. The yaw below has no limit,
        // so the player can turn all the way round.
        tempCamTarget.x -= pad->TouchDist.y * k;
        tempCamTarget.y += pad->TouchDist.x * k;
    }
    // Written without std::clamp, which is undefined for a minimum above the maximum.
    tempCamTarget.x = std::max(minCamAngle, std::min(tempCamTarget.x, maxCamAngle));
    if (engine::Transform* t = camTarget.get()) t->SetRotation(engine::Transform::EulerToQuat(tempCamTarget));
}

void SetCamControl::SetCamTargetFalse() {
    if (engine::Transform* t = camTarget.get()) t->gameObject()->SetActive(false);
    if (GameController* gc = GameController::ins.get()) {
        if (Prefs::SAVE_REMOTECONTROL == 1)
            if (engine::Animator* a = gc->animRemoteControl.get()) a->SetEnabled(false);
        // The value 0 is the same rest value that FloatingJoystick sets when the finger lifts.
        if (Prefs::SAVE_HANDCONTROL == 1)
            if (engine::Animator* a = gc->animhandControl.get()) a->SetInteger(PreConsts::ANIM_CHANGEANIMRUN, 0);
    }
    StopNamedSound(PreConsts::AUDIO_STEP);
    // Done before the stick's object is deactivated, so a finger still down does not leave a
    // hidden stick deflected.
    ReleaseHudStick();
    if (engine::OnScreenStick* stick = HudStick()) stick->gameObject()->SetActive(false);
}

// Brings back only the two objects; the step sound and the tools' walk start again with the next
// touch of the stick.
void SetCamControl::SetCamTargetTrue() {
    if (engine::OnScreenStick* stick = HudStick()) stick->gameObject()->SetActive(true);
    if (engine::Transform* t = camTarget.get()) t->gameObject()->SetActive(true);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::SetCamControl, .Method("SetCamTargetFalse", &game::SetCamControl::SetCamTargetFalse)
                                               .Method("SetCamTargetTrue", &game::SetCamControl::SetCamTargetTrue));
