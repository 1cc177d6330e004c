/*
 * Exposes id to reflection and registers the component; ChangeColorMap2 does the comparing.
 */
#include "game/items/ChangeTextMap2.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void ChangeTextMap2::Reflect(engine::Reflector& r) { r("id", id); }

}  // namespace game

SH_REGISTER_COMPONENT(game::ChangeTextMap2);
