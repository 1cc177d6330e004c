/*
 * Runs the shared screen steps by reading the manager's slot afresh on each call, so nothing is
 * cached between calls. Most steps finish with one forwarded call; the rewarded video instead
 * hands the ad manager a callback that looks at the requesting screen again before the reward
 * runs.
 */
#include "game/ui/ScreenSteps.h"

#include "engine/scene/World.h"
#include "engine/sdk/Analytics.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/MapController.h"
#include "game/core/ProgressRules.h"
#include "game/services/ManagerAds.h"
#include "game/ui/UIManager.h"

namespace game {

void ScreenSteps::Click() {
    if (AudioManager* audio = AudioManager::ins.get()) audio->Click();
}

void ScreenSteps::ShowUI(MenuUI menu) {
    if (UIManager* ui = UIManager::ins.get()) ui->ShowUI(menu);
}

void ScreenSteps::RequestInterstitial() {
    if (ManagerAds* ads = ManagerAds::ins.get()) ads->ShowInterstitial();
}

void ScreenSteps::RequestRewarded(const engine::Component& screen, std::function<void()> onWatched) {
    ManagerAds* ads = ManagerAds::ins.get();
    if (!ads) return;
    // The callback keeps a Ref instead of the plain reference, so that it can test whether the
    // screen still exists when the answer comes. Ref takes a non-const pointer, hence the cast.
    engine::Ref<engine::Component> self(const_cast<engine::Component*>(&screen));
    ads->ShowRewarded([self, onWatched = std::move(onWatched)](bool watched) {
        engine::Component* c = self.get();
        if (!watched || !c || !c->isActiveAndEnabled()) return;
        c->world().Guard(c, "rewarded video reward", onWatched);
    });
}

void ScreenSteps::LogLevelEvent(const char* prefix) {
    // numLevel counts from 0, so level 0 is logged as 1.
    if (GameController* gc = GameController::ins.get()) engine::Analytics::LogEvent(LevelEvent(prefix, gc->numLevel + 1));
}

void ScreenSteps::DestroyChapterMap() {
    GameController* gc = GameController::ins.get();
    if (!gc) return;
    if (MapController* mc = gc->mapController.get()) gc->world().Destroy(mc->gameObject());
}

}  // namespace game
