#pragma once
// A volume that relocates the map's path-following monster once.
#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

namespace game {

/// Moves the map's monster on to its next path set when the player walks in.
class ChangeTargetEnemy : public engine::Component {
    SH_COMPONENT(ChangeTargetEnemy)
public:
    /// The player walking in: SetPosEnemy on the map's monster, then this object goes off.
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
