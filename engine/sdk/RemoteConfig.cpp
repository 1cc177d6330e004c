/*
 * Carries a JSON document from its source to active values. A fetch goes from StartFetch into a
 * job that reads the source, through Fetched, which parses the answer, and back by way of the
 * main-thread queue to FinishFetch and Complete, which update the state, queue a cache write and
 * answer the waiters. Activation later copies the fetched document over the active one, where
 * lookups read it. Jobs and main thread share jobs_, busy_ and stopping_ under mutex_; the fetch
 * state stays with the main thread, so a job captures copies of what it needs and reports by
 * posting.
 */
#include "engine/sdk/RemoteConfig.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

#include "engine/base/Debug.h"
#include "engine/data/ContentJson.h"
#include "engine/data/ContentLibrary.h"
#include "engine/scene/Component.h"
#include "engine/sdk/RemoteConfigSource.h"
#include "engine/sdk/ServiceFiles.h"

namespace engine {
namespace fs = std::filesystem;
using Ms = std::chrono::milliseconds;

namespace {
// Before the game's own hooks of the input phase, after the platform's.
constexpr int kHookOrder = 100;
// A 429 without a usable Retry-After holds fetches this long.
constexpr long kDefaultHoldSeconds = 3600;

// Cached times are whole milliseconds since the epoch; the cast drops any finer part.
int64_t ToMs(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<Ms>(t.time_since_epoch()).count();
}
std::chrono::system_clock::time_point FromMs(int64_t ms) { return std::chrono::system_clock::time_point(Ms(ms)); }
}  // namespace

/// What the worker hands back from one fetch.
struct RemoteConfig::FetchResult {
    // Starts as Failed, so a result that sets just an error text, as the unconfigured case does,
    // counts as a failure.
    SourceRead::Kind kind = SourceRead::Kind::Failed;
    nlohmann::json document;
    std::string error;
    long retryAfterSeconds = -1;
    // Goes with kind Ok while document stays empty, so Complete must not store the document.
    bool fromCache = false;
    bool throttled = false;  // refused before going to the network
};

// The clock stays unset here, which makes Now() read the system clock.
RemoteConfigOptions RemoteConfigOptions::FromSettings(const RemoteConfigSettings& s, const fs::path& contentDir,
                                                      const fs::path& dataDir) {
    RemoteConfigOptions o;
    o.url = s.url;
    o.key = s.key;
    o.contentDir = contentDir;
    o.dataDir = dataDir;
    o.timeoutSeconds = s.timeoutSeconds;
    o.connectTimeoutSeconds = s.connectTimeoutSeconds;
    o.maxResponseBytes = static_cast<size_t>(s.maxResponseBytes);
    o.maxFetchesPerHour = static_cast<int>(s.maxFetchesPerHour);
    return o;
}

RemoteConfig::RemoteConfig(World& world) : world_(world) {
    const ContentSource& content = world_.Service<ContentLibrary>().source();
    fs::path contentDir;
    // Just a directory source has a root on disk; with another kind of source contentDir stays
    // empty.
    if (const auto* dir = dynamic_cast<const DirectorySource*>(&content)) contentDir = dir->root();
    const ServiceSettings settings = ServiceSettings::LoadFor(world_);
    RemoteConfigOptions options = RemoteConfigOptions::FromSettings(settings.remoteConfig, contentDir, ServiceSettings::DataDir());
    // Content held in memory (tests) has no folder for a {content} file: nothing to fetch.
    if (contentDir.empty() && options.url.starts_with("file://{content}")) options.url.clear();
    // Runs before the worker thread exists. Its WaitForWorker still returns, because no job is
    // queued and busy_ is false.
    Configure(std::move(options));
    // Last, so that nothing above can leave a thread or a hook behind.
#ifndef __EMSCRIPTEN__
    worker_ = std::thread([this] { WorkerLoop(); });
#endif
    hook_ = world_.AddPhaseHook(
        FramePhase::Input,
        [this](float) {
            // Comes before the drain so that, in the browser, a job that answers at once has its
            // completion delivered in this same frame.
            RunJobsHere();
            queue_.Drain([this](const std::function<void()>& fn) { world_.Guard(nullptr, "remote config", fn); });
        },
        kHookOrder);
}

// The order matters: the hook goes first so no frame can call in, the abort flags rise before the
// join so it need not sit out a transfer, and the join comes before the members the worker uses
// are destroyed.
RemoteConfig::~RemoteConfig() {
    world_.RemovePhaseHook(hook_);
    *probeCancel_ = true;
    // Null unless a network fetch is in flight, since Complete resets it.
    if (fetchCancel_) *fetchCancel_ = true;
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, or the worker could test its wait condition, miss the change and
        // the wake-up, and sleep through the join.
        stopping_ = true;
    }
    wake_.notify_all();
    RunJobsHere();  // pending writes must land
    if (worker_.joinable()) worker_.join();
    // Has to follow the join, because the last jobs still post their completions.
    queue_.Clear();
}

