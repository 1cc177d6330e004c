#pragma once
// What every trigger volume of the maps shares: who may fire it, how it disarms itself, the
// lose step, and the HUD, sound and camera calls the volumes make. Each call skips quietly
// when the manager or object it needs is absent.
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {
class BoxCollider;
class Collider;
class Component;
}  // namespace engine

namespace game {

class SetCamControl;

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

    /// The lose step: the lose screen, the chapter out of play, the whole map deactivated.
    static void LoseStep();

    /// Shows one thought line on the gameplay HUD (no second line).
    static void ShowSpeech(std::string_view line);
    /// Plays a named sound.
    static void Play(std::string_view sound);
    /// The player's look, when there is a player.
    static SetCamControl* PlayerLook();
    /// Freezes the player for a scripted camera.
    static void CamControlOff();
    /// Gives the controls back.
    static void CamControlOn();
    /// Sets the camera director's default blend time.
    static void SetDefaultBlend(float seconds);

    /// Activates or deactivates an optional object.
    static void SetActive(const engine::Ref<engine::GameObject>& object, bool on);
    /// The same for every present object of a list.
    static void SetActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool on);
};

}  // namespace game
