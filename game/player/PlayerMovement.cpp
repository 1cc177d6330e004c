#include "game/player/PlayerMovement.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::PlayerMovement);
SH_REGISTER_COMPONENT(game::SetCamControl);
