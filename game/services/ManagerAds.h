#pragma once
// The ad manager: banner, interstitials on the in-game countdown, rewarded videos, revenue.
// (Until the ads step fills it in, rewarded videos are unavailable and report false at once.)
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class ManagerAds : public engine::Component {
    SH_COMPONENT(ManagerAds)
public:
    static inline engine::Ref<ManagerAds> ins;
    /// Seconds between in-game interstitials (from the remote configuration).
    int64_t timeShowAds = 60;
    /// The interval last requested by CheckShowAds.
    float requestedInterval = -1;

    void Reflect(engine::Reflector& r) override { r("timeShowAds", timeShowAds); }
    void Awake() override { ins = this; }
    /// Restarts the interstitial countdown.
    void CheckShowAds(float timeInter) { requestedInterval = timeInter; }
    /// Shows an interstitial if allowed and ready; callback may be empty.
    void ShowInterstitial(std::function<void()> callback = {}) {
        if (callback) callback();
    }
    /// Shows a rewarded video; callback(true) only when it was watched to its reward.
    void ShowRewarded(std::function<void(bool)> callback) {
        if (callback) callback(false);
    }
};

}  // namespace game
