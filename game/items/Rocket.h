#pragma once
// The rocket of map 3: put into the cannon, it flies to its target and frees the captain.
#include "game/items/Items.h"

namespace game {

/// The cannon's rocket.
class Rocket : public Items {
    SH_COMPONENT(Rocket)
public:
    /// Seconds the flight takes.
    static constexpr float kFlightSeconds = 1.0f;

    /// The flying rocket.
    engine::Ref<engine::Transform> bullet;
    /// Launch effect.
    engine::Ref<engine::GameObject> vfxExplosion;
    /// Where the rocket lands; shown when it arrives.
    engine::Ref<engine::Transform> targetBullet;
    /// The captain, activated when the rocket lands.
    engine::Ref<engine::GameObject> captainQuorrin;

    void Reflect(engine::Reflector& r) override;
    /// Launches the rocket; the landing comes kFlightSeconds later.
    void HitRocketMap3() override;
};

}  // namespace game
