/*
 * Carries ad requests from the game to the mediation service and brings the results back. Start
 * picks the key, starts the service and subscribes; the listeners then reload ads, settle the
 * waiting callback or report revenue. An interstitial, asked for by a screen or by the countdown,
 * waits while BusyReason names a reason, is opened later by Update, and must still pass the
 * cool-down and readiness tests in OpenInterstitial. Rewarded videos skip both the wait and the
 * cool-down. Each kind keeps one callback slot, so a newer request replaces the callback of an
 * older one.
 */
#include "game/services/ManagerAds.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include <utility>

#include "engine/base/Debug.h"
#include "engine/input/Input.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/sdk/AdMediationService.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Attribution.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/core/MapController.h"
#include "game/core/PreConsts.h"
#include "game/core/Prefs.h"
#include "game/items/Items.h"
#include "game/player/SetCamControl.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/PausePopup.h"
#include "game/ui/PopupManager.h"

namespace game {

using engine::AdError;
using engine::AdInfo;
using engine::AdPlacement;
using engine::ImpressionData;
using engine::OfferwallCredit;

namespace {
// One text per event argument for the handlers' log lines.
std::string Detail(bool available) { return available ? "available" : "not available"; }
std::string Detail(const std::string& instanceId) { return "instance " + instanceId; }
// Takes the types without an overload of their own; for a bool or a std::string the plain
// functions above win, being exact matches that are not templates.
template <class T>
std::string Detail(const T& value) {
    return engine::Describe(value);
}
// The fold appends the arguments from left to right: LogLine("x", true) gives "ads: x |
// available", and without arguments only "ads: x" remains.
template <class... A>
std::string LogLine(const char* name, const A&... args) {
    std::string line = std::string("ads: ") + name;
    ((line += " | " + Detail(args)), ...);
    return line;
}

// Null counts as not shown, so callers may pass the result of an empty reference directly.
bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

// A hand on the controls: a finger, a mouse button, or a key that walks or jumps.
bool HandsOnControls(const engine::Input& in) {
    // The release of a button or key counts as well as the hold, so the quiet time that follows is
    // measured from letting go.
    if (!in.touchList().empty()) return true;
    for (int b = 0; b < 3; ++b)
        if (in.mouseHeld(b) || in.mouseDown(b) || in.mouseUp(b)) return true;
    using K = engine::KeyCode;
    for (K k : {K::W, K::A, K::S, K::D, K::UpArrow, K::DownArrow, K::LeftArrow, K::RightArrow, K::Space})
        if (in.Key(k) || in.KeyUp(k)) return true;
    return false;
}

// The puzzles judge in routines: the desk buttons' right answer runs the map's "MiniGame1Map1"
// (camera, wall move), the code lock's fourth digit a key's "MiniGame2Map3".
bool VerdictUnderWay(const MapController& map) {
    // Routines are found by name: these strings must stay equal to the names the puzzles start
    // them under, or a verdict would pass unnoticed and an ad could cover it.
    if (map.IsRoutineRunning("MiniGame1Map1")) return true;
    for (const auto& game : map.miniGames)
        for (const auto& piece : game.items)
            if (const Items* item = piece.get(); item && item->IsRoutineRunning("MiniGame2Map3")) return true;
    return false;
}
}  // namespace

// Chosen at compile time. An Apple desktop build has TARGET_OS_IPHONE at 0 and so gets "other".
// SelectAppKey compares these exact strings, so both must change together.
const char* ManagerAds::Platform() {
#if defined(__ANDROID__)
    return "android";
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return "ios";
#else
    return "other";
#endif
}

std::string ManagerAds::SelectAppKey(const std::string& platform, bool testMode, const std::string& settingsAndroidKey,
                                     const std::string& android, const std::string& ios,
                                     const std::string& unexpected) {
    // Test mode is tested before the platform, so even "ios" gets the settings' Android key here.
    // Any platform string other than the two below ends at the unexpected key.
    if (testMode) return settingsAndroidKey;
    if (platform == "android") return android;
    if (platform == "ios") return ios;
    return unexpected;
}

// The temporary lock ends with this statement, so the pointer does not keep the service alive.
// Test it for null and use it at once; do not store it.
engine::AdMediation* ManagerAds::Mediation() const { return mediation_.lock().get(); }

float ManagerAds::IntervalSeconds() const {
    // A timeShowAds of 45 gives 45 s, while 0 or -5 gives 60 s. Countdown and cool-down both take
    // their length from here, which keeps them equal.
    return timeShowAds > 0 ? static_cast<float>(timeShowAds) : static_cast<float>(kDefaultTimeShowAds);
}

// ---------------------------------------------------------------- start-up

void ManagerAds::Start() {
    world().DontDestroyOnLoad(gameObject());
    auto& service = engine::AdMediationService::Of(world());
    const engine::AdMediationSettings& settings = service.settings();
    // Only empty fields are filled, so a key set in code before Start is kept.
    if (appKeyAndroid.empty()) appKeyAndroid = settings.appKeyAndroid;
    if (appKeyIOS.empty()) appKeyIOS = settings.appKeyIOS;
    if (appKeyUnexpected.empty()) appKeyUnexpected = settings.appKeyUnexpected;
    appKey = SelectAppKey(Platform(), enableTestMode, settings.appKeyAndroid, appKeyAndroid, appKeyIOS,
                          appKeyUnexpected);
    // Must be set before ShowBanner below, which reaches the service through Mediation() and does
    // nothing while this is empty.
    mediation_ = service.shared();
    engine::AdMediation& mediation = service.mediation();
    mediation.ValidateIntegration();
    mediation.Init(appKey);
    // The listeners go in before the first loads, so that a failed load already finds the handler
    // that asks again.
    Subscribe(mediation);
    mediation.LoadInterstitial();
    mediation.LoadRewardedVideo();
    ShowBanner();
}

void ManagerAds::OnApplicationPause(bool paused) {
    if (engine::AdMediation* m = Mediation()) m->OnApplicationPause(paused);
}

// The removers hold references to events inside the mediation object, so they run only while it
// exists; the lock keeps it alive for the whole loop. If the service went first, its events went
// with it and the list is just emptied.
void ManagerAds::OnDestroy() {
    // The listeners hold this component's handle, not its address; still, leave no trace.
    if (auto alive = mediation_.lock())
        for (auto& remove : unsubscribe_) remove();
    unsubscribe_.clear();
}

// Connects one event to a log line and an action. The name is kept as a bare pointer, so pass a
// string literal. The matching remover is stored for OnDestroy.
template <class... A, class F>
void ManagerAds::On(engine::UiEvent<A...>& event, const char* name, F action, bool logAfter) {
    engine::Ref<ManagerAds> self(this);
    int id = event.AddListener([self, name, action, logAfter](A... args) {
        ManagerAds* m = self.get();
        // Only the instance in the slot acts, so a second manager never reports twice.
        if (!m || ManagerAds::ins.get() != m) return;
        if (!logAfter) engine::Debug::Log(LogLine(name, args...));
        action(*m, args...);
        if (logAfter) engine::Debug::Log(LogLine(name, args...));
    });
    // The event is captured by reference: the remover may be called only while the mediation
    // object that owns the event is alive.
    unsubscribe_.push_back([&event, id] { event.RemoveListener(id); });
}

void ManagerAds::Subscribe(engine::AdMediation& mediation) {
    auto& e = mediation.events;
    // The generic parameter pack fits every event signature, so one lambda serves all events that
    // are only logged.
    auto none = [](ManagerAds&, const auto&...) {};
    auto reloadInterstitial = [](ManagerAds& m, const auto&...) {
        if (auto* s = m.Mediation()) s->LoadInterstitial();
    };
    auto reloadRewarded = [](ManagerAds& m, const auto&...) {
        if (auto* s = m.Mediation()) s->LoadRewardedVideo();
    };

    On(e.initializationCompleted, "initialisation complete", none);

    On(e.interstitialReady, "interstitial ready", none);
    On(e.interstitialLoadFailed, "interstitial load failed", reloadInterstitial);
    On(e.interstitialOpened, "interstitial opened", none);
    On(e.interstitialShowSucceeded, "interstitial show succeeded", none);
    On(e.interstitialShowFailed, "interstitial show failed", none);
    On(e.interstitialClicked, "interstitial clicked", none);
    // The next ad is requested before the callback runs, so loading is under way whatever the
    // callback goes on to do.
    On(e.interstitialClosed, "interstitial closed", [](ManagerAds& m) {
        if (auto* s = m.Mediation()) s->LoadInterstitial();
        m.CompleteInterstitial();
    });

    On(e.rewardedOpened, "rewarded video opened", none);
    // When the reward came before the close, the flag is set and the callback has had its true, so
    // nothing more is reported. Without the flag, the close itself means the video was left early
    // and the answer is false.
    On(e.rewardedClosed, "rewarded video closed", [](ManagerAds& m) {
        if (auto* s = m.Mediation()) s->LoadRewardedVideo();
        if (!m.receivedRewardComplete) m.CompleteRewarded(false);
    });
    On(e.rewardedAvailabilityChanged, "rewarded video availability changed", none);
    On(e.rewardedStarted, "rewarded video started", none);
    On(e.rewardedEnded, "rewarded video ended", none);
    // The flag is set before the callback, because a callback that asks for another video resets
    // it in ShowRewarded; setting it afterwards would mark the new video as already rewarded.
    On(e.rewardedRewarded, "rewarded video rewarded", [](ManagerAds& m, const AdPlacement&) {
        m.receivedRewardComplete = true;
        m.CompleteRewarded(true);
    });
    // A failed show leaves the pending callback to be replaced by the next request.
    On(e.rewardedShowFailed, "rewarded video show failed", reloadRewarded);
    On(e.rewardedClicked, "rewarded video clicked", none);

    On(e.demandOnlyInterstitialReady, "demand-only interstitial ready", none);
    On(e.demandOnlyInterstitialLoadFailed, "demand-only interstitial load failed", reloadInterstitial);
    On(e.demandOnlyInterstitialOpened, "demand-only interstitial opened", none);
    On(e.demandOnlyInterstitialClosed, "demand-only interstitial closed", none);
    On(e.demandOnlyInterstitialShowFailed, "demand-only interstitial show failed", none);
    On(e.demandOnlyInterstitialClicked, "demand-only interstitial clicked", none);

    // From here to the rewarded ad group, events are only logged. The waiting rewarded callback is
    // settled by the rewarded video events above, not by these.
    On(e.demandOnlyRewardedLoaded, "demand-only rewarded video loaded", none);
    On(e.demandOnlyRewardedLoadFailed, "demand-only rewarded video load failed", none);
    On(e.demandOnlyRewardedOpened, "demand-only rewarded video opened", none);
    On(e.demandOnlyRewardedClosed, "demand-only rewarded video closed", none);
    On(e.demandOnlyRewardedShowFailed, "demand-only rewarded video show failed", none);
    On(e.demandOnlyRewardedClicked, "demand-only rewarded video clicked", none);
    On(e.demandOnlyRewardedRewarded, "demand-only rewarded video rewarded", none);

    On(e.rewardedAdOpened, "rewarded ad opened", none);
    On(e.rewardedAdClosed, "rewarded ad closed", none);
    On(e.rewardedAdAvailable, "rewarded ad available", none);
    On(e.rewardedAdUnavailable, "rewarded ad unavailable", none);
    On(e.rewardedAdShowFailed, "rewarded ad show failed", none);
    On(e.rewardedAdRewarded, "rewarded ad rewarded", none);
    On(e.rewardedAdClicked, "rewarded ad clicked", none);

    On(e.bannerLoaded, "banner loaded", none);
    // Destroys the failed banner first, then loads a fresh one at the current bannerPosition.
    On(e.bannerLoadFailed, "banner load failed", [](ManagerAds& m, const AdError&) {
        m.HideBanner();
        m.ShowBanner();
    });
    On(e.bannerClicked, "banner clicked", none);
    On(e.bannerScreenPresented, "banner screen presented", none);
    On(e.bannerScreenDismissed, "banner screen dismissed", none);
    On(e.bannerLeftApplication, "banner left application", none);

    On(e.offerwallAvailable, "offer wall availability changed", none);
    On(e.offerwallOpened, "offer wall opened", none);
    On(e.offerwallShowFailed, "offer wall show failed", none);
    On(e.offerwallCredited, "offer wall credited", none);
    On(e.offerwallCreditsFailed, "offer wall credits failed", none);
    On(e.offerwallClosed, "offer wall closed", none);

    // Only logged: revenue is reported from the next event alone, so one impression is not counted
    // through both. That event logs after its action, so its line follows the reports.
    On(e.impressionSuccess, "impression success", none);
    On(
        e.impressionDataReady, "impression data ready",
        [](ManagerAds& m, const ImpressionData& data) { m.ReportRevenue(data); }, true);
}

// ---------------------------------------------------------------- countdown

void ManagerAds::CheckShowAds(float timeInter) {
    requestedInterval = timeInter;
    // One countdown at a time: a revive or a quick chapter change restarts it rather than
    // adding a second routine on the same counter.
    StopRoutine("CheckShowAds");
    // The name has to match the one given to StopRoutine above, or restarting would leave two
    // countdowns running.
    StartRoutine(Countdown(), "CheckShowAds");
}

// Counts whole seconds while play lasts. With 60 s, the notice appears after 57 waits, showing 3,
// 2, 1 and 0, and then the ad is requested. The length is read only when an interval begins, so a
// timeShowAds changed midway applies from the next one.
engine::Routine ManagerAds::Countdown() {
    if (timeShowAds <= 0)
        engine::Debug::Log("ads: interval " + std::to_string(timeShowAds) + " s is not positive; counting " +
                           std::to_string(kDefaultTimeShowAds) + " s");
    timeShowAdsInGame = IntervalSeconds();
    while (true) {
        GameController* gc = GameController::ins.get();
        // Play has ended, so the routine ends too; it does not resume by itself and needs a new
        // CheckShowAds.
        if (!gc || !gc->inGame) co_return;
        // The counter stays at or below zero after a request; this refills it for the next
        // interval.
        if (timeShowAdsInGame <= 0) timeShowAdsInGame = IntervalSeconds();
        co_await engine::WaitForSeconds(1);
        timeShowAdsInGame -= 1;
        float left = timeShowAdsInGame;
        // Looked up again after each wait, since the HUD may have changed or gone in that second.
        GamePlayUI* hud = CurrentHud();
        if (hud && left <= 3) hud->ShowAdsInGame(true, left > 0 ? left : 0);
        // At or below zero: a remainder that skipped past 0 still fires instead of stalling.
        if (left <= 0) {
            if ((hud = CurrentHud())) hud->ShowAdsInGame(false, 0);
            RequestInterstitial({}, /*forPlay=*/true);
            // The next interval counts from the show, not from a request that had to wait.
            while (interstitialPending) co_await engine::NextFrame{};
        }
    }
}

// Waits as long as the span OpenInterstitial adds to coolDownEndsAt_, both being taken at the
// moment of the show.
engine::Routine ManagerAds::CoolDown() {
    co_await engine::WaitForSeconds(IntervalSeconds());
    checkShowFull = false;
}

// Tells whether a show is still barred, and may itself lift the bar. After a show at 100 s with a
// 60 s interval, a request at 130 s is barred and one at 160 s is not, even if CoolDown has yet to
// resume. The small tolerance absorbs rounding in the summed times.
bool ManagerAds::CoolingDown() {
    // The countdown's request and the end of the cool-down fall on the same frame, and the
    // countdown's routine is the older one, so it would run first and find the latch still
    // set: every second in-game interstitial would be lost. The clock decides instead.
    if (checkShowFull && world().time.time >= coolDownEndsAt_ - 1e-4) {
        // The routine must go along with the latch; left running, it could clear the latch of the
        // next show too early.
        StopRoutine("CoolDown");
        checkShowFull = false;
    }
    return checkShowFull;
}

// ---------------------------------------------------------------- showing

void ManagerAds::PreShow() {
    // Brings play to rest before a full-screen ad, so that the walk animation, step sound and
    // stick movement do not carry on beneath it. Call it before the show, as both openers do.
    GameController* gc = GameController::ins.get();
    if (Prefs::SAVE_REMOTECONTROL == 1 && gc)
        if (engine::Animator* a = gc->animRemoteControl.get()) a->SetEnabled(false);
    if (Prefs::SAVE_HANDCONTROL == 1 && gc)
        if (engine::Animator* a = gc->animhandControl.get()) a->SetInteger(PreConsts::ANIM_CHANGEANIMRUN, 0);
    StopNamedSound(PreConsts::AUDIO_STEP);
    ReleaseHudStick();
}

void ManagerAds::NoteTouches() {
    // Refreshed on each frame of contact, so the quiet time starts at the last one. It uses the
    // real-time clock, as BusyReason does; the two must stay on the same clock.
    if (HandsOnControls(world().input)) lastTouchAt_ = world().time.realtimeSinceStartup;
}

// Tests run from the general to those that matter only in play, and the first match is returned.
// After a release at 10.0 s, a request at 10.3 s is refused and one at 10.5 s passes this test.
const char* ManagerAds::BusyReason() {
    if (HandsOnControls(world().input)) {
        // Stamped here too, because a request can arrive before this frame's Update has noted the
        // touch.
        lastTouchAt_ = world().time.realtimeSinceStartup;
        return "a finger on the controls";
    }
    if (world().time.realtimeSinceStartup - lastTouchAt_ < kQuietSeconds) return "a touch moments ago";
    if (world().applicationPaused()) return "the app paused";
    PopupManager* popups = PopupManager::ins.get();
    if (popups && Shown(popups->pausePopup.get())) return "the pause popup";
    GamePlayUI* hud = CurrentHud();
    if (!Shown(hud)) return nullptr;  // the rest are moments of play
    GameController* gc = GameController::ins.get();
    if (gc && gc->loseGame) return "a kill under way";
    if (const MapController* map = CurrentMapController(); map && VerdictUnderWay(*map)) return "a puzzle verdict";
    const SetCamControl* look = CurrentPlayerLook();
    // Without a look component, or with no camTarget set, the tests that need it are skipped
    // rather than counted as busy.
    const engine::Transform* eye = look ? look->camTarget.get() : nullptr;
    if (look && (!look->isActiveAndEnabled() || (eye && !eye->gameObject()->activeInHierarchy())))
        return "the player frozen for a scene";
    if (engine::CameraBrain* brain = gc ? gc->cameraDirector.get() : nullptr) {
        // A blend counts as busy even when it leads back to the player's own camera.
        if (brain->isBlending()) return "a camera blend";
        const engine::VirtualCamera* live = brain->activeVirtualCamera();
        // One side is a camera and the other a transform, so they are compared through the game
        // object they sit on.
        if (live && eye && live->gameObject() != eye->gameObject()) return "a scripted camera";
    }
    return nullptr;
}

void ManagerAds::Update() {
    // Runs even with nothing waiting, since a request made later needs to know when the last touch
    // was.
    NoteTouches();
    if (!interstitialPending) return;
    GameController* gc = GameController::ins.get();
    if (pendingForPlay_ && !(gc && gc->inGame)) {
        // The countdown's break belongs to play: a loss or a win ends it, and the next start or
        // revive counts a new one. A result screen gets no interstitial it did not ask for.
        engine::Debug::Log("ads: the waiting interstitial ended with play");
        // No caller is left without an answer: pendingForPlay_ is true only when the latest
        // request was the countdown's, and that one carries no callback.
        interstitialPending = false;
        pendingCallback_ = nullptr;
        return;
    }
    if (BusyReason()) return;
    // Cleared before opening, because OpenInterstitial may run the callback at once and that
    // callback may put a new request in the queue; clearing afterwards would lose it. The exchange
    // below empties the slot first for the same reason.
    interstitialPending = false;
    engine::Debug::Log("ads: interstitial at a free moment");
    OpenInterstitial(std::exchange(pendingCallback_, nullptr));
}

void ManagerAds::ShowInterstitial(std::function<void()> callback) { RequestInterstitial(std::move(callback), false); }

// The forPlay mark survives only if every waiting request came from the countdown. If a screen's
// request waits and the countdown asks too, true && (false || false) gives false, so the end of
// play does not cancel the wait.
void ManagerAds::RequestInterstitial(std::function<void()> callback, bool forPlay) {
    if (const char* why = BusyReason()) {
        // A screen's request that already waits keeps waiting past the end of play.
        pendingForPlay_ = forPlay && (!interstitialPending || pendingForPlay_);
        if (!interstitialPending) engine::Debug::Log(std::string("ads: interstitial waits for a free moment (") + why + ")");
        interstitialPending = true;
        pendingCallback_ = std::move(callback);
        return;
    }
    // A request at a free moment takes the place of one still waiting, so that Update does not
    // open a second ad for the older one.
    interstitialPending = false;
    pendingCallback_ = nullptr;
    OpenInterstitial(std::move(callback));
}

// Either shows the ad and keeps the callback for its close, or runs the callback straight away, so
// the caller's flow goes on in both cases. CoolingDown comes first in the test because it may
// release an expired latch.
void ManagerAds::OpenInterstitial(std::function<void()> callback) {
    engine::AdMediation* m = Mediation();
    if (!CoolingDown() && m && m->IsInterstitialReady()) {
        PreShow();
        checkShowFull = true;
        coolDownEndsAt_ = world().time.time + IntervalSeconds();
        // No earlier CoolDown can still be running here: the latch was clear, which means that
        // routine either finished or was stopped.
        StartRoutine(CoolDown(), "CoolDown");
        // Stored before the show, so that a close event finds it however soon it comes.
        OnInterstitialClosed = std::move(callback);
        m->ShowInterstitial();
        engine::Analytics::LogEvent(PreConsts::FB_INTER_AD_SHOW);
        return;
    }
    if (callback) world().Guard(this, "interstitial callback", callback);
}

void ManagerAds::ShowRewarded(std::function<void(bool)> callback) {
    // The slot is filled and the flag reset before anything is shown, since the event handlers and
    // the failure path below both read them.
    OnCompleteRewardMethod = std::move(callback);
    receivedRewardComplete = false;
    engine::AdMediation* m = Mediation();
    if (m && m->IsRewardedVideoAvailable()) {
        PreShow();
        m->ShowRewardedVideo();
        engine::Analytics::LogEvent(PreConsts::FB_VIDEO_REWARD_AD_SHOW);
        return;
    }
    // A load that did not fill is not retried by anyone else: ask again, so the next request
    // can find one (the network answers "already loaded" when one is on its way or ready).
    if (m) m->LoadRewardedVideo();
    CompleteRewarded(false);
}

// An empty slot means the outcome was already given, so a second call does nothing; this is what
// limits each request to one answer.
void ManagerAds::CompleteRewarded(bool value) {
    if (!OnCompleteRewardMethod) return;
    // Cleared before the call: a callback that asks for another video sets its own.
    auto callback = std::move(OnCompleteRewardMethod);
    // A moved-from std::function is not guaranteed to be empty, so this assignment is what makes
    // the test at the top reliable.
    OnCompleteRewardMethod = nullptr;
    world().Guard(this, "rewarded callback", [&] { callback(value); });
}

// Ads opened by the countdown have no callback and stop at the first line. The slot is emptied
// before the call, so a callback may ask for another interstitial.
void ManagerAds::CompleteInterstitial() {
    if (!OnInterstitialClosed) return;
    auto callback = std::move(OnInterstitialClosed);
    OnInterstitialClosed = nullptr;
    world().Guard(this, "interstitial callback", callback);
}

void ManagerAds::ShowBanner() {
    if (engine::AdMediation* m = Mediation()) m->LoadBanner(engine::BannerSize::BANNER, bannerPosition);
}

// This destroys the banner rather than concealing it, so showing one again means a new load
// through ShowBanner.
void ManagerAds::HideBanner() {
    if (engine::AdMediation* m = Mediation()) m->DestroyBanner();
}

// ---------------------------------------------------------------- revenue

void ManagerAds::ReportRevenue(const ImpressionData& data) {
    // Tests whether a value is present, not its size: a revenue of 0 is still reported, while a
    // missing one is not passed off as 0.
    if (!data.revenue) {
        engine::Debug::LogError("ads: impression without a revenue value; not reported");
        return;
    }
    double revenue = *data.revenue;
    engine::AdRevenueRecord record;
    record.source = "ironsource_sdk";
    record.revenue = revenue;
    record.currency = "USD";
    record.adRevenueNetwork = data.adNetwork;
    record.adRevenueUnit = data.adUnit;
    record.adRevenuePlacement = data.placement;
    engine::Attribution::TrackAdRevenue(record);
    // Receives the same amount and currency as the attribution record above, so the two services'
    // totals can be compared. The value goes as a number, not as text.
    engine::Analytics::LogEvent("ad_impression", {{"ad_platform", std::string("ironSource")},
                                                  {"ad_source", data.adNetwork},
                                                  {"ad_unit_name", data.adUnit},
                                                  {"ad_format", data.instanceName},
                                                  {"currency", std::string("USD")},
                                                  {"value", revenue}});
}

}  // namespace game

SH_REGISTER_COMPONENT(game::ManagerAds);
