/*
 * Builds one tween from the component's fields on enable and then steers it through the stored
 * handle: disabling pauses it, enabling resumes it while it is active, and destroying kills it
 * without completion.
 */
#include "engine/tween/TweenAnimation.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"

namespace engine {

std::string TweenAnimation::CheckFields() const {
    // The finite test is needed beside the range test, because NaN < 0 is false.
    if (!std::isfinite(duration) || duration < 0) return "duration must be a finite number of seconds, at least 0";
    if (!std::isfinite(delay) || delay < 0) return "delay must be a finite number of seconds, at least 0";
    if (loops == 0 || loops < -1) return "loops must be -1 (forever) or at least 1";
    if (!std::isfinite(endValue.x) || !std::isfinite(endValue.y) || !std::isfinite(endValue.z))
        return "endValue must be finite";
    return {};
}

void TweenAnimation::OnEnable() {
    // A completed tween is no longer active, so enabling the component again after that builds a
    // new one.
    if (tween_.tween.IsActive()) {
        tween_.tween.Play();
        return;
    }
    Transform* t = target.handle().IsNull() ? transform() : target.get();
    switch (property) {
    case Property::Move: tween_.tween = Tweens::DOMove(t, endValue, duration); break;
    case Property::LocalMove: tween_.tween = Tweens::DOLocalMove(t, endValue, duration); break;
    case Property::Rotate: tween_.tween = Tweens::DORotate(t, endValue, duration); break;
    case Property::LocalRotate: tween_.tween = Tweens::DOLocalRotate(t, endValue, duration); break;
    case Property::Scale: tween_.tween = Tweens::DOScale(t, endValue, duration); break;
    }
    // The relative flag is read only when the start values are captured, so it has to be set
    // before the tween starts.
    tween_.tween.SetEase(ease).SetDelay(delay).SetLoops(loops, loopType).SetRelative(relative);
}

void TweenAnimation::OnDisable() { tween_.tween.Pause(); }

void TweenAnimation::OnDestroy() { tween_.tween.Kill(); }

}  // namespace engine

SH_REGISTER_COMPONENT(engine::TweenAnimation);
