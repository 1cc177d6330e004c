#pragma once
// The win screen's multiplier bar: a pointer swings across seven segments (an animation that
// reports each segment it passes through Rewards) until the player stops it.
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class AnimRewards : public engine::Component {
    SH_COMPONENT(AnimRewards)
public:
    /// Number of segments of the bar (and of the win screen's highlights).
    static constexpr int kSegments = 7;

    /// The last segment value the pointer animation reported.
    float rewardLimit = 0;
    /// The multiplier under the pointer: 2, 3, 4 or 5.
    int rewardReceived = 0;
    /// Plays the pointer's swing and calls Rewards at each segment; it must sit on this object.
    engine::Ref<engine::Animator> animator;

    void Reflect(engine::Reflector& r) override {
        r("rewardLimit", rewardLimit)("rewardReceived", rewardReceived)("animator", animator);
    }
    /// Sets the pointer moving.
    void OnEnable() override;

    /// Records the segment value and, for the seven known values, the multiplier and the
    /// highlighted segment (other values change rewardLimit only).
    void Rewards(float rwLimit);
    /// Freezes the pointer where it is.
    void ChooseRewards();

    /// The highlighted segment for a reported value, or -1 for a value that names none.
    static int SegmentOf(float rwLimit);
};

}  // namespace game
