#pragma once
// The local ad network: the default AdMediation. Loads fill (or not) after a latency, a shown
// full-screen advertisement draws its own overlay, a loaded banner draws a strip, and every
// event is queued and raised from the world's input phase, on the main thread.
//
// The overlay is a panel with a countdown and a close button under its own top canvas; it
// swallows every tap meant for the game. A rewarded video grants only when its countdown
// reaches the end; closing it earlier grants nothing. Both kinds close themselves at the end.
//
// While a full-screen advertisement shows, the game beneath it is paused the way a phone
// pauses an app that another activity covers: World::SetApplicationPaused(true), so the game
// receives OnApplicationPause, and false when it closes. A phone OS never writes the time
// scale; it simply stops giving the app frames, so the app's game clock stands still. Our
// world keeps stepping to draw the overlay, so the network holds the game clock instead
// (time scale 0) and gives back the game's own scale at close, unless the game set another
// one meanwhile. Real time, the overlay's countdown and load latencies keep running.
//
// Pause state forwarded by the game holds pending loads while the app is paused by someone
// else (a paused app's network requests stall); the network's own advertisement does not.
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/AdMediationSettings.h"
#include "engine/sdk/AdNetworkPolicy.h"
#include "engine/sdk/MainThreadQueue.h"

namespace engine {

class Text;

class SimulatedAdNetwork final : public AdMediation {
public:
    /// Sort order of the overlay's canvas: above every game canvas.
    static constexpr int kOverlaySortOrder = 30000;
    /// Order of its input-phase hook (before pointer routing, so a tap lands on a fresh overlay).
    static constexpr int kHookOrder = -1000;

    SimulatedAdNetwork(World& world, const AdMediationSettings& settings, std::shared_ptr<AdNetworkPolicy> policy);
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    void ValidateIntegration() override;
    void Init(const std::string& appKey) override;
    bool initialized() const override { return initialized_; }
    void OnApplicationPause(bool paused) override { paused_ = paused; }

    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return interstitialReady_; }
    void ShowInterstitial(const std::string& placement = {}) override;

    void LoadRewardedVideo() override;
    bool IsRewardedVideoAvailable() const override { return rewardedReady_; }
    void ShowRewardedVideo(const std::string& placement = {}) override;

    void LoadBanner(BannerSize size, BannerPosition position) override;
    void DestroyBanner() override;

    /// Completes due loads, runs the shown advertisement's clock, then raises the queued events.
    /// Its input-phase hook calls it once per frame.
    void Pump();

    /// True while a full-screen advertisement is shown.
    bool showing() const { return show_.has_value(); }
    /// The shown advertisement's overlay root, or nullptr.
    GameObject* overlay() const { return overlay_.get(); }
    /// Points kept free between the banner and the interface, besides the banner itself: a tap
    /// meant for a control must not land on the advertisement.
    static constexpr float kBannerGapPoints = 8.0f;
    /// The banner's root while a banner is shown, or nullptr.
    GameObject* banner() const { return banner_.get(); }
    /// Whole seconds left on the shown advertisement's countdown (0 when none is shown).
    int secondsLeft() const;
    /// Closes the shown advertisement as its close button does.
    void PressClose();
    /// The last forwarded pause state.
    bool paused() const { return paused_; }
    /// Events queued and not yet raised.
    size_t pendingEvents() const { return queue_.pending(); }

private:
    struct PendingLoad {
        bool active = false;
        double due = 0;
        AdLoadOutcome outcome;
    };
    struct Show {
        AdFormat format = AdFormat::Interstitial;
        std::string placement;
        double endsAt = 0;
        std::optional<double> closesAt;  // the viewer gives up here
        float savedTimeScale = 1;
    };

    double Now() const;
    void StartLoad(PendingLoad& load, AdFormat format);
    void FinishLoad(AdFormat format, const AdLoadOutcome& outcome);
    void Begin(AdFormat format, const std::string& placement);
    void End(bool watched);
    void ShowFailed(AdFormat format, const AdError& error);
    void BuildOverlay(AdFormat format);
    void BuildBanner();
    void FitBanner();
    void UpdateCountdown();
    void DestroyObject(Ref<GameObject>& object);
    AdInfo Info(AdFormat format) const;
    ImpressionData Impression(AdFormat format, const std::string& placement) const;
    template <class... A, class... V>
    void Post(UiEvent<A...> AdMediationEvents::*event, V... values);

    World& world_;
    AdMediationSettings settings_;
    std::shared_ptr<AdNetworkPolicy> policy_;
    MainThreadQueue queue_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int hookId_ = 0;
    bool initialized_ = false;
    bool paused_ = false;
    bool interstitialReady_ = false;
    bool rewardedReady_ = false;
    PendingLoad interstitialLoad_;
    PendingLoad rewardedLoad_;
    PendingLoad bannerLoad_;
    BannerSize bannerSize_ = BannerSize::BANNER;
    BannerPosition bannerPosition_ = BannerPosition::BOTTOM;
    std::optional<Show> show_;
    Ref<GameObject> overlay_;
    Ref<Text> countdown_;
    Ref<GameObject> banner_;
};

}  // namespace engine