// Cancelling comes first, while options_, state_ and cacheFile_ are still the old ones, because
// Complete queues a write of that state to that file. fetchSerial_ is not reset, so an old answer
// still waiting in the queue cannot match a later fetch.
void RemoteConfig::Configure(RemoteConfigOptions options) {
    if (inFlight_) CancelFetch();
    *probeCancel_ = true;
    // Writes of the old configuration land before its cache could be read again.
    WaitForWorker();
    // A new flag rather than a lowered old one: probes of the former configuration hold the old
    // flag and must keep seeing it raised.
    probeCancel_ = std::make_shared<std::atomic<bool>>(false);
    options_ = std::move(options);
    SourceLimits limits;
    limits.timeoutSeconds = options_.timeoutSeconds;
    limits.connectTimeoutSeconds = options_.connectTimeoutSeconds;
    limits.maxBytes = options_.maxResponseBytes;
    limits.key = options_.key;
    refusedWhy_.clear();
    if (options_.url.empty()) {
        source_.reset();
        refusedWhy_ = "no URL is set";
        Debug::Log("remote config: no URL is set; remote values are not fetched");
    } else {
        source_ = RemoteConfigSource::Create(options_.url, options_.contentDir, options_.dataDir, limits, options_.http,
                                             refusedWhy_);
        if (!source_) Debug::LogError("remote config: " + refusedWhy_);
    }

    // Begins with no history; earlier fetch starts come back just through the cache restored
    // below.
    throttle_ = RemoteConfigThrottle(options_.maxFetchesPerHour);
    info_ = {};
    state_ = {};
    cacheFile_.clear();
    if (!options_.dataDir.empty()) {
        cacheFile_ = options_.dataDir / kRemoteConfigCacheFile;
        std::string error;
        state_ = RemoteConfigStore::Load(cacheFile_, error);
        if (!error.empty()) Debug::LogError(error);
        // Keeps a restart from granting a fresh allowance: with a limit of 5 and four starts in
        // the past hour on record, one fetch is left.
        throttle_.Restore(state_.fetchStartsMs, state_.holdUntilMs);
        info_.fetchTime = FromMs(state_.fetchTimeMs);
    }
}

// A refused URL has no source to ask, so the raw text is redacted before it can reach a log.
std::string RemoteConfig::displayUrl() const { return source_ ? source_->displayUrl() : RedactUrl(options_.url); }

RemoteConfig::Clock::time_point RemoteConfig::Now() const { return options_.clock ? options_.clock() : Clock::now(); }

// Keeps a handle instead of the pointer, as the component may be destroyed before the completion
// runs. A null component gives present = false, and such a completion is not tied to any lifetime.
RemoteConfig::Owner RemoteConfig::OwnerOf(const Component* c) const {
    return c ? Owner{c->handle(), true} : Owner{};
}

void RemoteConfig::Call(Owner owner, const char* what, const std::function<void()>& fn) {
    // c is null both for a call without an owner and for an owner that no longer resolves;
    // owner.present tells them apart below.
    const Component* c = owner.present ? world_.ResolveComponent(owner.handle) : nullptr;
    // The component that asked is gone, or going at the end of this frame.
    if (owner.present && (!c || c->isDestroyPending() || c->gameObject()->isDestroyPending())) return;
    world_.Guard(c, what, fn);
}

// The owner is looked up when the queue is drained, not here, so this may be called from the
// worker and still notices a component destroyed in between.
void RemoteConfig::Deliver(Owner owner, const char* what, std::function<void()> fn) {
    Post([this, owner, what, fn = std::move(fn)] { Call(owner, what, fn); });
}

// ------------------------------------------------------------------ worker

void RemoteConfig::Enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void RemoteConfig::RunJobsHere() {
#ifdef __EMSCRIPTEN__
    // No threads in the browser: the worker's jobs run at the start of the next frame.
    for (;;) {
        // The job is taken out under the lock but run after its release; mutex_ is not recursive,
        // so a job that queues another would otherwise deadlock.
        std::function<void()> job;
        {
            std::lock_guard lock(mutex_);
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            job();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("remote config: worker job failed: ") + e.what());
        }
    }
#endif
}

