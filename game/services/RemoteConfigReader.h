#pragma once
// Brings the interstitial interval in from the remote configuration: checks that the
// endpoint answers, fetches 2 s after start, activates, and sets ManagerAds::timeShowAds
// from "Time_Show_Ads" once activation has completed. A missing, non-numeric, non-positive or
// over-long value keeps the interval the ad manager already has.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/sdk/RemoteConfig.h"

namespace game {

class RemoteConfigReader : public engine::Component {
    SH_COMPONENT(RemoteConfigReader)
public:
    /// The remote configuration key of the interstitial interval, in seconds.
    static constexpr const char* kTimeShowAdsKey = "Time_Show_Ads";
    /// Seconds after start before the fetch.
    static constexpr double kFetchDelay = 2.0;
    /// The interval used when the endpoint does not answer.
    static constexpr int64_t kOfflineTimeShowAds = 60;
    /// The longest interval taken: a day. The countdown steps a float by whole seconds, which
    /// stalls for values past 2^24; anything longer is a mistake in the document.
    static constexpr int64_t kMaxTimeShowAds = 86400;

    /// Asks whether the endpoint answers; then either sets the offline interval or fetches.
    void Start() override;

private:
    void OnReachability(bool reachable);
    engine::Routine FetchLater(double delay);
    void FetchDataAsync();
    void FetchComplete(engine::FetchTaskState task);
    void ApplyTimeShowAds();

    double startTime_ = 0;
};

}  // namespace game
