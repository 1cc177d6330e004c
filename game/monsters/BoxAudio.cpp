#include "game/monsters/BoxAudio.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

namespace {

// The noise loop never ends while its flag is clear, so a second start (a map reset arms the
// volume again) would run two loops side by side: start it only when none runs.
void StartNoiseLoop(AudioManager& audio) {
    if (!audio.IsRoutineRunning("IeRandomNoiseThudra")) audio.RandomNoiseThudra();
}

}  // namespace

void BoxAudio::OnTriggerEnter(engine::Collider& other) {
    if (TriggerVolume::IsPlayer(other)) {
        AudioManager* audio = AudioManager::ins.get();
        switch (nameSound) {
        case NameSound::AUDIO_IMPACTDOORTHUDRA: return;  // only the monster breaks the door
        case NameSound::WINSCREEN: PlayNamedSound(PreConsts::AUDIO_WINSCREEN); break;
        case NameSound::AUDIO_LOUDSPEAKERS: PlayNamedSound(PreConsts::AUDIO_LOUDSPEAKERS); break;
        case NameSound::AUDIO_RANDOMNOISETHUDRA:
            if (audio) StartNoiseLoop(*audio);
            break;
        case NameSound::AUDIO_NOTRANDOMNOISETHUDRA:
            if (audio) audio->checkRandomNnoiseThudra = true;
            break;
        case NameSound::AUDIO_THUDRABREAKDOOR:
            PlayNamedSound(PreConsts::AUDIO_THUDRABREAKDOOR);
            SetActive(objActiveTrue, true);
            SetActive(objActivefalse, false);
            break;
        default: return;  // a value outside the enumeration does nothing
        }
        TriggerVolume::DeactivateSelf(*this);
    } else if (TriggerVolume::IsEnemy(other)) {
        if (nameSound == NameSound::AUDIO_IMPACTDOORTHUDRA) {
            PlayNamedSound(PreConsts::AUDIO_IMPACTDOORTHUDRA);
            TriggerVolume::DeactivateSelf(*this);
        }
        TriggerVolume::DisableOwnVolume(*this);
    }
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxAudio);
