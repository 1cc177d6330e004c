#include "game/ui/SettingsPopup.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::SettingsPopup);
