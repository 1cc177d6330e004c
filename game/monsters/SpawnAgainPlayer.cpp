/*
 * Stores this volume's index in the shared GameController when the player enters, then destroys
 * its own object, so the volume entered last decides where a revive starts. The content check
 * compares each index with the point sets of the map above the volume.
 */
#include "game/monsters/SpawnAgainPlayer.h"

#include <string>

#include "engine/data/ContentCheckRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/core/GameController.h"
#include "game/core/MapController.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

void SpawnAgainPlayer::OnTriggerEnter(engine::Collider& other) {
    // A contact that arrives while destruction is pending is ignored, so a used volume cannot
    // write its index again over a newer one.
    if (!TriggerVolume::IsPlayer(other) || gameObject()->isDestroyPending()) return;
    if (GameController* gc = GameController::ins.get()) gc->vtSpawnAgain = vtSpawn;
    world().Destroy(gameObject());
}

// A revive reads spawnAgains[vtSpawnAgain] without a bound, so every point set a volume names
// must exist in the map that holds the volume.
SH_REGISTER_CONTENT_CHECK("revive point volumes", [](engine::ContentCheckContext& ctx) {
    for (SpawnAgainPlayer* volume : ctx.root()->GetComponentsInChildren<SpawnAgainPlayer>(true)) {
        const MapController* map = volume->gameObject()->GetComponentInParent<MapController>();
        // Outside a map there is no list to compare the index with.
        if (!map) continue;
        // With 3 point sets, 0 to 2 pass, while 3 and -1 are reported.
        if (volume->vtSpawn < 0 || static_cast<size_t>(volume->vtSpawn) >= map->spawnAgains.size())
            ctx.Report(*volume, "vtSpawn " + std::to_string(volume->vtSpawn) + " names no point set of the map (it has " +
                                    std::to_string(map->spawnAgains.size()) + ")");
    }
});

}  // namespace game

SH_REGISTER_COMPONENT(game::SpawnAgainPlayer);
