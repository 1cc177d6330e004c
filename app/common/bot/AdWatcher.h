#pragma once
// Counts what the ad network reports (full-screen advertisements opened and closed, rewards
// granted), so the bot can tell an advertisement that came and went within one frame.
#include <memory>

namespace engine {
class AdMediation;
class World;
}  // namespace engine

namespace app::bot {

/// Listens to the world's ad mediation events.
class AdWatcher {
public:
    /// Watches this world's ad mediation service (once Refresh finds it).
    explicit AdWatcher(engine::World& world) : world_(world) {}
    /// Stops listening.
    ~AdWatcher();
    AdWatcher(const AdWatcher&) = delete;
    AdWatcher& operator=(const AdWatcher&) = delete;

    /// Follows the world's current ad mediation (subscribes again when it was replaced).
    void Refresh();

    /// Full-screen advertisements opened (counts run from construction).
    int opened() const { return counts_->opened; }
    /// Full-screen advertisements closed.
    int closed() const { return counts_->closed; }
    /// Rewards granted.
    int rewarded() const { return counts_->rewarded; }
    /// Rewarded videos opened since it started.
    int rewardedOpened() const { return counts_->rewardedOpened; }

private:
    struct Counts {
        int opened = 0;
        int closed = 0;
        int rewarded = 0;
        int rewardedOpened = 0;
    };
    void Unsubscribe();

    engine::World& world_;
    std::weak_ptr<engine::AdMediation> mediation_;
    int ids_[5] = {};
    // Shared with the listeners, which may outlive a Refresh.
    std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
};

}  // namespace app::bot
