/*
 * Registers Batteries so that it can be created as a component.
 */
#include "game/items/Batteries.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::Batteries);