// An empty queue is not enough: busy_ covers the job already taken out but still running. Must not
// be called from a job, which would wait for itself. Completions those jobs posted remain queued
// for the next drain.
void RemoteConfig::WaitForWorker() {
    RunJobsHere();
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void RemoteConfig::WorkerLoop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            // Clearing busy_ and testing the queue happen under one lock, so a thread in
            // WaitForWorker is woken when the last job is done and not between two jobs.
            busy_ = false;
            if (jobs_.empty()) idle_.notify_all();
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Pending work still runs at shutdown: writes must land; transfers see the abort flag.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Set in the same locked section as the pop, or WaitForWorker could see an empty queue
            // and an idle worker while a job is about to run.
            busy_ = true;
        }
        // An exception leaving a thread's function would terminate the program, so it ends here
        // and is logged from the main thread.
        try {
            job();
        } catch (const std::exception& e) {
            // Copied, because the exception is gone by the time the posted callback logs it.
            const std::string what = e.what();
            Post([what] { Debug::LogError("remote config: worker job failed: " + what); });
        } catch (...) {
            Post([] { Debug::LogError("remote config: worker job failed"); });
        }
    }
}

// ------------------------------------------------------------------ reachability

void RemoteConfig::ProbeReachability(const Component* owner, std::function<void(bool)> done) {
    const Owner who = OwnerOf(owner);
    if (!source_) {
        Deliver(who, "remote config reachability", [done] { done(false); });
        return;
    }
    // The job holds its own share of the source, so replacing source_ cannot destroy it under a
    // running probe.
    Enqueue([this, who, done, source = source_, cancel = probeCancel_] {
        if (*cancel) {
            Deliver(who, "remote config reachability", [done] { done(false); });
            return;
        }
        // Raised only when this object goes away: then the answer has nowhere to go.
        source->ReachableAsync(cancel, [this, who, done, cancel](bool reachable) {
            if (!*cancel) Deliver(who, "remote config reachability", [done, reachable] { done(reachable); });
        });
    });
}

// ------------------------------------------------------------------ fetch

void RemoteConfig::FetchAsync(const Component* owner, std::chrono::seconds cacheExpiration,
                              std::function<void(FetchTaskState)> done) {
    // Queued before the in-flight test, so callers who join and the one who starts the fetch are
    // answered together by Complete. A joining caller's cacheExpiration is not looked at.
    fetchWaiters_.push_back({OwnerOf(owner), std::move(done)});
    if (inFlight_) return;  // joins the fetch in flight
    StartFetch(cacheExpiration);
}

// Picks one of four ends, in order: no source, fresh cache, throttled, network. The first three
// post their result too, so inFlight_ stays true until a drain and calls made meanwhile join. The
// cache is tested before the throttle, so a cache hit uses up no allowance.
void RemoteConfig::StartFetch(std::chrono::seconds cacheExpiration) {
    inFlight_ = true;
    info_.lastFetchStatus = LastFetchStatus::Pending;
    const uint64_t serial = ++fetchSerial_;
    const auto now = Now();
    auto finishSoon = [this, serial](FetchResult r) { Post([this, serial, r = std::move(r)] { FinishFetch(serial, r); }); };

    if (!source_) {
        FetchResult r;
        r.error = "not configured: " + refusedWhy_;
        finishSoon(std::move(r));
        return;
    }
    // With a fetch at 12:00:00 and an expiry of 3600 seconds, 12:59:59 is served from the cache
    // and 13:00:00 is not; an expiry of 0 skips the cache. The now >= test handles a clock set
    // back: a fetch time in the future has a negative age, which would otherwise pass as fresh.
    if (state_.fetchTimeMs > 0 && cacheExpiration.count() > 0 && now >= FromMs(state_.fetchTimeMs) &&
        now - FromMs(state_.fetchTimeMs) < cacheExpiration) {
        FetchResult r;
        r.kind = SourceRead::Kind::Ok;
        r.fromCache = true;
        finishSoon(std::move(r));
        return;
    }
    if (throttle_.NextAllowed(now) > now) {
        FetchResult r;
        r.kind = SourceRead::Kind::Throttled;
        r.throttled = true;
        finishSoon(std::move(r));
        return;
    }
    // Recorded at the start, so fetches that later fail or are cancelled count against the limit
    // as well.
    throttle_.Record(now);
    ++networkFetches_;
    // A flag of its own for this fetch, so a late raise aimed at an earlier one cannot stop it.
    fetchCancel_ = std::make_shared<std::atomic<bool>>(false);
    Enqueue([this, serial, source = source_, cancel = fetchCancel_] {
        // The callback captures source as well, since an asynchronous read can finish after the
        // job itself has been destroyed.
        source->ReadAsync(cancel, [this, serial, source, cancel](SourceRead read) {
            // Raised when the fetch was cancelled (its answer would be dropped) or, in the
            // browser, when this object is gone.
            if (!*cancel) Fetched(serial, *source, std::move(read));
        });
    });
}

