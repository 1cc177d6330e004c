#include "game/core/GameLinks.h"

#include "engine/render/CameraBrain.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameController.h"
#include "game/core/MapController.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SetCamControl.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UIManager.h"

namespace game {

void PlayNamedSound(std::string_view name) {
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlayOther(name);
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
    GameController* gc = GameController::ins.get();
    if (engine::CameraBrain* brain = gc ? gc->cameraDirector.get() : nullptr) brain->defaultBlendTime = seconds;
}

}  // namespace game
