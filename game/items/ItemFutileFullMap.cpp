/*
 * Registers ItemFutileFullMap, which adds nothing to the inherited item behaviour.
 */
#include "game/items/ItemFutileFullMap.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::ItemFutileFullMap);