// May run on the worker, so it works on its arguments alone and hands the result over by Post.
void RemoteConfig::Fetched(uint64_t serial, const RemoteConfigSource& source, SourceRead read) {
    FetchResult r;
    r.kind = read.kind;
    r.error = std::move(read.error);
    r.retryAfterSeconds = read.retryAfterSeconds;
    if (r.kind == SourceRead::Kind::Ok) {
        ContentErrors errors;
        auto doc = ParseContentJson(read.body, source.displayUrl(), errors);
        // Valid JSON such as [1] is refused too, because values are looked up by key. The message
        // for a failed parse takes the first error line, so the parser has to report at least one
        // whenever it returns no document.
        if (!doc || !doc->is_object()) {
            r.kind = SourceRead::Kind::Failed;
            r.error = doc ? source.displayUrl() + ": the document is not a JSON object" : errors.lines().front();
        } else {
            r.document = *doc;
        }
    }
    Post([this, serial, r = std::move(r)] { FinishFetch(serial, r); });
}

void RemoteConfig::CancelFetch() {
    if (!inFlight_) return;
    if (fetchCancel_) *fetchCancel_ = true;
    FetchResult r;
    r.kind = SourceRead::Kind::Canceled;
    r.error = "canceled";
    // The worker's answer for this fetch, when it comes, finds nothing in flight and is dropped.
    Complete(r, false);
}

void RemoteConfig::FinishFetch(uint64_t serial, const FetchResult& r) {
    // Both tests are needed. After a cancel nothing is in flight; but if fetch 3 is cancelled and
    // fetch 4 started, a late answer to 3 finds a fetch in flight and just the serial gives it
    // away.
    if (!inFlight_ || serial != fetchSerial_) return;
    Complete(r, true);
}

void RemoteConfig::Complete(const FetchResult& r, bool now) {
    // Cleared before the waiters run, so a callback that calls FetchAsync starts a new fetch
    // instead of joining the finished one.
    inFlight_ = false;
    fetchCancel_.reset();
    const auto at = Now();
    FetchTaskState task = FetchTaskState::Faulted;
    info_.lastError.clear();
    switch (r.kind) {
        case SourceRead::Kind::Ok:
            info_.lastFetchStatus = LastFetchStatus::Success;
            info_.lastFetchFailureReason = FetchFailureReason::None;
            // A cache hit brings no document; storing it would wipe the fetched values and make
            // their age start over.
            if (!r.fromCache) {
                state_.fetched = r.document;
                state_.fetchTimeMs = ToMs(at);
                // Goes through the stored milliseconds, so the time shown now equals the one read
                // back after a restart.
                info_.fetchTime = FromMs(state_.fetchTimeMs);
            }
            task = FetchTaskState::Completed;
            break;
        case SourceRead::Kind::Throttled: {
            // Clamped to between one second and a day: Retry-After 0 holds for 1 second, 100000
            // for 86400, and a missing one (-1) for 3600. A refusal by the local throttle sets no
            // new hold.
            if (!r.throttled) {
                // The server's own limit: honour its wait (bounded), or an hour without one.
                long wait = r.retryAfterSeconds >= 0 ? r.retryAfterSeconds : kDefaultHoldSeconds;
                wait = std::clamp(wait, 1L, 24L * 3600L);
                throttle_.HoldUntil(at + std::chrono::seconds(wait));
            }
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Throttled;
            info_.throttledEndTime = throttle_.NextAllowed(at);
            info_.lastError = r.throttled ? "throttled: too many fetches in the last hour" : r.error;
            break;
        }
        case SourceRead::Kind::Canceled:
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Error;
            info_.lastError = r.error;
            task = FetchTaskState::Canceled;
            break;
        case SourceRead::Kind::Failed:
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Error;
            info_.lastError = r.error;
            break;
    }
    if (!info_.lastError.empty()) Debug::Log("remote config: fetch from " + displayUrl() + " failed: " + info_.lastError);
    // Failures are saved as well, because the recorded start and any server hold must outlast a
    // restart. A cache hit changed nothing worth saving.
    if (!r.fromCache) Persist();

    // Swapped out first: a callback may call FetchAsync, which appends to fetchWaiters_ and would
    // upset a loop over it.
    std::vector<FetchWaiter> waiters;
    waiters.swap(fetchWaiters_);
    for (auto& w : waiters) {
        auto call = [fn = std::move(w.fn), task] {
            if (fn) fn(task);
        };
        // FinishFetch already runs inside a drain and can call straight away; CancelFetch may be
        // called from anywhere, so its waiters are left to the next drain.
        if (now)
            Call(w.owner, "remote config fetch", call);
        else
            Deliver(w.owner, "remote config fetch", std::move(call));
    }
}

