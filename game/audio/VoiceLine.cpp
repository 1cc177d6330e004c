/*
 * Ties a named sound to the component's enable and disable through the GameLinks helpers.
 */
#include "game/audio/VoiceLine.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameLinks.h"

namespace game {

void VoiceLine::OnEnable() { PlayNamedSound(sound); }

void VoiceLine::OnDisable() { StopNamedSound(sound); }

}  // namespace game

SH_REGISTER_COMPONENT(game::VoiceLine);
