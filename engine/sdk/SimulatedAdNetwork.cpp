/*
 * Runs advertisement loads, full-screen shows and a banner inside the game, with a policy object
 * deciding what fills, how long it takes and how a show ends. A load goes through StartLoad, waits
 * as a PendingLoad until Pump finds it due, and FinishLoad then sets the ready flag or builds the
 * banner. A show uses up the ready flag, fills show_, and runs from Begin to End, driven by the
 * clock checks in Pump. State changes happen at once, but listeners hear of them later, because
 * Post puts each event in queue_ and Pump drains it. Init must succeed before loads and shows do
 * more than report failure.
 */
#include "engine/sdk/SimulatedAdNetwork.h"

#include "engine/base/Debug.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {
// The empty string after the switch answers a value outside the enumeration; the switch has no
// default case.
const char* UnitName(AdFormat f) {
    switch (f) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::RewardedVideo: return "rewarded_video";
    case AdFormat::Banner: return "banner";
    }
    return "";
}

const char* DefaultPlacement(AdFormat f) {
    switch (f) {
    case AdFormat::Interstitial: return "DefaultInterstitial";
    case AdFormat::RewardedVideo: return "DefaultRewardedVideo";
    case AdFormat::Banner: return "DefaultBanner";
    }
    return "";
}

// Sizes are in points, despite the name: FitBanner multiplies them by the screen's pixels per
// point. BANNER takes the default case, as does a size without its own case.
glm::vec2 BannerPixels(BannerSize size) {
    switch (size) {
    case BannerSize::LARGE: return {320, 90};
    case BannerSize::RECTANGLE: return {300, 250};
    default: return {320, 50};
    }
}

RectTransform* Rect(GameObject* go, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
                    glm::vec2 sizeDelta) {
    auto* r = go->AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->anchoredPosition = position;
    r->sizeDelta = sizeDelta;
    return r;
}

// The text's rectangle stretches over the whole parent (anchors 0 to 1, no size delta), so
// centring the text centres it on the panel, button or strip it belongs to.
Text* Label(World& world, GameObject* parent, const char* name, const std::string& text, int size) {
    GameObject* go = world.CreateObject(name, parent);
    Rect(go, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* t = go->AddComponent<Text>();
    t->fontSize = size;
    t->alignment = Text::Alignment::MiddleCenter;
    t->SetText(text);
    return t;
}
}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(World& world, const AdMediationSettings& settings,
                                       std::shared_ptr<AdNetworkPolicy> policy)
    : world_(world), settings_(settings), policy_(std::move(policy)) {
    // The test is on the member because the argument has already been moved from. The fallback
    // policy is built from settings_, the network's own copy, so it does not depend on how long
    // the caller keeps its settings.
    if (!policy_) policy_ = std::make_shared<SettingsAdPolicy>(settings_);
    hookId_ = world_.AddPhaseHook(FramePhase::Input, [this](float) { Pump(); }, kHookOrder);
}

// The alive flag goes false first, so a button listener that still runs does nothing. The hook
// holds a plain this and must be removed before the object goes. The overlay and banner are marked
// to survive scene loads, so they have to be destroyed here.
SimulatedAdNetwork::~SimulatedAdNetwork() {
    *alive_ = false;
    world_.RemovePhaseHook(hookId_);
    // A show that is still open never reached End, so the clock it holds at 0 is given back here.
    if (show_ && world_.time.timeScale == 0) world_.time.timeScale = show_->savedTimeScale;
    DestroyObject(overlay_);
    DestroyObject(banner_);
}

double SimulatedAdNetwork::Now() const { return world_.time.realtimeSinceStartup; }

// The event is named by a pointer to member and its values are copied into the closure, since the
// caller's locals are gone when Pump raises it. V is deduced apart from A, so an argument only has
// to convert to the event's parameter type. Listeners run through world_.Guard.
template <class... A, class... V>
void SimulatedAdNetwork::Post(UiEvent<A...> AdMediationEvents::*event, V... values) {
    queue_.Post([this, event, values...] {
        (events.*event).Raise([this](const auto& call) { world_.Guard(nullptr, "ad mediation event", call); },
                              values...);
    });
}

void SimulatedAdNetwork::ValidateIntegration() {
    Debug::Log("ad mediation: integration check: local simulated network \"" + settings_.networkName +
               "\", fill " + std::to_string(settings_.fillRate) + ", ads of " + std::to_string(settings_.adLength) +
               " s: ok");
}

