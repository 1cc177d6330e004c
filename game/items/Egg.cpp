/*
 * Registers Egg, which adds nothing to the inherited item behaviour.
 */
#include "game/items/Egg.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::Egg);
