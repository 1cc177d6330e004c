#include "game/services/ManagerAds.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::ManagerAds);
