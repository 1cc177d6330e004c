/*
 * Fires the cannon's rocket in two stages. The launch shows the bullet and its effect and starts a
 * tween; the landing, in the tween's callback, swaps the bullet for the target and brings in the
 * captain.
 */
#include "game/items/Rocket.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/core/Prefs.h"
#include "game/core/ProgressRules.h"

namespace game {

void Rocket::Reflect(engine::Reflector& r) {
    Items::Reflect(r);
    r("bullet", bullet)("vfxExplosion", vfxExplosion)("targetBullet", targetBullet)("captainQuorrin", captainQuorrin);
}

void Rocket::HitRocketMap3() {
    LogOnceEvent(Prefs::FB_FIRECRACKERS_MAP3);
    ShowHudSpeech(PreConsts::SPEECH_HerewegoHopeitwillleavesomethingforme);
    if (engine::Transform* b = bullet.get()) b->gameObject()->SetActive(true);
    // Taking the tag off keeps the used rocket from being selected as an item again.
    gameObject()->tag = PreConsts::TAG_UNTAGGED;
    if (engine::GameObject* vfx = vfxExplosion.get()) vfx->SetActive(true);
    PlayNamedSound(PreConsts::AUDIO_PLAYROCKET);
    // Without a bullet or a target the launch effects still play, but no flight starts and the
    // landing steps do not run.
    if (!bullet || !targetBullet) return;

    // The callback fires a second later, so it holds a Ref and gives up if the rocket has gone by
    // then.
    engine::Ref<Rocket> self(this);
    // The end point is a local position, so the bullet meets the target only if both are placed
    // relative to the same parent space.
    engine::Tweens::DOLocalJump(bullet, targetBullet->localPosition(), 0.25f, 1, kFlightSeconds)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([self] {
            Rocket* me = self.get();
            if (!me) return;
            if (engine::Transform* t = me->targetBullet.get()) t->gameObject()->SetActive(true);
            if (engine::Transform* b = me->bullet.get()) b->gameObject()->SetActive(false);
            if (engine::GameObject* captain = me->captainQuorrin.get()) captain->SetActive(true);
            if (engine::GameObject* shown = me->setAciveObj.get()) shown->SetActive(true);
            // Here the list names objects to hide on landing, whereas picking up a key uses the
            // same field for objects to show.
            for (const auto& ref : me->setActiveCondition)
                if (engine::GameObject* go = ref.get()) go->SetActive(false);
            PlayNamedSound(PreConsts::AUDIO_EXPLOSIONROCKET);
        });
}

}  // namespace game

SH_REGISTER_COMPONENT(game::Rocket, .Method("HitRocketMap3", &game::Rocket::HitRocketMap3));
