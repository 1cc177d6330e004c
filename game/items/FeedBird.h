#pragma once
// Bird food of map 3: base behaviour only.
#include "game/items/Items.h"

namespace game {

/// Marks the bird food.
class FeedBird : public Items {
    SH_COMPONENT(FeedBird)
};

}  // namespace game
