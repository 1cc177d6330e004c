/*
 * Waits for the player to enter a trigger volume and then plays one of two scenes chosen by
 * animSilent. The attack hands over to a routine that freezes the look, switches the camera on and
 * loses the chapter; any other value starts the run at once.
 */
#include "game/monsters/SetSilentMap3.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameLinks.h"
#include "game/core/MapController.h"
#include "game/core/PreConsts.h"

namespace game {

void SetSilentMap3::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject()->tag != PreConsts::TAG_PLAYER) return;
    // Off before either branch, so walking out and in again does not start the scene twice.
    if (auto* box = gameObject()->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    if (animSilent == AnimSilent::AnimAttack) {
        StartRoutine(IEAttackSilent(), "IEAttackSilent");
        return;
    }
    ShowHudSpeech(PreConsts::SPEECH_wowisitstillalive);
    if (engine::AudioSource* source = audioCaptainQuorrin.get()) source->SetEnabled(true);
    PlayNamedSound(PreConsts::AUDIO_CAPTAINQUORRINSTART);
    if (engine::Animator* a = anim.get()) a->SetBool(PreConsts::ANIM_RUN, true);
}

engine::Routine SetSilentMap3::IEAttackSilent() {
    FreezePlayerLook();
    if (engine::GameObject* c = cam.get()) c->SetActive(true);
    co_await engine::WaitForSeconds(1);
    if (engine::Animator* a = anim.get()) a->SetBool(PreConsts::ANIM_ATTACK, true);
    co_await engine::WaitForSeconds(2.5f);
    // Reached about 3.5 seconds after the routine began: 1 before the attack bool is set and 2.5
    // after it.
    LoseChapter(MapController::ins.get());
}

}  // namespace game

SH_REGISTER_COMPONENT(game::SetSilentMap3);
