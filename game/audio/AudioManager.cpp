#include "game/audio/AudioManager.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::AudioManager);
