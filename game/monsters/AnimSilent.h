#pragma once
#include "engine/scene/Enum.h"

namespace game {

/// What the captain monster does when the player walks into its volume: run, or attack.
SH_ENUM(AnimSilent, AnimRun, AnimAttack)

}  // namespace game