// An empty key leaves initialized_ false, so a later call with a key can still succeed. Once
// started, a further call posts no second completion event.
void SimulatedAdNetwork::Init(const std::string& appKey) {
    if (initialized_) {
        Debug::Log("ad mediation: already started");
        return;
    }
    if (appKey.empty()) {
        Debug::LogError("ad mediation: no application key; advertisements stay off");
        return;
    }
    initialized_ = true;
    Debug::Log("ad mediation: started with the configured application key");
    Post(&AdMediationEvents::initializationCompleted);
}

// ---------------------------------------------------------------- loads

void SimulatedAdNetwork::StartLoad(PendingLoad& load, AdFormat format) {
    if (load.active) return;  // one request of a kind at a time, as the real services do
    // The policy is asked when the request is made and its answer is stored, so the wait does not
    // change the result. With a latency of 1.5 s at real time 10, the load is due at 11.5 and
    // completes in the first Pump from then on that is not held by a pause. A latency of 0 or less
    // finishes inside this call, though its events still wait in the queue.
    load.outcome = policy_->Load(format);
    if (load.outcome.latency <= 0) {
        FinishLoad(format, load.outcome);
        return;
    }
    load.active = true;
    load.due = Now() + load.outcome.latency;
}

void SimulatedAdNetwork::FinishLoad(AdFormat format, const AdLoadOutcome& o) {
    switch (format) {
    case AdFormat::Interstitial:
        interstitialReady_ = o.filled;
        if (o.filled) Post(&AdMediationEvents::interstitialReady);
        else Post(&AdMediationEvents::interstitialLoadFailed, o.error);
        break;
    case AdFormat::RewardedVideo:
        rewardedReady_ = o.filled;
        Post(&AdMediationEvents::rewardedAvailabilityChanged, o.filled);
        if (o.filled) Post(&AdMediationEvents::rewardedAdAvailable, Info(format));
        else Post(&AdMediationEvents::rewardedAdUnavailable);
        break;
    // A banner has no ready flag and no show step: filling it puts it on screen, so its impression
    // events are posted here, where the full-screen kinds post theirs in Begin.
    case AdFormat::Banner:
        if (!o.filled) {
            Post(&AdMediationEvents::bannerLoadFailed, o.error);
            break;
        }
        BuildBanner();
        Post(&AdMediationEvents::bannerLoaded, Info(format));
        Post(&AdMediationEvents::impressionSuccess, Impression(format, DefaultPlacement(format)));
        Post(&AdMediationEvents::impressionDataReady, Impression(format, DefaultPlacement(format)));
        break;
    }
}

void SimulatedAdNetwork::LoadInterstitial() {
    if (!initialized_) {
        Post(&AdMediationEvents::interstitialLoadFailed, AdError{AdError::kNotInitialised, "not started"});
        return;
    }
    // One loaded interstitial is kept at a time. Asking again repeats the ready event without
    // consulting the policy.
    if (interstitialReady_) {
        Post(&AdMediationEvents::interstitialReady);
        return;
    }
    StartLoad(interstitialLoad_, AdFormat::Interstitial);
}

void SimulatedAdNetwork::LoadRewardedVideo() {
    if (!initialized_) {
        Post(&AdMediationEvents::rewardedAvailabilityChanged, false);
        return;
    }
    if (rewardedReady_) {
        Post(&AdMediationEvents::rewardedAvailabilityChanged, true);
        return;
    }
    StartLoad(rewardedLoad_, AdFormat::RewardedVideo);
}

void SimulatedAdNetwork::LoadBanner(BannerSize size, BannerPosition position) {
    // This also cancels a banner load in progress; otherwise StartLoad would see it active and
    // ignore the new request. The size and position must be stored before StartLoad, because a
    // load without latency builds the banner straight away from them.
    DestroyBanner();
    bannerSize_ = size;
    bannerPosition_ = position;
    if (!initialized_) {
        Post(&AdMediationEvents::bannerLoadFailed, AdError{AdError::kNotInitialised, "not started"});
        return;
    }
    StartLoad(bannerLoad_, AdFormat::Banner);
}

void SimulatedAdNetwork::DestroyBanner() {
    // Without this, a load still waiting would bring the banner back in a later Pump.
    bannerLoad_.active = false;
    DestroyObject(banner_);
    // With banner_ now empty, this releases the screen strip that was reserved for it.
    FitBanner();
}

// ---------------------------------------------------------------- shows

void SimulatedAdNetwork::ShowFailed(AdFormat format, const AdError& error) {
    // A rewarded failure is reported by two events, the second of which also carries the
    // advertisement's info.
    if (format == AdFormat::Interstitial) {
        Post(&AdMediationEvents::interstitialShowFailed, error);
    } else {
        Post(&AdMediationEvents::rewardedShowFailed, error);
        Post(&AdMediationEvents::rewardedAdShowFailed, error, Info(format));
    }
}

void SimulatedAdNetwork::ShowInterstitial(const std::string& placement) {
    // The first check that matches decides the error, and a refused call leaves the ready flag,
    // the running show and the clock untouched. Both full-screen kinds share show_, so either one
    // blocks the other.
    if (!initialized_) return ShowFailed(AdFormat::Interstitial, {AdError::kNotInitialised, "not started"});
    if (show_) return ShowFailed(AdFormat::Interstitial, {AdError::kAlreadyShowing, "an advertisement is showing"});
    if (!interstitialReady_) return ShowFailed(AdFormat::Interstitial, {AdError::kNotReady, "no interstitial loaded"});
    AdShowOutcome o = policy_->Show(AdFormat::Interstitial);
    // A show that fails leaves the loaded advertisement in place for the next try.
    if (o.fails) return ShowFailed(AdFormat::Interstitial, o.error);
    interstitialReady_ = false;
    // show_ is filled before Begin, which reads its end time and then sets the time scale to 0;
    // the scale saved here is the one the game had before that.
    show_ = Show{AdFormat::Interstitial, placement.empty() ? DefaultPlacement(AdFormat::Interstitial) : placement,
                 Now() + o.length, std::nullopt, world_.time.timeScale};
    Begin(AdFormat::Interstitial, show_->placement);
    // A show without length opens and closes within this call; its opened and closed events are
    // queued in that order.
    if (o.length <= 0) End(true);
}

void SimulatedAdNetwork::ShowRewardedVideo(const std::string& placement) {
    if (!initialized_) return ShowFailed(AdFormat::RewardedVideo, {AdError::kNotInitialised, "not started"});
    if (show_) return ShowFailed(AdFormat::RewardedVideo, {AdError::kAlreadyShowing, "an advertisement is showing"});
    if (!rewardedReady_) return ShowFailed(AdFormat::RewardedVideo, {AdError::kNotReady, "no rewarded video loaded"});
    AdShowOutcome o = policy_->Show(AdFormat::RewardedVideo);
    if (o.fails) return ShowFailed(AdFormat::RewardedVideo, o.error);
    rewardedReady_ = false;
    show_ = Show{AdFormat::RewardedVideo, placement.empty() ? DefaultPlacement(AdFormat::RewardedVideo) : placement,
                 Now() + o.length, std::nullopt, world_.time.timeScale};
    // A viewer who gives up does so halfway: a 30 s video closes after 15 s, and Pump then ends it
    // without a reward.
    if (o.closesEarly) show_->closesAt = Now() + o.length / 2;
    Begin(AdFormat::RewardedVideo, show_->placement);
    if (o.length <= 0) End(!o.closesEarly);
}

void SimulatedAdNetwork::Begin(AdFormat format, const std::string& placement) {
    // A show of no length gets no overlay, since End follows at once.
    if (show_->endsAt > Now()) BuildOverlay(format);
    if (format == AdFormat::Interstitial) {
        Post(&AdMediationEvents::interstitialOpened);
        Post(&AdMediationEvents::interstitialShowSucceeded);
    } else {
        Post(&AdMediationEvents::rewardedOpened);
        Post(&AdMediationEvents::rewardedAdOpened, Info(format));
        Post(&AdMediationEvents::rewardedAvailabilityChanged, false);
        Post(&AdMediationEvents::rewardedAdUnavailable);
        Post(&AdMediationEvents::rewardedStarted);
    }
    Post(&AdMediationEvents::impressionSuccess, Impression(format, placement));
    Post(&AdMediationEvents::impressionDataReady, Impression(format, placement));
    // The advertisement covers the game: hold its clock, then tell it it is paused.
    world_.time.timeScale = 0;
    // The game may forward this pause back through OnApplicationPause. show_ is already set, so
    // Pump does not hold the loads because of it.
    world_.SetApplicationPaused(true);
}

