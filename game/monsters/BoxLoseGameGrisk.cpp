#include "game/monsters/BoxLoseGameGrisk.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

void BoxLoseGameGrisk::OnTriggerEnter(engine::Collider& other) {
    if (!TriggerVolume::IsPlayer(other)) return;
    TriggerVolume::SetActive(camGrisk, true);
    TriggerVolume::DeactivateSelf(*this);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxLoseGameGrisk);
