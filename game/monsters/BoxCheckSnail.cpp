#include "game/monsters/BoxCheckSnail.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/monsters/MLSnailController.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

namespace {

// The voice loop only ends once play is over, so every entry starting one would stack a further
// loop on the same source: start one only when none runs.
void StartVoice() {
    if (AudioManager* audio = AudioManager::ins.get())
        if (!audio->IsRoutineRunning("IePlayVoiceSnail")) audio->PlayVoiceSnail();
}

}  // namespace

void BoxCheckSnail::Reflect(engine::Reflector& r) {
    r("boxSnail", boxSnail)("camLookSnail", camLookSnail)("boxColliderDT", boxColliderDT)("mLSnail", mLSnail)(
        "checkMoveSnail", checkMoveSnail);
}

void BoxCheckSnail::OnEnable() {
    checkSetCam = false;
    if (!checkMoveSnail) return;
    // A player caught inside the corridor leaves the entry disarmed and the exit armed; a
    // revived map must start the corridor from its entry again, camera and all.
    if (auto* own = gameObject()->GetComponent<engine::BoxCollider>()) own->SetEnabled(true);
    TriggerVolume::SetEnabled(boxColliderDT, false);
}

void BoxCheckSnail::OnTriggerEnter(engine::Collider& other) {
    if (!TriggerVolume::IsPlayer(other)) return;
    if (checkMoveSnail) {
        if (!checkSetCam) {
            StartRoutine(IECheckActiveCam(), "IECheckActiveCam");
        } else {
            TriggerVolume::SetEnabled(boxColliderDT, true);
            TriggerVolume::DisableOwnVolume(*this);
            if (MLSnailController* snail = mLSnail.get()) snail->IdleAndMoveSnail();
        }
        StartVoice();
    } else {
        if (AudioManager* audio = AudioManager::ins.get()) audio->StopVoiceSnail();
        if (MLSnailController* snail = mLSnail.get()) snail->IdleSnail();
        TriggerVolume::SetEnabled(boxColliderDT, true);
        TriggerVolume::DisableOwnVolume(*this);
    }
}

engine::Routine BoxCheckSnail::IECheckActiveCam() {
    ShowHudSpeech(PreConsts::SPEECH_socanonlymovewhentheeyesofsnailpulltothesidesandstopwhenitsstandparallel);
    checkSetCam = true;
    SetActive(camLookSnail, true);
    FreezePlayerLook();
    TriggerVolume::SetEnabled(boxColliderDT, true);
    TriggerVolume::DisableOwnVolume(*this);
    if (MLSnailController* snail = mLSnail.get()) snail->MoveSnail();
    co_await engine::WaitForSeconds(kLookSeconds);
    SetActive(camLookSnail, false);
    ReleasePlayerLook();
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxCheckSnail);
