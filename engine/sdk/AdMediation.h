#pragma once
// The ad mediation service the game shows advertisements through: start-up with an
// application key, interstitials, rewarded videos, a banner, and the service's events.
//
// Every event is raised on the main thread, from a frame phase, never from inside the call
// that caused it: a Load or Show returns first and its outcome arrives in a later frame.
// Implementations: SimulatedAdNetwork (the local default); a phone build binds the real SDK
// behind the same interface.
#include <optional>
#include <string>

#include "engine/scene/Enum.h"
#include "engine/ui/UiEvent.h"

namespace engine {

/// Where a banner sits on the screen.
SH_ENUM(BannerPosition, TOP, BOTTOM)
/// Banner sizes the service knows; BANNER is the standard 320 x 50.
SH_ENUM(BannerSize, BANNER, LARGE, RECTANGLE)

/// The kinds of advertisement.
enum class AdFormat { Interstitial, RewardedVideo, Banner };

/// Why a load or a show failed.
struct AdError {
    int code = 0;
    std::string description;

    static constexpr int kNotInitialised = 508;
    static constexpr int kNoFill = 509;
    static constexpr int kLoadFailed = 510;
    static constexpr int kShowFailed = 520;
    static constexpr int kNotReady = 524;
    static constexpr int kAlreadyShowing = 525;
};

/// The placement a rewarded video was shown for and the reward it carries.
struct AdPlacement {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};

/// What the newer-style events say about the advertisement they concern.
struct AdInfo {
    std::string adUnit;
    std::string adNetwork;
    std::string instanceName;
    std::optional<double> revenue;
};

/// One impression: who served it, where, and what it earned (in USD).
struct ImpressionData {
    std::string adNetwork;
    std::string adUnit;
    std::string placement;
    std::string instanceName;
    std::string instanceId;
    std::string country;
    /// Absent when the network did not report a value.
    std::optional<double> revenue;
};

/// Credits an offer wall granted.
struct OfferwallCredit {
    int credits = 0;
    int totalCredits = 0;
    bool totalCreditsFlag = false;
};

/// One line describing each event argument, for the debug log.
std::string Describe(const AdError& e);
std::string Describe(const AdPlacement& p);
std::string Describe(const AdInfo& i);
std::string Describe(const ImpressionData& d);
std::string Describe(const OfferwallCredit& c);

/// The service's events, by family. Demand-only events carry the instance id.
struct AdMediationEvents {
    template <class... A>
    using Event = UiEvent<A...>;
    using Id = const std::string&;

    // start-up
    Event<> initializationCompleted;

    // interstitials
    Event<> interstitialReady;
    Event<const AdError&> interstitialLoadFailed;
    Event<> interstitialOpened;
    Event<> interstitialShowSucceeded;
    Event<const AdError&> interstitialShowFailed;
    Event<> interstitialClicked;
    Event<> interstitialClosed;

    // rewarded videos
    Event<> rewardedOpened;
    Event<> rewardedClosed;
    Event<bool> rewardedAvailabilityChanged;
    Event<> rewardedStarted;
    Event<> rewardedEnded;
    Event<const AdPlacement&> rewardedRewarded;
    Event<const AdError&> rewardedShowFailed;
    Event<const AdPlacement&> rewardedClicked;

    // demand-only interstitials
    Event<Id> demandOnlyInterstitialReady;
    Event<Id, const AdError&> demandOnlyInterstitialLoadFailed;
    Event<Id> demandOnlyInterstitialOpened;
    Event<Id> demandOnlyInterstitialClosed;
    Event<Id, const AdError&> demandOnlyInterstitialShowFailed;
    Event<Id> demandOnlyInterstitialClicked;

    // demand-only rewarded videos
    Event<Id> demandOnlyRewardedLoaded;
    Event<Id, const AdError&> demandOnlyRewardedLoadFailed;
    Event<Id> demandOnlyRewardedOpened;
    Event<Id> demandOnlyRewardedClosed;
    Event<Id, const AdError&> demandOnlyRewardedShowFailed;
    Event<Id> demandOnlyRewardedClicked;
    Event<Id> demandOnlyRewardedRewarded;

    // rewarded videos, newer style (with the advertisement's info)
    Event<const AdInfo&> rewardedAdOpened;
    Event<const AdInfo&> rewardedAdClosed;
    Event<const AdInfo&> rewardedAdAvailable;
    Event<> rewardedAdUnavailable;
    Event<const AdError&, const AdInfo&> rewardedAdShowFailed;
    Event<const AdPlacement&, const AdInfo&> rewardedAdRewarded;
    Event<const AdPlacement&, const AdInfo&> rewardedAdClicked;

    // banner (newer style)
    Event<const AdInfo&> bannerLoaded;
    Event<const AdError&> bannerLoadFailed;
    Event<const AdInfo&> bannerClicked;
    Event<const AdInfo&> bannerScreenPresented;
    Event<const AdInfo&> bannerScreenDismissed;
    Event<const AdInfo&> bannerLeftApplication;

    // offer wall
    Event<bool> offerwallAvailable;
    Event<> offerwallOpened;
    Event<const AdError&> offerwallShowFailed;
    Event<const OfferwallCredit&> offerwallCredited;
    Event<const AdError&> offerwallCreditsFailed;
    Event<> offerwallClosed;

    // impressions
    Event<const ImpressionData&> impressionSuccess;
    Event<const ImpressionData&> impressionDataReady;
};

class AdMediation {
public:
    virtual ~AdMediation() = default;

    /// Checks how the service is wired into the build and logs what it finds (diagnostic only).
    virtual void ValidateIntegration() = 0;
    /// Starts the service with the application key; raises initializationCompleted. The key
    /// is never logged.
    virtual void Init(const std::string& appKey) = 0;
    /// True once Init was given a usable key.
    virtual bool initialized() const = 0;
    /// The application's pause state, forwarded by the game.
    virtual void OnApplicationPause(bool paused) = 0;

    /// Loads an interstitial; raises interstitialReady or interstitialLoadFailed.
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    /// Shows the loaded interstitial; raises opened, show succeeded and closed, or show failed.
    virtual void ShowInterstitial(const std::string& placement = {}) = 0;

    /// Loads a rewarded video; raises rewardedAvailabilityChanged.
    virtual void LoadRewardedVideo() = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    /// Shows the loaded rewarded video; rewardedRewarded comes only when it was watched to its end.
    virtual void ShowRewardedVideo(const std::string& placement = {}) = 0;

    /// Loads a banner of this size at the position (replacing any banner); raises bannerLoaded
    /// or bannerLoadFailed.
    virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
    /// Removes the banner and forgets a banner load in progress.
    virtual void DestroyBanner() = 0;

    /// Subscribe here; listeners run on the main thread.
    AdMediationEvents events;
};

/// Whole seconds an advertisement showing until `endsAt` has left at `now`: rounded up, 0 once over.
int AdSecondsLeft(double endsAt, double now);

}  // namespace engine
