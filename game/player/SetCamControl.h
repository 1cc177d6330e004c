#pragma once
// The player's look, turned by dragging on the HUD's look pad, and the freeze of the player's
// controls for scripted scenes.
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class SetCamControl : public engine::Component {
    SH_COMPONENT(SetCamControl)
public:
    /// Look angles in degrees: x pitch, y yaw, z roll.
    glm::vec3 tempCamTarget{0};
    /// Lowest pitch (looking up).
    float minCamAngle = -15;
    /// Highest pitch (looking down).
    float maxCamAngle = 35;
    /// Degrees per pixel of finger travel per second, times the stored sensitivity.
    float sensitivityCam = 30;
    /// What the player's virtual camera shows; hiding it hands the view to a scripted camera.
    engine::Ref<engine::Transform> camTarget;

    void Reflect(engine::Reflector& r) override {
        r("tempCamTarget", tempCamTarget)("minCamAngle", minCamAngle)("maxCamAngle", maxCamAngle)(
            "sensitivityCam", sensitivityCam)("camTarget", camTarget);
    }
    /// Starts every activation looking straight ahead (yaw 0).
    void OnEnable() override { tempCamTarget = glm::vec3(0); }
    /// Turns the look by the HUD look pad's finger travel, pitch held within [minCamAngle, maxCamAngle].
    void Update() override;
    /// Freezes the player for a scripted scene: the view goes to the scene's camera, the tools
    /// stop their walk, the step sound stops and the movement stick is let go and hidden.
    void SetCamTargetFalse();
    /// Gives the controls back at the scene's end (the stick's base shows at the next touch).
    void SetCamTargetTrue();
};

}  // namespace game
