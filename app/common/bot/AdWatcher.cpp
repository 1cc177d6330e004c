/*
 * Keeps five listeners on the ad mediation the world has now and moves them when it is replaced;
 * they add to a block of counts shared with the watcher, so the totals run on across the change.
 */
#include "app/common/bot/AdWatcher.h"

#include "engine/scene/World.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/AdMediationService.h"

namespace app::bot {

AdWatcher::~AdWatcher() { Unsubscribe(); }

// The slots of ids_ pair with the events in the order Refresh fills them. A mediation that is
// already gone needs no removal.
void AdWatcher::Unsubscribe() {
    if (auto m = mediation_.lock()) {
        engine::AdMediationEvents& e = m->events;
        e.interstitialOpened.RemoveListener(ids_[0]);
        e.rewardedAdOpened.RemoveListener(ids_[1]);
        e.interstitialClosed.RemoveListener(ids_[2]);
        e.rewardedAdClosed.RemoveListener(ids_[3]);
        e.rewardedAdRewarded.RemoveListener(ids_[4]);
    }
    mediation_.reset();
}

void AdWatcher::Refresh() {
    auto* service = world_.FindService<engine::AdMediationService>();
    std::shared_ptr<engine::AdMediation> now = service ? service->shared() : nullptr;
    // Makes repeated calls cheap, and also returns when there was no mediation before and is none
    // now.
    if (now == mediation_.lock()) return;
    Unsubscribe();
    if (!now) return;
    mediation_ = now;
    engine::AdMediationEvents& e = now->events;
    std::shared_ptr<Counts> counts = counts_;
    ids_[0] = e.interstitialOpened.AddListener([counts] { ++counts->opened; });
    ids_[1] = e.rewardedAdOpened.AddListener([counts](const engine::AdInfo&) {
        ++counts->opened;
        ++counts->rewardedOpened;
    });
    ids_[2] = e.interstitialClosed.AddListener([counts] { ++counts->closed; });
    ids_[3] = e.rewardedAdClosed.AddListener([counts](const engine::AdInfo&) { ++counts->closed; });
    ids_[4] = e.rewardedAdRewarded.AddListener(
        [counts](const engine::AdPlacement&, const engine::AdInfo&) { ++counts->rewarded; });
}

}  // namespace app::bot
