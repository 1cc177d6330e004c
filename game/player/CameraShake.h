#pragma once
// Shakes an object (normally the camera of a kill sequence).
#include "engine/scene/Component.h"

namespace game {

class CameraShake : public engine::Component {
    SH_COMPONENT(CameraShake)
public:
    engine::Ref<engine::Transform> shake;
    float timeShake = 3;
    float vibration = 20;

    void Reflect(engine::Reflector& r) override { r("shake", shake)("timeShake", timeShake)("vibration", vibration); }
    /// Shakes the rotation of `shake` for timeShake seconds with strength vibration, fading out;
    /// nothing at all while the player has turned camera shake off.
    void ShakeCamera();
};

}  // namespace game
