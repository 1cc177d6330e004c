#pragma once
// Callbacks of an outside service, posted from any thread and run on the main thread when
// the owner drains the queue from a frame phase. A drain runs only what was posted before it
// began: a callback that posts again waits for the next drain, so retry loops cannot spin
// inside one frame.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    /// Queues fn; safe from any thread.
    void Post(std::function<void()> fn);
    /// Runs everything queued so far, in posting order, each through `run` (the caller's
    /// containment boundary). Main thread only.
    void Drain(const std::function<void(const std::function<void()>&)>& run);
    /// Number of callbacks waiting.
    size_t pending() const;
    /// Forgets everything waiting.
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
