#pragma once
// How often the remote configuration may go to the network, the way the big services limit
// it: at most `maxPerHour` network fetches in any rolling hour, counted when a fetch starts,
// plus any wait the server itself asks for (HTTP 429 with Retry-After). Fetches served from
// the cache and fetches that join one in flight cost nothing. Kept across restarts.
#include <chrono>
#include <cstdint>
#include <vector>

namespace engine {

class RemoteConfigThrottle {
public:
    using Clock = std::chrono::system_clock;

    /// A limit of 0 or less means no limit.
    explicit RemoteConfigThrottle(int maxPerHour = 5) : maxPerHour_(maxPerHour) {}

    /// When the next network fetch may start: `now` when it may start at once.
    Clock::time_point NextAllowed(Clock::time_point now) const;
    /// Counts a network fetch that starts now.
    void Record(Clock::time_point start);
    /// No network fetch before `end` (the server asked for it).
    void HoldUntil(Clock::time_point end);

    /// Persisted form: fetch starts in the last hour and the hold, in Unix milliseconds.
    std::vector<int64_t> startsMs() const;
    /// The hold, in Unix milliseconds (0: none).
    int64_t holdUntilMs() const;
    /// Restores the persisted form (entries older than an hour are dropped on the next use).
    void Restore(const std::vector<int64_t>& startsMs, int64_t holdUntilMs);

private:
    void Forget(Clock::time_point now) const;
    int maxPerHour_;
    mutable std::vector<Clock::time_point> starts_;
    Clock::time_point holdUntil_{};
};

}  // namespace engine
