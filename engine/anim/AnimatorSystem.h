#pragma once
// The animators of one world, advanced once per frame in the tween phase ahead of the tweens.
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/World.h"

namespace engine {

class Animator;

class AnimatorSystem : public WorldService {
public:
    /// Below TweenSystem::kPhaseOrder: animators pose first, tweens have the last word.
    static constexpr int kPhaseOrder = -100;

    explicit AnimatorSystem(World& world);
    ~AnimatorSystem() override;
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    /// Adds an animator (its first enable does so); destroyed ones drop out by themselves.
    void Add(Animator* animator);
    /// Advances every active, enabled animator by dt seconds of game time.
    void Step(float dt);
    /// Animators known (live ones, enabled or not).
    size_t count() const;

private:
    World& world_;
    int hookId_ = 0;
    std::vector<Handle> animators_;
};

}  // namespace engine
