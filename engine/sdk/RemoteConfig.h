#pragma once
// The remote configuration service of a world: a flat JSON document of tuning values
// ({"Time_Show_Ads": 60}) fetched from a file:// or http(s):// URL, kept as "fetched" until
// activated, then read as the "active" values. Fetched and active values, the fetch time and
// the throttle's history are cached in the player's data directory and survive restarts.
//
// Network and disk work runs on one worker thread; every completion is delivered on the main
// thread, from an input-phase hook, on a frame after the call that asked for it (never
// inside that call). A completion whose owner component is gone by then is dropped.
//
// Fetch rules: a fetch while one is in flight joins it; a fetch younger than the cache expiry
// is served from the cache; otherwise the throttle (RemoteConfigThrottle.h) decides whether
// it may go to the network. See RemoteConfigOptions for the limits.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/World.h"
#include "engine/sdk/HttpClient.h"
#include "engine/sdk/MainThreadQueue.h"
#include "engine/sdk/RemoteConfigStore.h"
#include "engine/sdk/RemoteConfigThrottle.h"
#include "engine/sdk/ServiceSettings.h"

namespace engine {

class Component;
class RemoteConfigSource;
struct SourceRead;

/// How the last fetch ended (Pending: one is in flight, or none has ended yet this run).
enum class LastFetchStatus { Success, Failure, Pending };
/// Why the last fetch failed.
enum class FetchFailureReason { None, Throttled, Error };
/// How a fetch call ended, as its caller sees it.
enum class FetchTaskState { Completed, Faulted, Canceled };

/// What the service knows about its fetches.
struct RemoteConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
    /// The last successful fetch (the epoch when there was none).
    std::chrono::system_clock::time_point fetchTime{};
    /// When the throttle lets the next network fetch start (set by a throttled fetch).
    std::chrono::system_clock::time_point throttledEndTime{};
    /// Why the last fetch failed, fit for a log line.
    std::string lastError;
};

/// Where the document comes from and the limits of fetching it.
struct RemoteConfigOptions {
    std::string url;
    /// Bearer token for http(s) endpoints; never logged.
    std::string key;
    /// file:// URLs may point inside the content folder, or at the cache in the data folder
    /// ("{content}", "{data}" name them).
    std::filesystem::path contentDir;
    /// Also where the cache lives; empty: no cache (values last for this run only).
    std::filesystem::path dataDir;
    double timeoutSeconds = 10;
    double connectTimeoutSeconds = 3;
    size_t maxResponseBytes = 64 * 1024;
    /// Network fetches allowed in any rolling hour (0: no limit).
    int maxFetchesPerHour = 5;
    /// The wall clock (tests move it); system_clock::now when empty.
    std::function<std::chrono::system_clock::time_point()> clock;
    /// The HTTP implementation; libcurl when empty.
    std::shared_ptr<HttpClient> http;

    /// The options the settings describe.
    static RemoteConfigOptions FromSettings(const RemoteConfigSettings& settings,
                                            const std::filesystem::path& contentDir,
                                            const std::filesystem::path& dataDir);
};

/// A remote value as a 64-bit integer (a JSON integer, a float with no fraction, or a string
/// of decimal digits); nullopt for anything else.
std::optional<int64_t> RemoteWholeNumber(const nlohmann::json& value);

class RemoteConfig final : public WorldService {
public:
    using Clock = std::chrono::system_clock;

    /// Configured from the settings (ServiceSettings) read through the world's content library.
    explicit RemoteConfig(World& world);
    /// Aborts a transfer in flight, writes what is still to be written, drops completions.
    ~RemoteConfig() override;
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    /// The service of a world (created on first use).
    static RemoteConfig& Of(World& world) { return world.Service<RemoteConfig>(); }

