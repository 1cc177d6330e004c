/*
 * Only registers the component, whose Start does nothing, with the engine.
 */
#include "game/player/MobileDisableAutoSwitchControls.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::MobileDisableAutoSwitchControls);
