/*
 * Holds at most one loaded app-open ad: it is requested at start, shown on a call or the L key,
 * and replaced by a new request once it is dismissed or fails to present. An empty appOpenAd means
 * there is nothing to show, and isShowingAd blocks a second showing while one is on screen.
 * Callbacks that touch the component reach it through a Ref, since they may run after it is
 * destroyed.
 */
#include "game/services/AppOpenAdManager.h"

#include <sstream>
#include <string>

#include "engine/base/Debug.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "engine/sdk/AppOpenAds.h"
#include "engine/sdk/ServiceSettings.h"

namespace game {
using engine::Debug;

void AppOpenAdManager::Start() {
    // An id set on the component takes precedence; the service settings fill in only an empty one.
    if (appOpenAdUnitID.empty()) appOpenAdUnitID = engine::ServiceSettings::LoadFor(world()).appOpenAds.adUnitId;
    engine::AppOpenAds& service = engine::AppOpenAds::Of(world());
    service.Initialize([] {});
    LoadAd();
    // The handler only logs and captures nothing, so it does not depend on this component's
    // lifetime.
    service.SubscribeAppState([](engine::AppState state) {
        Debug::Log(std::string("App State is ") + engine::ToString(state));
    });
}

void AppOpenAdManager::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::L)) ShowAppOpenAds();
}

void AppOpenAdManager::LoadAd() {
    // The service outlives this component; a Ref reads absent once it is destroyed.
    engine::Ref<AppOpenAdManager> self(this);
    engine::AppOpenAds::Of(world()).Load(
        appOpenAdUnitID, engine::AppOpenAds::kPortrait,
        [self](std::shared_ptr<engine::AppOpenAd> ad, const engine::AdError* error) {
            // A failed load leaves appOpenAd as it was.
            if (error) {
                Debug::Log("Failed to load the ad. (reason: " + error->description + ")");
                return;
            }
            // If the component is gone, the ad is not stored and goes away with its last shared
            // pointer.
            if (AppOpenAdManager* m = self.get()) m->appOpenAd = std::move(ad);
        });
}

void AppOpenAdManager::ShowAppOpenAds() {
    if (!appOpenAd || isShowingAd) return;
    engine::Ref<AppOpenAdManager> self(this);
    // The handlers are attached before Show is called, so the ad's events find them in place.
    engine::AppOpenAd& ad = *appOpenAd;
    ad.onDismissed = [self] {
        Debug::Log("Closed app open ad");
        AppOpenAdManager* m = self.get();
        if (!m) return;
        // A dismissed ad is used up, so it is dropped and the next one requested at once.
        m->appOpenAd.reset();
        m->isShowingAd = false;
        m->LoadAd();
    };
    ad.onFailedToPresent = [self](const engine::AdError& error) {
        Debug::Log("Failed to present the ad (reason: " + error.description + ")");
        AppOpenAdManager* m = self.get();
        if (!m) return;
        m->appOpenAd.reset();
        m->LoadAd();
    };
    ad.onPresented = [self] {
        Debug::Log("Displayed app open ad");
        // Set when the ad is actually presented, not when it is requested, so an ad that fails to
        // present does not raise the flag.
        if (AppOpenAdManager* m = self.get()) m->isShowingAd = true;
    };
    ad.onImpressionRecorded = [] { Debug::Log("Recorded ad impression"); };
    ad.onPaid = [](const std::string& currency, double value) {
        // The message has always lacked its closing parenthesis; log readers match it as is.
        std::ostringstream line;
        line << "Received paid event. (currency: " << currency << ", value: " << value;
        Debug::Log(line.str());
    };
    engine::AppOpenAds::Of(world()).Show(appOpenAd);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::AppOpenAdManager, .Method("ShowAppOpenAds", &game::AppOpenAdManager::ShowAppOpenAds));
