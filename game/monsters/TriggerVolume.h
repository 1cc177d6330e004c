#pragma once
// What every trigger volume of the maps shares: who may fire it and how it disarms itself.
// The HUD, sound, camera and lose calls the volumes make are in game/core/GameLinks.h.
#include "engine/scene/Ref.h"

namespace engine {
class BoxCollider;
class Collider;
class Component;
}  // namespace engine

namespace game {

/// The shared steps of the trigger volumes; every member is a static helper.
struct TriggerVolume {
    /// True when the entering collider's object is tagged "Player".
    static bool IsPlayer(const engine::Collider& other);
    /// True when the entering collider's object is tagged "Enemy".
    static bool IsEnemy(const engine::Collider& other);
    /// True when the entering collider's object is named exactly "player".
    static bool IsNamedPlayer(const engine::Collider& other);

    /// Disarms by deactivating the volume's own object (a map reset may arm it again).
    static void DeactivateSelf(engine::Component& volume);
    /// Switches an optional box collider (a volume's trigger) on or off.
    static void SetEnabled(const engine::Ref<engine::BoxCollider>& box, bool on);
    /// Disarms by switching off the box collider on the volume's own object; the component lives on.
    static void DisableOwnVolume(engine::Component& volume);
};

}  // namespace game
