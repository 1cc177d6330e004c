#pragma once
// Head-bob settings kept with the player; no code reads them.
#include "engine/scene/Reflect.h"

namespace game {

/// How the view would bob and sway while walking and landing.
struct HeadBob {
    engine::Ref<engine::Transform> MainCamera;
    engine::Ref<engine::Transform> bodam;
    float BobFrequency = 1.5f;
    float BobHeight = 0.3f;
    float BobSwayAngle = 0.5f;
    float BobSideMovement = 0.05f;
    float heightSpeedMultiplier = 0.35f;
    float strideSpeedLengthen = 0.35f;
    float jumpLandMove = 1;
    float jumpLandTilt = 10;

    void Reflect(engine::Reflector& r) {
        r("MainCamera", MainCamera)("bodam", bodam)("BobFrequency", BobFrequency)("BobHeight", BobHeight)(
            "BobSwayAngle", BobSwayAngle)("BobSideMovement", BobSideMovement)("heightSpeedMultiplier",
                                                                              heightSpeedMultiplier)(
            "strideSpeedLengthen", strideSpeedLengthen)("jumpLandMove", jumpLandMove)("jumpLandTilt", jumpLandTilt);
    }
};

}  // namespace game
