#pragma once
// A reward volume: walking in (or a monster walking in) starts the 10-second item-reward offer.
#include <cstdint>

#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

namespace game {

/// A volume that starts the item-reward timer once.
class BoxCheckRewards : public engine::Component {
    SH_COMPONENT(BoxCheckRewards)
public:
    /// The mission the offer is for.
    int32_t numMissions = 0;
    /// The condition the offer is for.
    int32_t numberConditions = 0;
    /// The player does not fire it (a monster still does).
    bool checkNoColli = false;

    void Reflect(engine::Reflector& r) override {
        r("numMissions", numMissions)("numberConditions", numberConditions)("checkNoColli", checkNoColli);
    }
    /// Starts the game controller's reward timer, then the object goes off.
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
