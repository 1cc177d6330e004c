#pragma once
// A policy for tests: every answer comes at once (no latency, zero-length advertisements)
// unless a test queued a different outcome for the next request of that format.
#include <deque>

#include "engine/sdk/AdNetworkPolicy.h"

namespace engine {

class ScriptedAdPolicy final : public AdNetworkPolicy {
public:
    /// Outcomes for the coming requests, by format, taken in order; when a queue is empty the
    /// answer is the default outcome (filled at once; shown and watched at once).
    std::deque<AdLoadOutcome> loads[3];
    std::deque<AdShowOutcome> shows[3];
    /// What every impression earns, in USD.
    double revenue = 0.01;

    /// Queues a load of this format that does not fill.
    void FailNextLoad(AdFormat format);
    /// Queues a show of this format that fails.
    void FailNextShow(AdFormat format);
    /// Queues a show of this format that the viewer closes before its end.
    void CloseNextEarly(AdFormat format, double length = 0);
    /// Queues a show of this format lasting `length` real seconds.
    void NextShowLasts(AdFormat format, double length);

    AdLoadOutcome Load(AdFormat format) override;
    AdShowOutcome Show(AdFormat format) override;
    double Revenue(AdFormat) override { return revenue; }
};

}  // namespace engine
