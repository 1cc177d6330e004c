#pragma once
// A Grisk peeking out in a scare: plays its look when told.
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "game/monsters/StageAnim.h"

namespace game {

/// A peeking Grisk and its look animation.
class GriskLook : public engine::Component {
    SH_COMPONENT(GriskLook)
public:
    /// Its animation controller.
    engine::Ref<engine::Animator> animator;
    /// Which look it plays.
    StageAnim stageAnim = StageAnim::LOOK;
    /// The object HideObj hides.
    engine::Ref<engine::GameObject> parentObj;

    void Reflect(engine::Reflector& r) override { r("animator", animator)("stageAnim", stageAnim)("parentObj", parentObj); }
    /// Plays "GriskLook" or "GriskLookAndDie" on animator; nothing without one.
    void ChangeAnim();
    /// Deactivates parentObj.
    void HideObj();
};

}  // namespace game
