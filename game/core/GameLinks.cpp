/*
 * Each helper follows the managers' links afresh and stores nothing, so its answer changes as soon
 * as the controller holds another player or map. The look-ups build on one another:
 * FreezePlayerLook and ReleasePlayerLook go through CurrentPlayerLook, which goes through
 * CurrentPlayer. LoseChapter is the one that changes the state of play, and GameController's
 * PlayAgain later reverses it.
 */
#include "game/core/GameLinks.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/OnScreenStick.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameController.h"
#include "game/core/MapController.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SetCamControl.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UIManager.h"

namespace game {

void PlayNamedSound(std::string_view name, std::string_view caption) {
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlayOther(name, caption);
}

void StopNamedSound(std::string_view name) {
    if (AudioManager* audio = AudioManager::ins.get()) audio->StopOther(name);
}

GamePlayUI* CurrentHud() {
    UIManager* ui = UIManager::ins.get();
    return ui ? ui->gamePlay.get() : nullptr;
}

void ShowHudSpeech(const std::string& line) {
    if (GamePlayUI* hud = CurrentHud()) hud->UpdateTextSpeech(line, "");
}

PlayerMovement* CurrentPlayer() {
    GameController* gc = GameController::ins.get();
    return gc ? gc->playerMovement.get() : nullptr;
}

SetCamControl* CurrentPlayerLook() {
    PlayerMovement* pm = CurrentPlayer();
    return pm ? pm->setCamControl.get() : nullptr;
}

MapController* CurrentMapController() {
    GameController* gc = GameController::ins.get();
    return gc ? gc->mapController.get() : nullptr;
}

void SetCameraBlendTime(float seconds) {
    if (GameController* gc = GameController::ins.get()) gc->SetDefaultBlend(seconds);
}

void FreezePlayerLook() {
    if (SetCamControl* look = CurrentPlayerLook()) look->SetCamTargetFalse();
}

void ReleasePlayerLook() {
    if (SetCamControl* look = CurrentPlayerLook()) look->SetCamTargetTrue();
}

void ReleaseHudStick() {
    GamePlayUI* hud = CurrentHud();
    if (engine::OnScreenStick* stick = hud ? hud->floatingJoystick.get() : nullptr) {
        stick->SetInput({0, 0});
        stick->ShowBackground(false);
    }
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* go = object.get()) go->SetActive(on);
}

void SetActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool on) {
    // Goes through the single-object overload, which skips empty entries.
    for (const auto& object : objects) SetActive(object, on);
}

void HideMapSceneObjects(MapController* map) {
    if (map) SetActive(map->setActiveTrueObj, false);
}

void LoseChapter(MapController* map) {
    if (UIManager* ui = UIManager::ins.get()) ui->ShowUI(MenuUI::LoseUI);
    // loseGame is not set here, so LossAwaitingRevive recognises this loss by the lose screen
    // being active.
    if (GameController* gc = GameController::ins.get()) gc->inGame = false;
    // Deactivating rather than destroying keeps the controller's map link valid, which PlayAgain
    // needs to switch the map on again.
    if (map) map->gameObject()->SetActive(false);
}

}  // namespace game
