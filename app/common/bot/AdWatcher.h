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
    int opened() const { return *opened_; }
    /// Full-screen advertisements closed.
    int closed() const { return *closed_; }
    /// Rewards granted.
    int rewarded() const { return *rewarded_; }
    /// Rewarded videos opened since it started.
    int rewardedOpened() const { return *rewardedOpened_; }

private:
    void Unsubscribe();

    engine::World& world_;
    std::weak_ptr<engine::AdMediation> mediation_;
    int ids_[5] = {};
    // Shared with the listeners, which may outlive a Refresh.
    std::shared_ptr<int> opened_ = std::make_shared<int>(0);
    std::shared_ptr<int> closed_ = std::make_shared<int>(0);
    std::shared_ptr<int> rewarded_ = std::make_shared<int>(0);
    std::shared_ptr<int> rewardedOpened_ = std::make_shared<int>(0);
};

}  // namespace app::bot
