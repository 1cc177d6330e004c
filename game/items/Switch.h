#pragma once
// A switch: never a door.
#include "game/items/Items.h"

namespace game {

/// Marks a switch; never opens.
class Switch : public Items {
    SH_COMPONENT(Switch)
public:
    /// A door operation on this object has no effect.
    void MoveDoor() override {}
};

}  // namespace game
