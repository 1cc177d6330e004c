/*
 * Each volume sets the Grisk's visibility and glide together, then activates the next volume and
 * switches itself off, so the chase advances one link per entry.
 */
#include "game/monsters/BoxCheckGrisk2.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/core/ProgressRules.h"
#include "game/monsters/GriskMoveMap2.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

namespace {

void SwitchGlide(GriskMoveMap2* grisk, bool move) {
    if (!grisk) return;
    grisk->checkMove = move;
    // The sound source follows the glide flag; a Grisk without one still glides or stops.
    if (auto* source = grisk->gameObject()->GetComponent<engine::AudioSource>()) source->SetEnabled(move);
}

}  // namespace

void BoxCheckGrisk2::OnTriggerEnter(engine::Collider& other) {
    if (!TriggerVolume::IsPlayer(other)) return;
    // Hide mode is tested first, so it overrides checkMoveGrisk, and its early return skips the
    // hand-over below.
    if (checkHideGrisk) {
        SetActive(objInGrisk, false);
        LogOnceEvent(Prefs::FB_COMPLETED_MISSIONS2_MAP2);
        return;
    }
    if (checkMoveGrisk) {
        SetActive(objInGrisk, true);
        ShowHudSpeech(PreConsts::SPEECH_runinthedirectionofthebluearrow);
        SwitchGlide(griskMoveMap2.get(), true);
    } else {
        SetActive(objInGrisk, false);
        SwitchGlide(griskMoveMap2.get(), false);
    }
    SetActive(boxCheckGrisk, true);
    TriggerVolume::DeactivateSelf(*this);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxCheckGrisk2);
