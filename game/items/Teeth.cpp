/*
 * Registers the teeth type; its empty start-up override sits in the header.
 */
#include "game/items/Teeth.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::Teeth);
