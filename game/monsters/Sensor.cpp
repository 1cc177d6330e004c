/*
 * Reacts to a collision by checking the other object's tag, then playing the break sound and
 * switching components on that object; the sensor itself keeps no state.
 */
#include "game/monsters/Sensor.h"

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

void Sensor::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* glass = collision.gameObject();
    if (!glass || !glass->CompareTag(PreConsts::TAG_GLASSES)) return;
    PlayNamedSound(PreConsts::AUDIO_BROKENGLASS);
    // With its box off, the broken pane no longer blocks bodies or reports further contacts
    // through that box.
    if (auto* box = glass->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    if (auto* anim = glass->GetComponent<engine::Animator>()) anim->SetEnabled(true);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::Sensor);
