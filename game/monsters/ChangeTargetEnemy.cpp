/*
 * Relocates the current map's monster through EnemyController::SetPosEnemy when the player walks
 * in, then switches its own object off.
 */
#include "game/monsters/ChangeTargetEnemy.h"

#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/MapController.h"
#include "game/core/PreConsts.h"
#include "game/monsters/EnemyController.h"

namespace game {

void ChangeTargetEnemy::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject()->tag != PreConsts::TAG_PLAYER) return;
    // With no map or no monster nothing moves, but the volume is used up all the same.
    if (MapController* map = MapController::ins.get())
        if (EnemyController* monster = map->enemyController.get()) monster->SetPosEnemy();
    gameObject()->SetActive(false);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::ChangeTargetEnemy);
