#pragma once
// The lift-call volume of map 1: the player walking in wakes the blue monster; a monster
// walking in is sent back to the start of its first path.
#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

namespace game {

class EnemyController;

/// A volume that wakes a monster for the player and sends monsters to their first point.
class BoxMoveEnemy : public engine::Component {
    SH_COMPONENT(BoxMoveEnemy)
public:
    /// The monster the player wakes.
    engine::Ref<EnemyController> grisk;

    void Reflect(engine::Reflector& r) override { r("grisk", grisk); }
    /// "Enemy": the monster of the entering collider (its object or a parent) heads for pointMoves[0].point[0]
    /// (the volume stays armed). "Player": wakes grisk with a line and "CatHello"; the object goes off.
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
