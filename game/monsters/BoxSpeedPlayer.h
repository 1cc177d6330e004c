#pragma once
// A speed volume: walking in sets the player's walking speed to 120 % of the game's player
// speed, or back to that speed.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

/// A volume that changes the entering player's speed once.
class BoxSpeedPlayer : public engine::Component {
    SH_COMPONENT(BoxSpeedPlayer)
public:
    /// The boost's factor over GameController::speedPlayer.
    static constexpr float kBoost = 1.2f;

    /// Activated on firing.
    engine::Ref<engine::GameObject> objSpeed;
    /// 0 boosts; any other value restores speedPlayer.
    int32_t speedFlash = 0;

    void Reflect(engine::Reflector& r) override { r("objSpeed", objSpeed)("speedFlash", speedFlash); }
    /// "Player": sets the entering player's speed, shows objSpeed; the object goes off.
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
