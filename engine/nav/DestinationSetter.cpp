/*
 * Registers engine::DestinationSetter as a component through the registry's macro.
 */
#include "engine/nav/DestinationSetter.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(engine::DestinationSetter);
