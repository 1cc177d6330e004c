#pragma once
// A toy to collect: the base door and group behaviour.
#include "game/items/Items.h"

namespace game {

/// Marks a collectable toy; base behaviour only.
class ItemFutileFullMap : public Items {
    SH_COMPONENT(ItemFutileFullMap)
};

}  // namespace game
