#pragma once
// Tweens: the calls game code starts tweens with, under the names engine programmers know.
//
//     Tweens::DOLocalMove(leaf, leaf->localPosition() - v, timeMove).OnComplete([this] { ... });
//     Tweens::DOShakeRotation(cam, 3, 20, 10, 90, true).SetEase(Ease::InOutSine);
//     Tweens::Rewind(icon);  Tweens::Kill(icon, true);
//
// Transform tweens target the transform's object; To() tweens any value through a getter and
// a setter on behalf of a target (normally the component that owns the value), which is how
// images, texts, renderers and materials add their one-line wrappers. See TweenSystem.h for
// the timing rules.
#include <functional>
#include <memory>
#include <type_traits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/TweenTarget.h"

namespace engine {

/// Anything that names a transform: a pointer, a reference, an object, or a Ref to either.
/// An absent one makes the tween call throw EngineError (contained by the calling hook).
struct TransformArg {
    Transform* transform = nullptr;
    TransformArg(Transform* t) : transform(t) {}
    TransformArg(Transform& t) : transform(&t) {}
    TransformArg(GameObject* go);
    TransformArg(const Ref<Transform>& r) : transform(r.get()) {}
    TransformArg(const Ref<GameObject>& r) : TransformArg(r.get()) {}
};

class Tweens {
public:
    /// The tween system of the current world.
    static TweenSystem& System();

    /// Moves the world position to `to`.
    static Tween DOMove(TransformArg t, const glm::vec3& to, float duration);
    /// Moves the local position to `to`.
    static Tween DOLocalMove(TransformArg t, const glm::vec3& to, float duration);
    /// Turns the world rotation to `to` the shortest way (an absolute target).
    static Tween DORotate(TransformArg t, const glm::quat& to, float duration);
    /// Turns the world rotation to these Euler angles (degrees) the shortest way.
    static Tween DORotate(TransformArg t, const glm::vec3& eulerDegrees, float duration);
    /// Turns the local rotation to `to` the shortest way (an absolute target).
    static Tween DOLocalRotate(TransformArg t, const glm::quat& to, float duration);
    /// Turns the local rotation to these Euler angles (degrees) the shortest way.
    static Tween DOLocalRotate(TransformArg t, const glm::vec3& eulerDegrees, float duration);
    /// Scales the local scale to `to`.
    static Tween DOScale(TransformArg t, const glm::vec3& to, float duration);
    /// Scales the local scale to (to, to, to).
    static Tween DOScale(TransformArg t, float to, float duration);
    /// Moves the world position to `to` in numJumps hops of height jumpPower above the straight
    /// way; the ease shapes the progress along the way, each hop is a parabola.
    static Tween DOJump(TransformArg t, const glm::vec3& to, float jumpPower, int numJumps, float duration);
    /// The same on the local position.
    static Tween DOLocalJump(TransformArg t, const glm::vec3& to, float jumpPower, int numJumps, float duration);
    /// Shakes the local position: about vibrato moves a second, each at most `strength` per axis
    /// away, turning by up to `randomness` degrees from the opposite of the last move, shrinking
    /// to nothing when fadeOut; it ends exactly where it started. Uses the seeded Random.
    static Tween DOShakePosition(TransformArg t, float duration, const glm::vec3& strength, int vibrato = 10,
                                 float randomness = 90, bool fadeOut = true);
    /// The same with one strength for every axis.
    static Tween DOShakePosition(TransformArg t, float duration, float strength = 1, int vibrato = 10,
                                 float randomness = 90, bool fadeOut = true);
    /// Shakes the local rotation the same way, strength in degrees per Euler axis.
    static Tween DOShakeRotation(TransformArg t, float duration, const glm::vec3& strength, int vibrato = 10,
                                 float randomness = 90, bool fadeOut = true);
    /// The same with one strength for every axis.
    static Tween DOShakeRotation(TransformArg t, float duration, float strength = 90, int vibrato = 10,
                                 float randomness = 90, bool fadeOut = true);
    /// Shakes the local scale the same way.
    static Tween DOShakeScale(TransformArg t, float duration, const glm::vec3& strength, int vibrato = 10,
                              float randomness = 90, bool fadeOut = true);
    /// The same with one strength for every axis.
    static Tween DOShakeScale(TransformArg t, float duration, float strength = 1, int vibrato = 10,
                              float randomness = 90, bool fadeOut = true);

    /// Tweens any float, glm::vec2/3/4 or Color from getter() to `to` through setter. The tween
    /// belongs to `target` (killed and rewound with it, ended silently when it is destroyed).
    template <class T>
    static Tween To(std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(const T&)>> setter, const T& to, float duration,
                    TweenTarget target = {}) {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                          std::is_same_v<T, glm::vec4> || std::is_same_v<T, Color>,
                      "Tweens::To animates float, glm::vec2/3/4 or Color");
        return SystemFor(target).Add(std::make_unique<ValueCore<T>>(std::move(getter), std::move(setter), to),
                                     duration, target);
    }

    /// Kills the target's tweens, completing them first when asked; returns how many.
    static int Kill(const TweenTarget& target, bool complete = false);
    /// Puts the target's tweens back at their start values, paused; returns how many.
    static int Rewind(const TweenTarget& target, bool includeDelay = true);
    /// Completes the target's tweens at once; returns how many.
    static int Complete(const TweenTarget& target);
    /// True while the target has a live tween.
    static bool IsTweening(const TweenTarget& target);

private:
    static TweenSystem& SystemFor(const TweenTarget& target);
};

}  // namespace engine
