/*
 * Copies the manager's music or sound mute state onto one source; without a source or manager, the
 * mute flag keeps its last value.
 */
#include "game/audio/SoundSwitch.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/audio/AudioManager.h"

namespace game {

void SoundSwitch::Follow() {
    engine::AudioSource* s = source.get();
    if (!s) s = GetComponent<engine::AudioSource>();
    const AudioManager* manager = AudioManager::ins.get();
    if (!s || !manager) return;
    s->mute = music ? manager->musicMuted() : manager->soundMuted();
}

}  // namespace game

SH_REGISTER_COMPONENT(game::SoundSwitch);
