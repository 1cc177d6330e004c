/*
 * Registers Block, which adds nothing to the inherited item behaviour.
 */
#include "game/items/Block.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::Block);
