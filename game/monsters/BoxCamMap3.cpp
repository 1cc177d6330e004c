/*
 * Walking in starts a timed routine that hands the view through four cameras while the player's
 * look is frozen, then gives control back.
 */
#include "game/monsters/BoxCamMap3.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

void BoxCamMap3::OnTriggerEnter(engine::Collider& other) {
    if (TriggerVolume::IsPlayer(other)) StartRoutine(IEBoxCamBirds(), "IEBoxCamBirds");
}

engine::Routine BoxCamMap3::IEBoxCamBirds() {
    SetActive(cam1, true);
    FreezePlayerLook();
    // Runs before the first wait, so walking in again during the 11.8 s tour does not start a
    // second one.
    TriggerVolume::DisableOwnVolume(*this);
    SetCameraBlendTime(1);
    co_await engine::WaitForSeconds(2);

    ShowHudSpeech(PreConsts::SPEECH_LookslikeIllhavetojumpalot);
    // Set before the cameras swap; the later changes to cam3 and cam4 keep this blend time.
    SetCameraBlendTime(2);
    SetActive(cam1, false);
    SetActive(cam2, true);
    co_await engine::WaitForSeconds(1.8f);

    SetActive(cam2, false);
    SetActive(cam3, true);
    co_await engine::WaitForSeconds(4);

    ShowHudSpeech(PreConsts::SPEECH_1236babybirdAndIcanonlybring1birdatatimeGreat);
    SetActive(cam3, false);
    SetActive(cam4, true);
    co_await engine::WaitForSeconds(4);

    SetCameraBlendTime(0.5f);
    SetActive(cam4, false);
    ReleasePlayerLook();
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxCamMap3);
