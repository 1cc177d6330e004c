/*
 * Plays one of two fixed sounds on request. The two methods share no state and can be called in
 * any order; both are registered by name so that calls bound in data can reach them.
 */
#include "game/monsters/SetCaptainQuorrin.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"

namespace game {

void SetCaptainQuorrin::AudioCaptainQuorrinKill1() {
    PlayNamedSound(PreConsts::AUDIO_CAPTAINQUORRINKILL1);
}

void SetCaptainQuorrin::AudioCaptainQuorrinKill2() {
    PlayNamedSound(PreConsts::AUDIO_CAPTAINQUORRINKILL2);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::SetCaptainQuorrin,
                      .Method("AudioCaptainQuorrinKill1", &game::SetCaptainQuorrin::AudioCaptainQuorrinKill1)
                          .Method("AudioCaptainQuorrinKill2", &game::SetCaptainQuorrin::AudioCaptainQuorrinKill2));
