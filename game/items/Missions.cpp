/*
 * Registers the Missions marker with the engine and runs nothing else.
 */
#include "game/items/Missions.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::Missions);
