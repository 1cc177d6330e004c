/*
 * Keeps PlayAudioAttack callable by its registered name with an empty body, so calling it changes
 * nothing.
 */
#include "game/monsters/SetSnail.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void SetSnail::PlayAudioAttack() {}

}  // namespace game

SH_REGISTER_COMPONENT(game::SetSnail, .Method("PlayAudioAttack", &game::SetSnail::PlayAudioAttack));
