#pragma once
// A volume of map 1 that lets a monster loose when the player walks in.
#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

namespace game {

class EnemyController;

/// A volume that shows a monster once, with a bird's cheep.
class BoxEnemyMap1 : public engine::Component {
    SH_COMPONENT(BoxEnemyMap1)
public:
    /// The monster shown.
    engine::Ref<EnemyController> enemyController;

    void Reflect(engine::Reflector& r) override { r("enemyController", enemyController); }
    /// "Player": the object goes off, "Cheep" plays and the monster's object is activated.
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
