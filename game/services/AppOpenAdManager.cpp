#include "game/services/AppOpenAdManager.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::AppOpenAdManager);