// `watched` matters for rewarded videos only, where it decides whether the ended and rewarded
// events go out before the closed ones.
void SimulatedAdNetwork::End(bool watched) {
    if (!show_) return;
    // The show is copied and cleared before the world is told it is resumed, so game code that
    // runs from that call finds no advertisement showing and may start another. The clock is
    // restored before it too, so such a show would save the game's scale and not the held 0.
    Show s = *show_;
    show_.reset();
    DestroyObject(overlay_);
    if (s.format == AdFormat::Interstitial) {
        Post(&AdMediationEvents::interstitialClosed);
    } else {
        if (watched) {
            AdPlacement p{s.placement, "reward", 1};
            Post(&AdMediationEvents::rewardedEnded);
            Post(&AdMediationEvents::rewardedRewarded, p);
            Post(&AdMediationEvents::rewardedAdRewarded, p, Info(s.format));
        }
        Post(&AdMediationEvents::rewardedClosed);
        Post(&AdMediationEvents::rewardedAdClosed, Info(s.format));
    }
    // Give back the game's own time scale, unless it chose another one meanwhile.
    if (world_.time.timeScale == 0) world_.time.timeScale = s.savedTimeScale;
    world_.SetApplicationPaused(false);
}

void SimulatedAdNetwork::PressClose() {
    // Closing by hand never grants a reward: for a rewarded video this passes false, and for an
    // interstitial End ignores the value.
    if (show_) End(show_->format == AdFormat::Interstitial);
}

int SimulatedAdNetwork::secondsLeft() const {
    return show_ ? AdSecondsLeft(show_->endsAt, Now()) : 0;
}

// ---------------------------------------------------------------- frame

void SimulatedAdNetwork::Pump() {
    // A paused app's requests stall, except while the network's own advertisement paused it.
    if (!paused_ || show_) {
        const std::pair<PendingLoad*, AdFormat> loads[] = {{&interstitialLoad_, AdFormat::Interstitial},
                                                           {&rewardedLoad_, AdFormat::RewardedVideo},
                                                           {&bannerLoad_, AdFormat::Banner}};
        for (auto [load, format] : loads) {
            if (!load->active || Now() < load->due) continue;
            // Cleared before the load is finished, so the slot is free for a new request and the
            // same outcome is not delivered again next frame.
            load->active = false;
            FinishLoad(format, load->outcome);
        }
    }
    if (show_) {
        // The early close is tested first, so a long frame that passes both times still ends the
        // video without a reward.
        if (show_->closesAt && Now() >= *show_->closesAt) End(false);
        else if (Now() >= show_->endsAt) End(true);
        else UpdateCountdown();
    }
    // Draining comes after the loads and the clock, so the events they have just posted can go out
    // in this same frame.
    queue_.Drain([this](const std::function<void()>& fn) { world_.Guard(nullptr, "ad mediation event", fn); });
    // Runs after the listeners, which may have loaded or destroyed a banner.
    FitBanner();
}

// ---------------------------------------------------------------- drawing

void SimulatedAdNetwork::BuildOverlay(AdFormat format) {
    DestroyObject(overlay_);
    GameObject* root = world_.CreateObject("AdOverlay");
    world_.DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortOrder = kOverlaySortOrder;
    GameObject* panel = world_.CreateObject("Panel", root);
    Rect(panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The panel takes every tap: nothing reaches the game while the advertisement shows.
    panel->AddComponent<Image>()->color = Color(0.05f, 0.05f, 0.08f, 0.96f);
    Label(world_, panel, "Title", format == AdFormat::RewardedVideo ? "Rewarded video" : "Advertisement", 40);
    GameObject* count = world_.CreateObject("Countdown", panel);
    Rect(count, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -80}, {400, 60});
    auto* countText = count->AddComponent<Text>();
    countText->fontSize = 32;
    countText->alignment = Text::Alignment::MiddleCenter;
    // Kept as a Ref, so UpdateCountdown gets null and stops once the text object is gone.
    countdown_ = countText;
    GameObject* close = world_.CreateObject("Close", panel);
    // Anchor and pivot are both the top right corner, so the 72-unit button sits 16 units in from
    // the top and right edges.
    Rect(close, {1, 1}, {1, 1}, {1, 1}, {-16, -16}, {72, 72});
    close->AddComponent<Image>()->color = Color(0.3f, 0.3f, 0.3f, 1);
    auto* button = close->AddComponent<Button>();
    // The listener holds a weak pointer to the flag beside this, so a button that outlives the
    // network does not call into it.
    std::weak_ptr<bool> alive = alive_;
    button->clicked.AddListener([this, alive] {
        if (auto a = alive.lock(); a && *a) PressClose();
    });
    Label(world_, close, "Label", "X", 40);
    overlay_ = root;
    UpdateCountdown();
}

