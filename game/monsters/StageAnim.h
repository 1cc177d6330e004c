#pragma once
#include "engine/scene/Enum.h"

namespace game {

/// Which look a peeking Grisk plays: a plain look or the look that ends in its death.
SH_ENUM(StageAnim, LOOK, LOOKANDDIE)

}  // namespace game
