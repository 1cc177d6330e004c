#include "game/monsters/BoxTutorialsThudra.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/PreConsts.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

void BoxTutorialsThudra::OnTriggerEnter(engine::Collider& other) {
    if (TriggerVolume::IsPlayer(other)) SetCamDirEnemy();
}

void BoxTutorialsThudra::SetCamDirEnemy() { StartRoutine(IESetCamDirEnemy(), "IESetCamDirEnemy"); }

engine::Routine BoxTutorialsThudra::IESetCamDirEnemy() {
    if (stage == Stage::CAM1MAP1) TriggerVolume::SetActive(thudraObj, true);
    TriggerVolume::SetActive(camActive, true);
    TriggerVolume::SetEnabled(boxCollider, false);
    TriggerVolume::CamControlOff();
    TriggerVolume::SetActive(lampObj, true);
    if (stage == Stage::CAM2MAP1) {
        co_await engine::WaitForSeconds(kCam2Seconds);
    } else {
        co_await engine::WaitForSeconds(kSpeechDelay);
        TriggerVolume::ShowSpeech(PreConsts::SPEECH_HuhWhatsthissound);
        co_await engine::WaitForSeconds(kAfterSpeechSeconds);
    }
    TriggerVolume::SetActive(camActive, false);
    TriggerVolume::CamControlOn();
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxTutorialsThudra,
                      .Method("SetCamDirEnemy", &game::BoxTutorialsThudra::SetCamDirEnemy));
