/*
 * Entry either triggers the Grisk's look or reveals it, then arms the next volume and retires this
 * one.
 */
#include "game/monsters/BoxCheckGriskLookAndDie.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/monsters/GriskLook.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

void BoxCheckGriskLookAndDie::OnTriggerEnter(engine::Collider& other) {
    // The missing-link test comes first, so an unlinked volume stays armed and changes nothing.
    if (!TriggerVolume::IsPlayer(other) || !box) return;
    if (checkActiveGrisk) {
        // A missing Grisk or GriskLook skips only the animation; the chain still advances.
        if (engine::GameObject* go = grisk.get())
            if (GriskLook* look = go->GetComponent<GriskLook>()) look->ChangeAnim();
    } else {
        if (!checkAudioGrisk) {
            PlayNamedSound(PreConsts::AUDIO_SCAREGRISK);
            ShowHudSpeech(PreConsts::SPEECH_havesomethingdownthere);
            checkAudioGrisk = true;
        }
        SetActive(grisk, true);
    }
    SetActive(box, true);
    TriggerVolume::DeactivateSelf(*this);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxCheckGriskLookAndDie);
