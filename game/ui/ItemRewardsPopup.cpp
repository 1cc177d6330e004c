#include "game/ui/ItemRewardsPopup.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::ItemRewardsPopup);
