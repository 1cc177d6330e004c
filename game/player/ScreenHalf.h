#pragma once
// Puts a HUD control on the side of the screen the player chose: remembers the control's laid
// out anchors the first time and mirrors them left-right while the swap is asked for, so the
// stick and the look pad trade halves without the layout data knowing about it.
#include <glm/vec2.hpp>

#include "engine/ui/RectTransform.h"

namespace game {

class ScreenHalf {
public:
    /// Mirrors (or restores) the rectangle's horizontal anchors; only writes on a change.
    void Apply(engine::RectTransform& rect, bool mirrored) {
        if (!known_) {
            min_ = rect.anchorMin;
            max_ = rect.anchorMax;
            known_ = true;
        } else if (mirrored == mirrored_) {
            return;
        }
        mirrored_ = mirrored;
        rect.anchorMin = mirrored ? glm::vec2(1.0f - max_.x, min_.y) : min_;
        rect.anchorMax = mirrored ? glm::vec2(1.0f - min_.x, max_.y) : max_;
    }

private:
    glm::vec2 min_{0.0f}, max_{0.0f};
    bool known_ = false;
    bool mirrored_ = false;
};

}  // namespace game
