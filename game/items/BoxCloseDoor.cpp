/*
 * Opens things when a player-tagged collider enters the volume: OnTriggerEnter plays a sound and
 * then runs the inherited door and group moves.
 */
#include "game/items/BoxCloseDoor.h"

#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"

namespace game {

void BoxCloseDoor::Reflect(engine::Reflector& r) {
    Items::Reflect(r);
    r("playMiniGame", playMiniGame);
}

void BoxCloseDoor::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject()->tag != PreConsts::TAG_PLAYER) return;
    PlayNamedSound(PreConsts::AUDIO_COLLECTITEM);
    MoveDoor();
    MoveObj();
    // This is the collider found on this object, which need not be the one in boxCollider.
    if (auto* box = gameObject()->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxCloseDoor);
