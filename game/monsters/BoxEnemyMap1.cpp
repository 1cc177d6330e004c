/*
 * Plays a sound and activates a waiting monster when the player walks in, after switching its own
 * object off so that it fires once per activation.
 */
#include "game/monsters/BoxEnemyMap1.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/monsters/EnemyController.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

void BoxEnemyMap1::OnTriggerEnter(engine::Collider& other) {
    if (!TriggerVolume::IsPlayer(other)) return;
    TriggerVolume::DeactivateSelf(*this);
    PlayNamedSound(PreConsts::AUDIO_CHEEP);
    // Without a monster the volume is still spent and the sound still plays.
    if (EnemyController* monster = enemyController.get()) monster->gameObject()->SetActive(true);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxEnemyMap1);
