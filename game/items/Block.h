#pragma once
// A blocking object of the scene: base behaviour only.
#include "game/items/Items.h"

namespace game {

/// Marks a blocking object.
class Block : public Items {
    SH_COMPONENT(Block)
};

}  // namespace game