// ------------------------------------------------------------------ activation and values

void RemoteConfig::ActivateAsync(const Component* owner, std::function<void(bool)> done) {
    const Owner who = OwnerOf(owner);
    // The comparison waits for the drain, so it takes in a fetch whose result was queued earlier.
    // Values are activated and saved even if the owner is gone by then; just its callback is
    // dropped.
    Post([this, who, done = std::move(done)] {
        const bool changed = state_.active != state_.fetched;
        if (changed) {
            state_.active = state_.fetched;
            Persist();
        }
        Call(who, "remote config activation", [&] {
            if (done) done(changed);
        });
    });
}

std::optional<int64_t> RemoteConfig::FindLong(std::string_view key) const {
    // On a JSON value that is not an object, find returns end() as well, so the key simply counts
    // as absent.
    const auto it = state_.active.find(key);
    if (it == state_.active.end()) return std::nullopt;
    return RemoteWholeNumber(*it);
}

std::optional<int64_t> RemoteWholeNumber(const nlohmann::json& v) {
    // Tested first because is_number_integer also holds for unsigned values, and
    // 9223372036854775808 would turn negative when read as int64_t.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        // 60.0 gives 60 and 60.5 gives nothing. The range is checked before the cast, which is
        // undefined for a double outside int64_t; -2^63 itself is exact and allowed.
        const double d = v.get<double>();
        // 2^63 is the first double past int64's range.
        if (!std::isfinite(d) || d != std::floor(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
            return std::nullopt;
        return static_cast<int64_t>(d);
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        int64_t n = 0;
        const char* begin = s.data();
        // from_chars takes a minus sign but no plus, so a leading one is skipped: "+60" gives 60.
        // "60s" fails because parsing stops before the end, and an empty string, a lone "+" or a
        // number too large fails as well.
        if (!s.empty() && s[0] == '+') ++begin;
        auto [end, ec] = std::from_chars(begin, s.data() + s.size(), n);
        if (ec != std::errc() || end != s.data() + s.size() || begin == s.data() + s.size()) return std::nullopt;
        return n;
    }
    return std::nullopt;
}

// ------------------------------------------------------------------ cache

void RemoteConfig::Persist() {
    if (cacheFile_.empty()) return;
    // throttle_ owns this history; state_ receives a copy just before being written.
    state_.fetchStartsMs = throttle_.startsMs();
    state_.holdUntilMs = throttle_.holdUntilMs();
    // The text is built here on the main thread, so the job never reads state_. Jobs run in queue
    // order, so the newest state is the last one written.
    Enqueue([this, file = cacheFile_, text = RemoteConfigStore::Serialize(state_)] {
        std::string error;
        const bool ok = WriteFileAtomically(file, text, error);
        // Posted back because reportedSaveFailure_ belongs to the main thread. A successful write
        // lowers it, so the next failure is logged again.
        Post([this, ok, error] {
            // One line per run of failures, not one per write.
            if (!ok && !reportedSaveFailure_) Debug::LogError("remote config: the cache was not saved: " + error);
            reportedSaveFailure_ = !ok;
        });
    });
}

// ------------------------------------------------------------------ text

std::string FormatUtcTime(std::chrono::system_clock::time_point t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    // Fills the caller's own tm, unlike gmtime with its shared buffer, so calls from several
    // threads do not collide.
    gmtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// The switch has no default, so a compiler can warn when a new enumerator lacks a case; "?" is
// left for a value outside the enum.
const char* ToString(LastFetchStatus s) {
    switch (s) {
        case LastFetchStatus::Success: return "Success";
        case LastFetchStatus::Failure: return "Failure";
        case LastFetchStatus::Pending: return "Pending";
    }
    return "?";
}

const char* ToString(FetchFailureReason r) {
    switch (r) {
        case FetchFailureReason::None: return "None";
        case FetchFailureReason::Throttled: return "Throttled";
        case FetchFailureReason::Error: return "Error";
    }
    return "?";
}

const char* ToString(FetchTaskState s) {
    switch (s) {
        case FetchTaskState::Completed: return "Completed";
        case FetchTaskState::Faulted: return "Faulted";
        case FetchTaskState::Canceled: return "Canceled";
    }
    return "?";
}

}  // namespace engine
