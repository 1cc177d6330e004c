/*
 * Plays a short camera scene, started by the player walking in or by a call to SetCamDirEnemy.
 * Both ways run the same routine, which picks its waits and its line by stage and then gives the
 * look back to the player.
 */
#include "game/monsters/BoxTutorialsThudra.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

void BoxTutorialsThudra::OnTriggerEnter(engine::Collider& other) {
    if (TriggerVolume::IsPlayer(other)) SetCamDirEnemy();
}

void BoxTutorialsThudra::SetCamDirEnemy() { StartRoutine(IESetCamDirEnemy(), "IESetCamDirEnemy"); }

engine::Routine BoxTutorialsThudra::IESetCamDirEnemy() {
    if (stage == Stage::CAM1MAP1) SetActive(thudraObj, true);
    SetActive(camActive, true);
    // Turned off before the first wait, so walking in again cannot start a second scene over this
    // one.
    TriggerVolume::SetEnabled(boxCollider, false);
    FreezePlayerLook();
    SetActive(lampObj, true);
    if (stage == Stage::CAM2MAP1) {
        co_await engine::WaitForSeconds(kCam2Seconds);
    } else {
        // These stages hold the camera for 1 + 11.9 = 12.9 seconds.
        co_await engine::WaitForSeconds(kSpeechDelay);
        ShowHudSpeech(PreConsts::SPEECH_HuhWhatsthissound);
        co_await engine::WaitForSeconds(kAfterSpeechSeconds);
    }
    SetActive(camActive, false);
    ReleasePlayerLook();
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxTutorialsThudra,
                      .Method("SetCamDirEnemy", &game::BoxTutorialsThudra::SetCamDirEnemy));
