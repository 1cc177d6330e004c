#include "game/monsters/TriggerVolume.h"

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/CameraBrain.h"
#include "engine/scene/Component.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameController.h"
#include "game/core/MapController.h"
#include "game/core/PreConsts.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SetCamControl.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UIManager.h"

namespace game {

bool TriggerVolume::IsPlayer(const engine::Collider& other) {
    return other.gameObject()->CompareTag(PreConsts::TAG_PLAYER);
}

bool TriggerVolume::IsEnemy(const engine::Collider& other) {
    return other.gameObject()->CompareTag(PreConsts::TAG_ENEMY);
}

bool TriggerVolume::IsNamedPlayer(const engine::Collider& other) { return other.gameObject()->name == "player"; }

void TriggerVolume::DeactivateSelf(engine::Component& volume) { volume.gameObject()->SetActive(false); }

void TriggerVolume::SetEnabled(const engine::Ref<engine::BoxCollider>& box, bool on) {
    if (engine::BoxCollider* b = box.get()) b->SetEnabled(on);
}

void TriggerVolume::DisableOwnVolume(engine::Component& volume) {
    if (auto* box = volume.gameObject()->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

void TriggerVolume::LoseStep() {
    if (UIManager* ui = UIManager::ins.get()) ui->ShowUI(MenuUI::LoseUI);
    if (GameController* gc = GameController::ins.get()) gc->inGame = false;
    if (MapController* map = MapController::ins.get()) map->gameObject()->SetActive(false);
}

void TriggerVolume::ShowSpeech(std::string_view line) {
    if (UIManager* ui = UIManager::ins.get())
        if (GamePlayUI* hud = ui->gamePlay.get()) hud->UpdateTextSpeech(std::string(line), "");
}

void TriggerVolume::Play(std::string_view sound) {
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlayOther(sound);
}

SetCamControl* TriggerVolume::PlayerLook() {
    GameController* gc = GameController::ins.get();
    PlayerMovement* pm = gc ? gc->playerMovement.get() : nullptr;
    return pm ? pm->setCamControl.get() : nullptr;
}

void TriggerVolume::CamControlOff() {
    if (SetCamControl* look = PlayerLook()) look->SetCamTargetFalse();
}

void TriggerVolume::CamControlOn() {
    if (SetCamControl* look = PlayerLook()) look->SetCamTargetTrue();
}

void TriggerVolume::SetDefaultBlend(float seconds) {
    GameController* gc = GameController::ins.get();
    if (engine::CameraBrain* brain = gc ? gc->cameraDirector.get() : nullptr) brain->defaultBlendTime = seconds;
}

void TriggerVolume::SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* go = object.get()) go->SetActive(on);
}

void TriggerVolume::SetActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool on) {
    for (const auto& object : objects) SetActive(object, on);
}

}  // namespace game
