#pragma once
// A revive-point volume: walking in makes later revives start at its point set.
#include <cstdint>

#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

namespace game {

/// A volume that moves the revive point on, once per map instance.
class SpawnAgainPlayer : public engine::Component {
    SH_COMPONENT(SpawnAgainPlayer)
public:
    /// Index into the map controller's spawnAgains.
    int32_t vtSpawn = 0;

    void Reflect(engine::Reflector& r) override { r("vtSpawn", vtSpawn); }
    /// "Player": GameController::vtSpawnAgain = vtSpawn; the object is destroyed.
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
