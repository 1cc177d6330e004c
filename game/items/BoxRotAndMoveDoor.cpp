/*
 * Starts a door's animator when an enemy-tagged collider enters the volume of a MOVE box. The
 * handler uses animatorDoor without testing it, and the content check reports MOVE boxes that lack
 * one.
 */
#include "game/items/BoxRotAndMoveDoor.h"

#include "engine/physics/Collider.h"
#include "engine/data/ContentCheckRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/PreConsts.h"

namespace game {

void BoxRotAndMoveDoor::Reflect(engine::Reflector& r) {
    Items::Reflect(r);
    r("typeBox", typeBox);
}

void BoxRotAndMoveDoor::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject()->tag != PreConsts::TAG_ENEMY || typeBox != TypeBox::MOVE) return;
    animatorDoor->SetEnabled(true);  // required for a MOVE box
    // Other box types returned above, so only a MOVE box that has started its door loses its
    // trigger.
    if (auto* box = gameObject()->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

// A MOVE box starts its door's animator, so it must have one.
SH_REGISTER_CONTENT_CHECK("monster door boxes", [](engine::ContentCheckContext& ctx) {
    for (BoxRotAndMoveDoor* box : ctx.root()->GetComponentsInChildren<BoxRotAndMoveDoor>(true))
        if (box->typeBox == TypeBox::MOVE && !box->animatorDoor) ctx.Report(*box, "a MOVE box needs animatorDoor");
});

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxRotAndMoveDoor);
