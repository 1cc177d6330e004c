#pragma once
// The buttons and pads of a first-person control kit, kept with the player; no code reads them.
#include "engine/scene/Reflect.h"

namespace game {

/// The seven controls of the kit.
struct Inputs {
    engine::Ref<engine::GameObject> joystickMove;
    engine::Ref<engine::GameObject> touchLook;
    engine::Ref<engine::GameObject> buttonJump;
    engine::Ref<engine::GameObject> buttonRun;
    engine::Ref<engine::GameObject> buttonCrouch;
    engine::Ref<engine::GameObject> buttonUse;
    engine::Ref<engine::GameObject> buttonPause;

    void Reflect(engine::Reflector& r) {
        r("joystickMove", joystickMove)("touchLook", touchLook)("buttonJump", buttonJump)("buttonRun", buttonRun)(
            "buttonCrouch", buttonCrouch)("buttonUse", buttonUse)("buttonPause", buttonPause);
    }
};

}  // namespace game
