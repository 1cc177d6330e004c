/*
 * Registers BowTie, whose empty Start skips the inherited material lookup.
 */
#include "game/items/BowTie.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::BowTie);
