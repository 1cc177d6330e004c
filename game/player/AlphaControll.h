#pragma once
// Control opacity settings kept with the player; no code reads them.
#include "engine/scene/Reflect.h"

namespace game {

/// How opaque a control would be at rest and while pressed.
struct AlphaControll {
    float idleAlpha = 0.5f;
    float pressedAlpha = 1;

    void Reflect(engine::Reflector& r) { r("idleAlpha", idleAlpha)("pressedAlpha", pressedAlpha); }
};

}  // namespace game
