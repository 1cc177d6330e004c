/*
 * Keeps posted callbacks in a mutex-guarded vector and runs them in batches outside the lock.
 */
#include "engine/sdk/MainThreadQueue.h"

#include <utility>

namespace engine {

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
}

void MainThreadQueue::Drain(const std::function<void(const std::function<void()>&)>& run) {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping empties the queue under the lock, so callbacks run unlocked and may Post again
        // without deadlock.
        batch.swap(queue_);
    }
    for (const auto& fn : batch) run(fn);
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(mutex_);
    queue_.clear();
}

}  // namespace engine