    /// Replaces the source and limits and loads the cache of the new data directory; a fetch
    /// in flight is canceled. A refused URL is one error line, an empty one a plain line
    /// (remote values switched off); fetches then fail and the endpoint reads unreachable.
    void Configure(RemoteConfigOptions options);
    /// False when the configured URL was refused or is empty.
    bool usable() const { return source_ != nullptr; }
    /// The URL fit for a log line.
    std::string displayUrl() const;

    /// Tells whether the endpoint answers (a file is there; a connection opens), without
    /// spending a fetch.
    void ProbeReachability(const Component* owner, std::function<void(bool reachable)> done);
    /// Fetches the document unless the last successful fetch is younger than cacheExpiration.
    void FetchAsync(const Component* owner, std::chrono::seconds cacheExpiration,
                    std::function<void(FetchTaskState)> done);
    /// Ends the fetch in flight now; its callers get Canceled.
    void CancelFetch();
    /// The state of the fetches (read it in a fetch's completion for that fetch's outcome).
    const RemoteConfigInfo& info() const { return info_; }
    /// Makes the fetched values the active ones; done(true) when that changed anything.
    void ActivateAsync(const Component* owner, std::function<void(bool activated)> done);

    /// The active value as a 64-bit integer; 0 when the key has no integer value.
    int64_t GetLong(std::string_view key) const { return FindLong(key).value_or(0); }
    /// The active value when it is a whole number (RemoteWholeNumber); nullopt otherwise.
    std::optional<int64_t> FindLong(std::string_view key) const;

    /// Fetches that went to the network this run.
    int networkFetches() const { return networkFetches_; }

private:
    /// Who asked: a completion is dropped when its owner component is gone.
    struct Owner {
        Handle handle;
        bool present = false;
    };
    struct FetchWaiter {
        Owner owner;
        std::function<void(FetchTaskState)> fn;
    };
    struct FetchResult;

    Owner OwnerOf(const Component* c) const;
    void Post(std::function<void()> fn) { queue_.Post(std::move(fn)); }
    /// Runs fn on the main thread at the next drain, inside the containment boundary.
    void Deliver(Owner owner, const char* what, std::function<void()> fn);
    void Call(Owner owner, const char* what, const std::function<void()>& fn);
    void Enqueue(std::function<void()> job);
    /// Waits until the worker has run every job queued so far.
    void WaitForWorker();
    void RunJobsHere();
    void WorkerLoop();
    void StartFetch(std::chrono::seconds cacheExpiration);
    void FinishFetch(uint64_t serial, const FetchResult& r);
    void Fetched(uint64_t serial, const RemoteConfigSource& source, SourceRead read);
    /// Ends the fetch in flight with r: status, state, cache, then every caller (at once when
    /// `now`, else at the next drain).
    void Complete(const FetchResult& r, bool now);
    void Persist();
    Clock::time_point Now() const;

    World& world_;
    int hook_ = 0;
    MainThreadQueue queue_;
    RemoteConfigOptions options_;
    std::shared_ptr<const RemoteConfigSource> source_;
    std::string refusedWhy_;
    std::filesystem::path cacheFile_;

    // Main thread only.
    RemoteConfigState state_;
    RemoteConfigThrottle throttle_;
    RemoteConfigInfo info_;
    bool inFlight_ = false;
    uint64_t fetchSerial_ = 0;
    std::vector<FetchWaiter> fetchWaiters_;
    std::shared_ptr<std::atomic<bool>> fetchCancel_;
    int networkFetches_ = 0;
    bool reportedSaveFailure_ = false;

    // The worker.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    /// Raised when the configuration changes or the service ends: probes in flight stop.
    std::shared_ptr<std::atomic<bool>> probeCancel_ = std::make_shared<std::atomic<bool>>(false);
    bool stopping_ = false;
    std::thread worker_;
};

/// "2024-05-01T12:00:00Z".
std::string FormatUtcTime(std::chrono::system_clock::time_point t);
/// "Success", "Failure", "Pending" (and the same for the other enums).
const char* ToString(LastFetchStatus s);
const char* ToString(FetchFailureReason r);
const char* ToString(FetchTaskState s);

}  // namespace engine
