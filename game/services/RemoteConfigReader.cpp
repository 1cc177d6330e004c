/*
 * Fetches the remote configuration once after start and passes the ad interval in it to
 * ManagerAds. Start probes the network, OnReachability either sets the offline interval or
 * schedules the fetch, and FetchComplete activates the fetched values before ApplyTimeShowAds
 * reads them. A failed fetch or an unusable value leaves the interval as it was.
 */
#include "game/services/RemoteConfigReader.h"

#include <string>

#include "engine/base/Debug.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/services/ManagerAds.h"

namespace game {
using engine::Debug;

void RemoteConfigReader::Start() {
    // Taken before the probe starts, because OnReachability subtracts the time the probe used.
    startTime_ = world().time.time;
    engine::RemoteConfig::Of(world()).ProbeReachability(this, [this](bool reachable) { OnReachability(reachable); });
}

void RemoteConfigReader::OnReachability(bool reachable) {
    if (!reachable) {
        Debug::Log("Error. Check internet connection!");
        // This path ends here: no fetch is scheduled, so the offline interval stays unless Start
        // runs again or other code changes it.
        if (ManagerAds* ads = ManagerAds::ins.get()) ads->timeShowAds = kOfflineTimeShowAds;
        return;
    }
    // The 2 s count from start: the probe's own wait is part of them.
    StartRoutine(FetchLater(kFetchDelay - (world().time.time - startTime_)), "FetchLater");
}

// With a fetch delay of 2 s, a probe that took 0.5 s leaves 1.5 s to wait. A probe slower than the
// delay makes the value negative.
engine::Routine RemoteConfigReader::FetchLater(double delay) {
    co_await engine::WaitForSeconds(delay);
    FetchDataAsync();
}

void RemoteConfigReader::FetchDataAsync() {
    Debug::Log("Fetching data...");
    engine::RemoteConfig::Of(world()).FetchAsync(this, std::chrono::seconds(0),
                                                 [this](engine::FetchTaskState task) { FetchComplete(task); });
}

// The recorded status decides whether values are activated; the task state in the second switch
// only adds a log line.
void RemoteConfigReader::FetchComplete(engine::FetchTaskState task) {
    using engine::FetchFailureReason;
    using engine::LastFetchStatus;
    auto& config = engine::RemoteConfig::Of(world());
    const engine::RemoteConfigInfo& info = config.info();
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Success:
            // The activation's own result is ignored, so the interval is read whether it reports
            // true or false.
            config.ActivateAsync(this, [this](bool) {
                auto& c = engine::RemoteConfig::Of(world());
                Debug::Log("Remote data loaded and ready (last fetch time " + engine::FormatUtcTime(c.info().fetchTime) +
                           ").");
                // Read only now: right after starting the activation the old values are still
                // active (none at all on a fresh installation, which would read 0).
                ApplyTimeShowAds();
            });
            break;
        case LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
                Debug::Log("Fetch throttled until " + engine::FormatUtcTime(info.throttledEndTime));
            else
                Debug::Log("Fetch failed for unknown reason");
            break;
        case LastFetchStatus::Pending:
            Debug::Log("Latest Fetch call still pending.");
            break;
    }
    switch (task) {
        case engine::FetchTaskState::Canceled: Debug::Log("Fetch canceled."); break;
        case engine::FetchTaskState::Faulted: Debug::Log("Fetch encountered an error."); break;
        case engine::FetchTaskState::Completed: Debug::Log("Fetch completed successfully!"); break;
    }
}

void RemoteConfigReader::ApplyTimeShowAds() {
    const std::optional<int64_t> value = engine::RemoteConfig::Of(world()).FindLong(kTimeShowAdsKey);
    // The 0 stands in for an absent value in the log only; the tests below look at the optional
    // itself.
    Debug::Log(std::string(kTimeShowAdsKey) + ": " + std::to_string(value.value_or(0)));
    ManagerAds* ads = ManagerAds::ins.get();
    if (!ads) return;
    if (!value || *value <= 0) {
        Debug::Log(std::string(kTimeShowAdsKey) + " is absent, not a whole number or not positive; keeping " +
                   std::to_string(ads->timeShowAds) + " s");
        return;
    }
    // The limit itself is accepted; only a longer interval is refused.
    if (*value > kMaxTimeShowAds) {
        Debug::Log(std::string(kTimeShowAdsKey) + " is longer than " + std::to_string(kMaxTimeShowAds) + " s; keeping " +
                   std::to_string(ads->timeShowAds) + " s");
        return;
    }
    // A countdown already running keeps its length, because ManagerAds reads this field when an
    // interval begins.
    ads->timeShowAds = *value;
}

}  // namespace game

SH_REGISTER_COMPONENT(game::RemoteConfigReader);
