#include "game/monsters/SwitchMoveCorridor2.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Transform.h"
#include "game/monsters/SwitchMoveCorridor1.h"

namespace game {

void SwitchMoveCorridor2::Reflect(engine::Reflector& r) { ReflectFields(r, "switch1", "switch1Ref"); }

void SwitchMoveCorridor2::MoveCorridor(engine::Transform& body, engine::CharacterController* mover) {
    // The mover is off while the corridor carries the player, so the jump is not swept as a walk.
    if (mover) mover->SetEnabled(false);
    PlaceCorridor(kCorridorLocal, kCorridorEuler);
    if (mover) mover->SetEnabled(true);
    body.SetParent(nullptr);
}

CorridorSwitch* SwitchMoveCorridor2::PartnerOn(engine::GameObject& partnerObject) const {
    return partnerObject.GetComponent<SwitchMoveCorridor1>();
}

}  // namespace game

SH_REGISTER_COMPONENT(game::SwitchMoveCorridor2);
