/*
 * Registers LineManager with the engine; the component adds no behaviour.
 */
#include "game/items/LineManager.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::LineManager);
