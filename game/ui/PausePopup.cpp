#include "game/ui/PausePopup.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::PausePopup);
