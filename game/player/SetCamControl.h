#pragma once
// The player's look, and the freeze of the controls for scripted scenes. (The drag look comes
// with the player's step.)
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class SetCamControl : public engine::Component {
    SH_COMPONENT(SetCamControl)
public:
    /// Look angles in degrees: x pitch, y yaw, z roll.
    glm::vec3 tempCamTarget{0};
    float minCamAngle = -15;
    float maxCamAngle = 35;
    float sensitivityCam = 30;
    engine::Ref<engine::Transform> camTarget;

    void Reflect(engine::Reflector& r) override {
        r("tempCamTarget", tempCamTarget)("minCamAngle", minCamAngle)("maxCamAngle", maxCamAngle)(
            "sensitivityCam", sensitivityCam)("camTarget", camTarget);
    }
    void OnEnable() override { tempCamTarget = glm::vec3(0); }
    /// Freezes the player for a scripted scene: the view goes to the scene's camera.
    void SetCamTargetFalse() {
        if (engine::Transform* t = camTarget.get()) t->gameObject()->SetActive(false);
    }
    /// Gives the controls back at the scene's end.
    void SetCamTargetTrue() {
        if (engine::Transform* t = camTarget.get()) t->gameObject()->SetActive(true);
    }
};

}  // namespace game
