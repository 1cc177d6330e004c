#include "game/monsters/BoxCamMap3.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/PreConsts.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

void BoxCamMap3::OnTriggerEnter(engine::Collider& other) {
    if (TriggerVolume::IsPlayer(other)) StartRoutine(IEBoxCamBirds(), "IEBoxCamBirds");
}

engine::Routine BoxCamMap3::IEBoxCamBirds() {
    using TV = TriggerVolume;
    TV::SetActive(cam1, true);
    TV::CamControlOff();
    TV::DisableOwnVolume(*this);
    TV::SetDefaultBlend(1);
    co_await engine::WaitForSeconds(2);

    TV::ShowSpeech(PreConsts::SPEECH_LookslikeIllhavetojumpalot);
    TV::SetDefaultBlend(2);
    TV::SetActive(cam1, false);
    TV::SetActive(cam2, true);
    co_await engine::WaitForSeconds(1.8f);

    TV::SetActive(cam2, false);
    TV::SetActive(cam3, true);
    co_await engine::WaitForSeconds(4);

    TV::ShowSpeech(PreConsts::SPEECH_1236babybirdAndIcanonlybring1birdatatimeGreat);
    TV::SetActive(cam3, false);
    TV::SetActive(cam4, true);
    co_await engine::WaitForSeconds(4);

    TV::SetDefaultBlend(0.5f);
    TV::SetActive(cam4, false);
    TV::CamControlOn();
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxCamMap3);
