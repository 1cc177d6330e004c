#pragma once
// The app-open advertisement: loads one at start, shows it when the game controller starts,
// and loads the next one as soon as the shown one is gone.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

namespace engine {
struct AppOpenAd;
}

namespace game {

class AppOpenAdManager : public engine::Component {
    SH_COMPONENT(AppOpenAdManager)
public:
    static inline engine::Ref<AppOpenAdManager> ins;
    /// The unit advertisements are loaded for. Empty: the unit of the service settings
    /// (config/Services.json, overridden by the data directory's file), filled in at Start.
    std::string appOpenAdUnitID;
    /// The advertisement ready to be shown, or none.
    std::shared_ptr<engine::AppOpenAd> appOpenAd;
    bool isShowingAd = false;

    void Reflect(engine::Reflector& r) override { r("appOpenAdUnitID", appOpenAdUnitID); }
    void Awake() override { ins = this; }
    /// Starts the service, loads the first advertisement and listens to app state changes.
    void Start() override;
    /// Developer key L shows the advertisement.
    void Update() override;
    /// Shows the loaded advertisement unless none is loaded or one is showing.
    void ShowAppOpenAds();
    /// Requests a new advertisement for appOpenAdUnitID.
    void LoadAd();
};

}  // namespace game
