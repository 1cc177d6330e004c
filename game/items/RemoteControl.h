#pragma once
// The remote control lying in the map: never a door.
#include "game/items/Items.h"

namespace game {

/// Marks the remote control; never opens.
class RemoteControl : public Items {
    SH_COMPONENT(RemoteControl)
public:
    /// A door operation on this object has no effect.
    void MoveDoor() override {}
};

}  // namespace game
