#pragma once
// Batteries: an object that is never a door.
#include "game/items/Items.h"

namespace game {

/// Marks batteries; never opens.
class Batteries : public Items {
    SH_COMPONENT(Batteries)
public:
    /// A door operation on this object has no effect.
    void MoveDoor() override {}
};

}  // namespace game
