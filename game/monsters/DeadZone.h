#pragma once
// A fall-out volume: the player entering it loses the chapter; a monster falling in only cries.
#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

namespace game {

/// A volume that loses the chapter on every entry of the player.
class DeadZone : public engine::Component {
    SH_COMPONENT(DeadZone)
public:
    void Reflect(engine::Reflector& r) override { r("checkDie", checkDie); }
    /// "Player": the lose step. "Enemy": "EnemyDieMap2". It stays armed.
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // Kept with the scene data; nothing reads it.
    bool checkDie = false;
};

}  // namespace game
