#pragma once
// The look-ups and small steps through the managers' slots that many game parts make the same
// way. Each one tests every slot and link on the way and quietly does nothing (or answers
// nullptr) when one is empty, so a part can run with only some managers loaded.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class GamePlayUI;
class MapController;
class PlayerMovement;
class SetCamControl;

/// Plays the named sound through the AudioManager; nothing when there is none. `caption` names
/// the event the sound marks (a Caption key); empty, the sound shows its own caption.
void PlayNamedSound(std::string_view name, std::string_view caption = {});

/// Stops the named sound through the AudioManager; nothing when there is none.
void StopNamedSound(std::string_view name);

/// The UIManager's gameplay screen, or nullptr when the UIManager or its screen is missing.
GamePlayUI* CurrentHud();

/// Shows `line` as the HUD's speech with no second line; nothing when there is no HUD.
void ShowHudSpeech(const std::string& line);

/// The GameController's player, or nullptr when the GameController or its player is missing.
PlayerMovement* CurrentPlayer();

/// The player's camera look, or nullptr when the GameController, player or look is missing.
SetCamControl* CurrentPlayerLook();

/// The GameController's loaded map, or nullptr when the GameController or its map is missing.
MapController* CurrentMapController();

/// Sets the camera director's default blend time; nothing without a GameController or director.
void SetCameraBlendTime(float seconds);

/// Freezes the player's look and movement for a scripted camera; nothing without a player look.
void FreezePlayerLook();

/// Gives the player's look and movement back; nothing without a player look.
void ReleasePlayerLook();

/// Centres the HUD's move stick and hides its background; nothing without a HUD or stick.
void ReleaseHudStick();

/// Activates or deactivates `object` when it is present.
void SetActive(const engine::Ref<engine::GameObject>& object, bool on);

/// The same for every present object of `objects`.
void SetActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool on);

/// Switches off every object `map` turned on for its scenes; nothing without a map.
void HideMapSceneObjects(MapController* map);

/// The lose step: the lose screen, the chapter out of play, then `map` deactivated. The map goes
/// last because it may hold the caller, whose routines end with it.
void LoseChapter(MapController* map);

}  // namespace game
