#pragma once
// The ad manager: the one way the game talks to the ad mediation service. A banner from
// start-up, interstitials on the in-game countdown and on request, rewarded videos whose
// outcome goes back to whoever asked, and every impression's revenue forwarded to the
// attribution and analytics services. It never decides what a reward is.
//
// Start-up reads the application keys from the service's settings (config/AdMediation.json
// in content); scene data cannot set them and no log line shows them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/sdk/AdMediation.h"

namespace game {

class ManagerAds : public engine::Component {
    SH_COMPONENT(ManagerAds)
public:
    /// Countdown and cool-down length used when timeShowAds is not a positive number.
    static constexpr int64_t kDefaultTimeShowAds = 60;

    static inline engine::Ref<ManagerAds> ins;

    /// Application keys by platform, filled from the service settings at start-up.
    std::string appKeyAndroid;
    std::string appKeyIOS;
    std::string appKeyUnexpected;
    /// Starts the service with the settings' Android key whatever the platform or the field.
    bool enableTestMode = false;
    engine::BannerPosition bannerPosition = engine::BannerPosition::BOTTOM;
    /// The key the service was started with.
    std::string appKey;
    /// True once the current rewarded video has granted its reward.
    bool receivedRewardComplete = false;
    /// Called when the pending interstitial closes.
    std::function<void()> OnInterstitialClosed;
    /// Called once with the outcome of the pending rewarded video.
    std::function<void(bool)> OnCompleteRewardMethod;
    /// Interstitial cool-down latch: true from a show until timeShowAds seconds later.
    bool checkShowFull = false;
    /// Seconds left of the in-game interstitial countdown.
    float timeShowAdsInGame = 0;
    /// Seconds between in-game interstitials and of the cool-down (from the remote configuration).
    int64_t timeShowAds = 60;
    /// The interval last requested by CheckShowAds (it does not change the countdown).
    float requestedInterval = -1;
    /// Real seconds after the last touch before an interstitial may open.
    static constexpr double kQuietSeconds = 0.5;
    /// True while an interstitial request waits for a free moment.
    bool interstitialPending = false;

    void Reflect(engine::Reflector& r) override {
        r("enableTestMode", enableTestMode)("bannerPosition", bannerPosition)("timeShowAds", timeShowAds);
    }
    void Awake() override { ins = this; }
    /// Starts the service, subscribes its events, loads both full-screen kinds, shows the banner.
    void Start() override;
    void OnApplicationPause(bool paused) override;
    /// Notes the player's touches and opens a waiting interstitial at the first free moment.
    void Update() override;
    void OnDestroy() override;

    /// Restarts the in-game interstitial countdown (one countdown at a time).
    void CheckShowAds(float timeInter);
    /// Shows an interstitial if allowed and ready; otherwise calls callback at once (if any).
    /// While the moment is not free (see BusyReason) the request waits, and a newer request
    /// replaces its callback.
    void ShowInterstitial(std::function<void()> callback = {});
    /// Why a full-screen interstitial may not open now, or nullptr when the moment is free: a
    /// finger or key on the controls, a touch under kQuietSeconds ago, the app in the background,
    /// the pause popup, a kill under way, the player frozen for a scripted scene, a camera other
    /// than the player's or a camera blend, a puzzle judging its answer.
    const char* BusyReason();
    /// Shows a rewarded video; callback(true) once when watched to its reward, callback(false)
    /// once when closed without it or at once when none is available.
    void ShowRewarded(std::function<void(bool)> callback);
    /// Loads a standard banner at bannerPosition.
    void ShowBanner();
    /// Removes the banner.
    void HideBanner();

    /// The countdown and cool-down length in use: timeShowAds, or 60 when that is not positive.
    float IntervalSeconds() const;
    /// The key start-up uses on this platform (test mode: the settings' Android key).
    static std::string SelectAppKey(const std::string& platform, bool testMode, const std::string& settingsAndroidKey,
                                    const std::string& android, const std::string& ios, const std::string& unexpected);
    /// "android", "ios" or "other": the platform this build runs on.
    static const char* Platform();

private:
    engine::Routine Countdown();
    engine::Routine CoolDown();
    bool CoolingDown();
    void PreShow();
    void CompleteRewarded(bool value);
    void CompleteInterstitial();
    void RequestInterstitial(std::function<void()> callback, bool forPlay);
    void OpenInterstitial(std::function<void()> callback);
    void NoteTouches();
    void ReportRevenue(const engine::ImpressionData& data);
    void Subscribe(engine::AdMediation& mediation);
    template <class... A, class F>
    void On(engine::UiEvent<A...>& event, const char* name, F action, bool logAfter = false);
    engine::AdMediation* Mediation() const;

    std::weak_ptr<engine::AdMediation> mediation_;
    double coolDownEndsAt_ = 0;
    double lastTouchAt_ = -1e9;
    std::function<void()> pendingCallback_;
    bool pendingForPlay_ = false;  // the countdown's request, which ends with play
    std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace game
