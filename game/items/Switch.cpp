/*
 * Registers the switch type; its behaviour is entirely in the header.
 */
#include "game/items/Switch.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::Switch);
