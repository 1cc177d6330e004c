/*
 * Stateless helpers that judge a collider by the tag or name of its game object, and disarm a
 * volume either by deactivating its whole object or by switching off just its box collider.
 */
#include "game/monsters/TriggerVolume.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/PreConsts.h"

namespace game {

bool TriggerVolume::IsPlayer(const engine::Collider& other) {
    return other.gameObject()->CompareTag(PreConsts::TAG_PLAYER);
}

bool TriggerVolume::IsEnemy(const engine::Collider& other) {
    return other.gameObject()->CompareTag(PreConsts::TAG_ENEMY);
}

// Tests the object's name rather than its tag, and case matters: "Player" does not match.
bool TriggerVolume::IsNamedPlayer(const engine::Collider& other) { return other.gameObject()->name == "player"; }

void TriggerVolume::DeactivateSelf(engine::Component& volume) { volume.gameObject()->SetActive(false); }

// An absent reference is skipped, so the caller need not test it first.
void TriggerVolume::SetEnabled(const engine::Ref<engine::BoxCollider>& box, bool on) {
    if (engine::BoxCollider* b = box.get()) b->SetEnabled(on);
}

void TriggerVolume::DisableOwnVolume(engine::Component& volume) {
    if (auto* box = volume.gameObject()->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

}  // namespace game
