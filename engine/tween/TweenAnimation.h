#pragma once
// TweenAnimation: a tween configured in scene data (a lift that bobs, a lamp that sways),
// played by its component: started when the component is first enabled, paused while it is
// disabled or its object inactive, resumed when enabled again.
#include <string>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Enum.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenAnimation : public Component {
    SH_COMPONENT(TweenAnimation)
public:
    /// What the tween drives; the end value is a position, Euler angles (degrees) or a scale.
    SH_NESTED_ENUM(Property, Move, LocalMove, Rotate, LocalRotate, Scale)

    /// What is animated.
    Property property = Property::LocalMove;
    /// The transform to animate; its own when absent.
    Ref<Transform> target;
    /// Where it goes (see Property).
    glm::vec3 endValue{0.0f};
    /// Seconds of game time per loop, and before the first.
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    /// Plays this many times (-1: forever).
    int32_t loops = 1;
    /// How each further loop begins.
    LoopType loopType = LoopType::Restart;
    /// endValue is an offset from the value when the tween starts.
    bool relative = false;

    void Reflect(Reflector& r) override {
        r("property", property)("target", target)("endValue", endValue)("duration", duration)("delay", delay)(
            "ease", ease)("loops", loops)("loopType", loopType)("relative", relative);
    }
    std::string CheckFields() const override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The running tween (inert before the first enable and after it completed).
    Tween tween() const { return tween_.tween; }

private:
    // A copy made by Instantiate must start its own tween, not adopt the original's.
    struct OwnTween {
        Tween tween;
        OwnTween() = default;
        OwnTween(const OwnTween&) {}
        OwnTween& operator=(const OwnTween&) { return *this; }
    };
    OwnTween tween_;
};

}  // namespace engine