void SimulatedAdNetwork::UpdateCountdown() {
    Text* t = countdown_.get();
    if (!t || !show_) return;
    int left = secondsLeft();
    t->SetText(show_->format == AdFormat::RewardedVideo ? "Reward in " + std::to_string(left)
                                                        : "Closes in " + std::to_string(left));
}

void SimulatedAdNetwork::BuildBanner() {
    DestroyObject(banner_);
    GameObject* root = world_.CreateObject("AdBanner");
    world_.DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    // One below the overlay, so a full-screen advertisement covers the banner.
    canvas->sortOrder = kOverlaySortOrder - 1;
    GameObject* strip = world_.CreateObject("Strip", root);
    bool top = bannerPosition_ == BannerPosition::TOP;
    float y = top ? 1.0f : 0.0f;
    // Using the same y for anchors and pivot sets the strip flush against the top (1) or bottom
    // (0) edge, centred across.
    Rect(strip, {0.5f, y}, {0.5f, y}, {0.5f, y}, {0, 0}, BannerPixels(bannerSize_));
    strip->AddComponent<Image>()->color = Color(0.9f, 0.9f, 0.85f, 1);
    auto* button = strip->AddComponent<Button>();
    std::weak_ptr<bool> alive = alive_;
    button->clicked.AddListener([this, alive] {
        if (auto a = alive.lock(); a && *a) Post(&AdMediationEvents::bannerClicked, Info(AdFormat::Banner));
    });
    Label(world_, strip, "Label", "Ad", 24)->color = Color(0.15f, 0.15f, 0.15f, 1);  // dark on the pale strip
    banner_ = root;
    // Scales the banner and reserves its space now, without waiting for the next Pump.
    FitBanner();
}

// A banner is measured in points, as the real services measure it, so it keeps its size on a
// dense screen; the screen keeps its strip and a gap reserved while it shows (the window may change
// density or size at any frame, hence every pump).
void SimulatedAdNetwork::FitBanner() {
    ScreenSize& screen = ScreenSize::Of(world_);
    GameObject* root = banner_.get();
    Canvas* canvas = root ? root->GetComponent<Canvas>() : nullptr;
    // Also the usual path on frames without a banner: nothing stays reserved.
    if (!canvas) {
        screen.SetReserved(0, 0);
        return;
    }
    canvas->scaleFactor = screen.pixelsPerPoint();
    // For a 320 by 50 banner at 2 pixels per point this is (50 + 8) * 2 = 116 pixels. SetReserved
    // takes the bottom amount first and the top second.
    const float strip = (BannerPixels(bannerSize_).y + kBannerGapPoints) * canvas->scaleFactor;
    if (bannerPosition_ == BannerPosition::TOP) screen.SetReserved(0, strip);
    else screen.SetReserved(strip, 0);
}

// Takes the Ref by reference so that the caller's member is emptied as well. An empty Ref, or one
// whose object is already gone, is accepted.
void SimulatedAdNetwork::DestroyObject(Ref<GameObject>& object) {
    if (GameObject* go = object.get()) world_.Destroy(go);
    object.Reset();
}

AdInfo SimulatedAdNetwork::Info(AdFormat format) const {
    return AdInfo{UnitName(format), settings_.networkName, "Simulated " + std::string(UnitName(format)),
                  policy_->Revenue(format)};
}

// The revenue comes from the policy, as in Info; the instance id and country are the same
// constants for every impression.
ImpressionData SimulatedAdNetwork::Impression(AdFormat format, const std::string& placement) const {
    ImpressionData d;
    d.adNetwork = settings_.networkName;
    d.adUnit = UnitName(format);
    d.placement = placement;
    d.instanceName = "Simulated " + std::string(UnitName(format));
    d.instanceId = "0";
    d.country = "ZZ";
    d.revenue = policy_->Revenue(format);
    return d;
}

}  // namespace engine
