/*
 * Holds handles to a world's animators and advances those that are live, active and enabled on
 * each run of the tween-phase hook. Since handles are resolved anew every step, a destroyed
 * animator simply stops resolving and is dropped after the loop.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"

namespace engine {

AnimatorSystem::AnimatorSystem(World& world) : world_(world) {
    hookId_ = world_.AddPhaseHook(FramePhase::Tweens, [this](float dt) { Step(dt); }, kPhaseOrder);
}

AnimatorSystem::~AnimatorSystem() { world_.RemovePhaseHook(hookId_); }

void AnimatorSystem::Add(Animator* animator) {
    if (animator) animators_.push_back(animator->handle());
}

void AnimatorSystem::Step(float dt) {
    bool stale = false;
    // By index over the count at the start: animators enabled by an event wait for the next frame.
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        auto* a = dynamic_cast<Animator*>(world_.ResolveComponent(animators_[i]));
        if (!a) {
            stale = true;
            continue;
        }
        if (!a->isActiveAndEnabled() || a->gameObject()->isDestroyPending()) continue;
        world_.Guard(a, "Animator", [&] { a->Advance(dt); });
    }
    // Removal waits until the loop is done: erasing inside it would shift the entries that the
    // index and the starting count refer to, so an animator could be skipped.
    if (stale)
        std::erase_if(animators_, [&](Handle h) { return world_.ResolveComponent(h) == nullptr; });
}

size_t AnimatorSystem::count() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(),
                                             [&](Handle h) { return world_.ResolveComponent(h) != nullptr; }));
}

}  // namespace engine
