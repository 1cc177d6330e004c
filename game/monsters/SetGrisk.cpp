/*
 * Runs a timed kill scene once a watched camera object is active in the hierarchy. Update polls
 * that object and starts IELoseGame, whose checkLose flag then keeps Update idle until OnEnable
 * clears it. The routine puts the sounds, a one-second drop and the loss on one timeline and hides
 * the scene objects at the end.
 */
#include "game/monsters/SetGrisk.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameLinks.h"
#include "game/core/MapController.h"
#include "game/core/PreConsts.h"

namespace game {

void SetGrisk::OnEnable() {
    checkLose = false;
    if (griskMap2) transform()->SetLocalPosition(glm::vec3(0));
}

void SetGrisk::Update() {
    if (!griskMap2 || checkLose) return;
    engine::GameObject* cam = camCheckLose.get();
    if (cam && cam->activeInHierarchy()) StartRoutine(IELoseGame(), "IELoseGame");
}

void SetGrisk::HideObj() {
    if (engine::GameObject* go = griskParent.get()) go->SetActive(false);
}

void SetGrisk::AudioGriskKill() {
    PlayNamedSound(PreConsts::AUDIO_GRISKKILL);
}

engine::Routine SetGrisk::IELoseGame() {
    // Latched first: the frame that starts the kill must not start a second one.
    checkLose = true;
    PlayNamedSound(PreConsts::AUDIO_SCAREGRISK);
    if (engine::GameObject* model = griskParent.get())
        if (auto* source = model->GetComponent<engine::AudioSource>()) source->SetEnabled(false);
    // The delayed call and the tween callback may run after this component is gone, so they hold a
    // Ref and look it up again.
    engine::Ref<SetGrisk> self(this);
    InvokeCall("AudioGriskKill", [self] { if (SetGrisk* me = self.get()) me->AudioGriskKill(); }, 0.3f);
    // InQuart starts slowly: at half time only 0.5^4 = 1/16 of the way is covered, so from the
    // local origin y is near -1.3 of -20.5.
    engine::Tweens::DOLocalMove(transform(), glm::vec3(-1, -20.5f, 1.75f), 1.0f)
        .SetEase(engine::Ease::InQuart)
        .OnComplete([self] {
            SetGrisk* me = self.get();
            engine::GameObject* model = me ? me->griskParent.get() : nullptr;
            // The pose freezes where the drop ends.
            if (auto* animator = model ? model->GetComponent<engine::Animator>() : nullptr) animator->SetEnabled(false);
        });
    // Counted from the start of the drop, so the frozen pose is held for about 1.5 seconds before
    // the loss.
    co_await engine::WaitForSeconds(kLoseDelay);
    LoseChapter(MapController::ins.get());
    for (const auto& ref : hideObj)
        if (engine::GameObject* go = ref.get()) go->SetActive(false);
    HideObj();
}

}  // namespace game

SH_REGISTER_COMPONENT(game::SetGrisk, .Method("HideObj", &game::SetGrisk::HideObj)
                                          .Method("AudioGriskKill", &game::SetGrisk::AudioGriskKill));
