#pragma once
// The ad manager. (Its countdown, interstitials and rewarded videos come with the ads step;
// the game core asks it to restart the interstitial countdown.)
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class ManagerAds : public engine::Component {
    SH_COMPONENT(ManagerAds)
public:
    static inline engine::Ref<ManagerAds> ins;
    /// The interval last requested by CheckShowAds, for tests and the countdown.
    float requestedInterval = -1;

    void Awake() override { ins = this; }
    /// Restarts the interstitial countdown with this interval in seconds.
    void CheckShowAds(float interval) { requestedInterval = interval; }
};

}  // namespace game
