#include "game/items/ChangeTextMap2.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::ChangeTextMap2);
