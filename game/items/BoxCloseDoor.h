#pragma once
// A trigger box that opens its door and group the first time the player walks in.
#include "game/items/Items.h"

namespace engine {
class Collider;
}

namespace game {

/// A walk-in box that opens a door once.
class BoxCloseDoor : public Items {
    SH_COMPONENT(BoxCloseDoor)
public:
    /// Kept for scene data; nothing reads it.
    bool playMiniGame = false;

    void Reflect(engine::Reflector& r) override;
    /// The player walking in: sound, MoveDoor, MoveObj, and the trigger goes off.
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
