#include "game/monsters/EnemyController.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::EnemyController);
