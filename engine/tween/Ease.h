#pragma once
// Easing curves: how a tween's progress (0 at the start, 1 at the end) maps to the share of
// the way its value has travelled.
#include "engine/scene/Enum.h"

namespace engine {

/// The easing curves tweens and scene data can name. None of them overshoots: every value lies
/// in [0, 1], 0 at the start and exactly 1 at the end.
SH_ENUM(Ease, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InQuart, OutQuart, InOutQuart,
        InExpo, OutExpo, InOutExpo)

/// The curve's value at progress t (clamped to [0, 1]).
float EaseValue(Ease ease, float t);

}  // namespace engine
