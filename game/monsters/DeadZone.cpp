#include "game/monsters/DeadZone.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/PreConsts.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

void DeadZone::OnTriggerEnter(engine::Collider& other) {
    if (TriggerVolume::IsPlayer(other)) TriggerVolume::LoseStep();
    else if (TriggerVolume::IsEnemy(other)) TriggerVolume::Play(PreConsts::AUDIO_ENEMYDIEMAP2);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::DeadZone);
