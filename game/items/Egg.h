#pragma once
// An egg of map 3: a plain object with the base door behaviour.
#include "game/items/Items.h"

namespace game {

/// Marks an egg; base behaviour only.
class Egg : public Items {
    SH_COMPONENT(Egg)
};

}  // namespace game
