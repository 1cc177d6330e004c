/*
 * Places the corridor at this switch's fixed pose and then parents the player's body to it, so
 * later corridor moves carry the player until the second switch clears the parent.
 */
#include "game/monsters/SwitchMoveCorridor1.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Transform.h"
#include "game/monsters/SwitchMoveCorridor2.h"

namespace game {

void SwitchMoveCorridor1::Reflect(engine::Reflector& r) { ReflectFields(r, "switch2", "switch2Ref"); }

void SwitchMoveCorridor1::MoveCorridor(engine::Transform& body, engine::CharacterController*) {
    PlaceCorridor(kCorridorLocal, kCorridorEuler);
    // From here on the player rides the corridor wherever it is moved.
    if (engine::Transform* c = corridorTr.get()) body.SetParent(c);
}

// Null when the partner object carries no second switch.
CorridorSwitch* SwitchMoveCorridor1::PartnerOn(engine::GameObject& partnerObject) const {
    return partnerObject.GetComponent<SwitchMoveCorridor2>();
}

}  // namespace game

SH_REGISTER_COMPONENT(game::SwitchMoveCorridor1);
