#pragma once
#include "engine/scene/Enum.h"

namespace game {

/// How a door box reacts to a monster: MOVE starts the door's animation, ROTATION nothing.
SH_ENUM(TypeBox, MOVE, ROTATION)

}  // namespace game
