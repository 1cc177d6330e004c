/*
 * Does no work per frame: one call starts a rotation tween that then plays by itself.
 */
#include "game/player/CameraShake.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/core/ComfortPrefs.h"

namespace game {

void CameraShake::ShakeCamera() {
    // Both conditions are tested before any tween is made.
    if (!shake || !ComfortPrefs::CameraShake()) return;
    engine::Tweens::DOShakeRotation(shake, timeShake, vibration, 10, 90, true).SetEase(engine::Ease::InOutSine);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::CameraShake, .Method("ShakeCamera", &game::CameraShake::ShakeCamera));
