/*
 * Works out the earliest start of the next network fetch from a list of recent starts and a server
 * hold. It blocks nothing itself: the caller asks NextAllowed first and calls Record for a fetch
 * that really starts.
 */
#include "engine/sdk/RemoteConfigThrottle.h"

#include <algorithm>

namespace engine {
namespace {
constexpr auto kWindow = std::chrono::hours(1);
using Ms = std::chrono::milliseconds;
}  // namespace

void RemoteConfigThrottle::Forget(Clock::time_point now) const {
    // A clock set back leaves entries "in the future": they age out within the window too.
    std::erase_if(starts_, [&](Clock::time_point t) { return t + kWindow <= now || t > now + kWindow; });
}

RemoteConfigThrottle::Clock::time_point RemoteConfigThrottle::NextAllowed(Clock::time_point now) const {
    Forget(now);
    Clock::time_point next = now;
    // A hold more than 24 hours ahead is ignored until it comes within that range, so a damaged
    // stamp or a clock set back cannot block fetches for longer.
    if (holdUntil_ > next && holdUntil_ <= now + std::chrono::hours(24)) next = holdUntil_;
    if (maxPerHour_ > 0 && static_cast<int>(starts_.size()) >= maxPerHour_) {
        // Clock changes can leave the starts out of order. With a limit of 5 and six starts at
        // 10:00, 10:05 and so on to 10:25, index 6 - 5 = 1 picks 10:05, so a slot frees at 11:05,
        // when four remain.
        std::vector<Clock::time_point> sorted = starts_;
        std::sort(sorted.begin(), sorted.end());
        // The window frees a slot when the oldest of the last maxPerHour fetches ages out.
        const Clock::time_point freed = sorted[sorted.size() - static_cast<size_t>(maxPerHour_)] + kWindow;
        next = std::max(next, freed);
    }
    return next;
}

void RemoteConfigThrottle::Record(Clock::time_point start) {
    Forget(start);
    starts_.push_back(start);
}

// Keeps the later end, so a shorter wait cannot cut an earlier one short.
void RemoteConfigThrottle::HoldUntil(Clock::time_point end) { holdUntil_ = std::max(holdUntil_, end); }

std::vector<int64_t> RemoteConfigThrottle::startsMs() const {
    std::vector<int64_t> out;
    for (auto t : starts_) out.push_back(std::chrono::duration_cast<Ms>(t.time_since_epoch()).count());
    return out;
}

int64_t RemoteConfigThrottle::holdUntilMs() const {
    return std::chrono::duration_cast<Ms>(holdUntil_.time_since_epoch()).count();
}

void RemoteConfigThrottle::Restore(const std::vector<int64_t>& startsMs, int64_t holdUntilMs) {
    starts_.clear();
    for (int64_t ms : startsMs) starts_.push_back(Clock::time_point(Ms(ms)));
    holdUntil_ = Clock::time_point(Ms(holdUntilMs));
}

}  // namespace engine
