#include "game/monsters/TriggerVolume.h"

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/MapController.h"
#include "game/core/PreConsts.h"
#include "game/player/SetCamControl.h"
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

void TriggerVolume::ShowSpeech(std::string_view line) { ShowHudSpeech(std::string(line)); }

void TriggerVolume::Play(std::string_view sound) { PlayNamedSound(sound); }

SetCamControl* TriggerVolume::PlayerLook() { return CurrentPlayerLook(); }

void TriggerVolume::CamControlOff() {
    if (SetCamControl* look = PlayerLook()) look->SetCamTargetFalse();
}

void TriggerVolume::CamControlOn() {
    if (SetCamControl* look = PlayerLook()) look->SetCamTargetTrue();
}

void TriggerVolume::SetDefaultBlend(float seconds) { SetCameraBlendTime(seconds); }

void TriggerVolume::SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* go = object.get()) go->SetActive(on);
}

void TriggerVolume::SetActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool on) {
    for (const auto& object : objects) SetActive(object, on);
}

}  // namespace game
