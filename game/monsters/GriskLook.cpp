/*
 * Plays one of two look animations or switches an object off, doing nothing when the needed
 * reference is empty; both methods are registered by name, so a rename must cover those strings
 * too.
 */
#include "game/monsters/GriskLook.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/PreConsts.h"

namespace game {

void GriskLook::ChangeAnim() {
    engine::Animator* a = animator.get();
    if (!a) return;
    a->Play(stageAnim == StageAnim::LOOKANDDIE ? PreConsts::ANIM_GRISKLOOKANDDIE : PreConsts::ANIM_GRISKLOOK);
}

void GriskLook::HideObj() {
    if (engine::GameObject* go = parentObj.get()) go->SetActive(false);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::GriskLook, .Method("ChangeAnim", &game::GriskLook::ChangeAnim)
                                           .Method("HideObj", &game::GriskLook::HideObj));
