/*
 * Registers FeedBird, which adds nothing to the inherited item behaviour.
 */
#include "game/items/FeedBird.h"

#include "engine/scene/ComponentRegistry.h"

SH_REGISTER_COMPONENT(game::FeedBird);
