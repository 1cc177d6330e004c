#pragma once
#include "engine/scene/Enum.h"

namespace game {

/// Which of the large monster's first-chapter camera scenes a BoxTutorialsThudra plays.
SH_ENUM(Stage, NONE, CAM1MAP1, CAM2MAP1)

}  // namespace game
