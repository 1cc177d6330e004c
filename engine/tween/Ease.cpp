/*
 * Turns linear progress into eased progress without keeping any state: the input is clamped, both
 * ends return early, and the chosen formula runs in double only strictly between them.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

float EaseValue(Ease ease, float tIn) {
    const double t = std::clamp(static_cast<double>(tIn), 0.0, 1.0);
    // The ends are pinned so a finished tween lands exactly on its target.
    if (t <= 0.0) return 0.0f;
    if (t >= 1.0) return 1.0f;
    constexpr double pi = std::numbers::pi;
    double v = t;
    switch (ease) {
    case Ease::Linear: v = t; break;
    case Ease::InSine: v = 1.0 - std::cos(t * pi / 2.0); break;
    case Ease::OutSine: v = std::sin(t * pi / 2.0); break;
    case Ease::InOutSine: v = -(std::cos(pi * t) - 1.0) / 2.0; break;
    case Ease::InQuad: v = t * t; break;
    case Ease::OutQuad: v = 1.0 - (1.0 - t) * (1.0 - t); break;
    // The second half mirrors the first: t = 0.25 gives 0.125, and t = 0.75 gives 1 - 0.5 * 0.5 /
    // 2 = 0.875.
    case Ease::InOutQuad: v = t < 0.5 ? 2.0 * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 2.0) / 2.0; break;
    case Ease::InQuart: v = t * t * t * t; break;
    case Ease::OutQuart: v = 1.0 - std::pow(1.0 - t, 4.0); break;
    case Ease::InOutQuart: v = t < 0.5 ? 8.0 * std::pow(t, 4.0) : 1.0 - std::pow(-2.0 * t + 2.0, 4.0) / 2.0; break;
    // The formula alone does not start at 0: near t = 0 it is still about 0.001, so the early
    // return above supplies the exact start.
    case Ease::InExpo: v = std::pow(2.0, 10.0 * t - 10.0); break;
    case Ease::OutExpo: v = 1.0 - std::pow(2.0, -10.0 * t); break;
    case Ease::InOutExpo:
        v = t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0 : (2.0 - std::pow(2.0, -20.0 * t + 10.0)) / 2.0;
        break;
    }
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

}  // namespace engine
