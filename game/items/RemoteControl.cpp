/*
 * Registers RemoteControl, whose one override leaves door moves without effect.
 */
#include "game/items/RemoteControl.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::RemoteControl);
