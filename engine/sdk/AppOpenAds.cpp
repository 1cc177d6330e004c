/*
 * Simulates loading and showing app open advertisements on the world's real-time clock. Load, Show
 * and NotifyAppState only record state or post closures; Pump, hooked to the input phase, turns
 * due loads into posted results, ends an expired show and then drains the queue. Show and End are
 * a pair: the first saves the time scale and pauses the world, the second undoes both. shown_
 * marks that an advertisement holds the screen, so it also decides whether another Show is
 * refused.
 */
#include "engine/sdk/AppOpenAds.h"

#include "engine/sdk/AdCover.h"

namespace engine {
namespace {
// After the ad network's hook, so both services' events of one frame keep their own order.
constexpr int kHookOrder = -900;
}

const char* ToString(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

AppOpenAds::AppOpenAds(World& world) : world_(world) {
    hook_ = world_.AddPhaseHook(FramePhase::Input, [this](float) { Pump(); }, kHookOrder);
    AdCover::Of(world);  // what a shown advertisement looks like
}

AppOpenAds::~AppOpenAds() {
    // The hook's lambda captures this, so it must be gone before the object is.
    world_.RemovePhaseHook(hook_);
    if (shown_ && world_.time.timeScale == 0) world_.time.timeScale = savedTimeScale_;
}

double AppOpenAds::Now() const { return world_.time.realtimeSinceStartup; }

void AppOpenAds::Post(std::function<void()> fn) { queue_.Post(std::move(fn)); }

void AppOpenAds::Initialize(std::function<void()> onComplete) {
    if (onComplete) Post(std::move(onComplete));
}

void AppOpenAds::Load(const std::string& adUnit, int /*orientation*/, LoadCallback done) {
    // The due time is fixed here: with the default 1.5 s latency, a load requested at 10.0 is due
    // at 11.5, and changing the latency later does not move it.
    loads_.push_back({Now() + options_.loadLatencySeconds, adUnit, std::move(done)});
}

void AppOpenAds::Show(const std::shared_ptr<AppOpenAd>& ad) {
    if (!ad) return;
    if (shown_ || options_.showFails) {
        // An advertisement already on screen takes precedence over the configured failure when the
        // error is chosen.
        const AdError error{shown_ ? AdError::kAlreadyShowing : AdError::kShowFailed,
                            shown_ ? "An app open ad is already showing" : "The ad could not be presented"};
        Post([ad, error] {
            if (ad->onFailedToPresent) ad->onFailedToPresent(error);
        });
        return;
    }
    shown_ = ad;
    showEndsAt_ = Now() + options_.showSeconds;
    // Save before zeroing, otherwise End would restore 0 and leave the game clock stopped.
    savedTimeScale_ = world_.time.timeScale;
    world_.time.timeScale = 0;
    world_.SetApplicationPaused(true);
    // Currency and value are copied now, so a Configure call before the queue drains cannot alter
    // what this show reports.
    const std::string currency = options_.currency;
    const double value = options_.paidValue;
    Post([ad, currency, value] {
        if (ad->onPresented) ad->onPresented();
        if (ad->onImpressionRecorded) ad->onImpressionRecorded();
        if (ad->onPaid) ad->onPaid(currency, value);
    });
}

int AppOpenAds::secondsLeft() const {
    return shown_ ? AdSecondsLeft(showEndsAt_, Now()) : 0;
}

void AppOpenAds::Close() {
    if (shown_) End();
}

void AppOpenAds::End() {
    // shown_ is emptied before the dismissal is posted, so an onDismissed handler sees showing()
    // as false and may show the next advertisement.
    std::shared_ptr<AppOpenAd> ad = std::move(shown_);
    shown_.reset();
    // Give back the game's own scale unless the game set another one meanwhile.
    if (world_.time.timeScale == 0) world_.time.timeScale = savedTimeScale_;
    world_.SetApplicationPaused(false);
    Post([ad] {
        if (ad->onDismissed) ad->onDismissed();
    });
}

void AppOpenAds::NotifyAppState(AppState state) {
    Post([this, state] {
        // The copy is made at delivery, so a listener subscribed after NotifyAppState but before
        // the drain still hears this change.
        const auto listeners = appState_;  // a listener may subscribe another
        for (const auto& fn : listeners) fn(state);
    });
}

void AppOpenAds::Pump() {
    const double now = Now();
    for (size_t i = 0; i < loads_.size();) {
        if (loads_[i].due > now) {
            ++i;
            continue;
        }
        PendingLoad load = std::move(loads_[i]);
        // Erasing shifts the next load into slot i, so i stays put; with loads A and B both due, B
        // is handled at index 0 right after A.
        loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
        // Success or failure is settled when the load falls due, not when it was requested.
        const bool fails = options_.loadFails || load.adUnit.empty();
        Post([load = std::move(load), fails] {
            if (!load.done) return;
            if (fails) {
                // The error lives on this closure's stack, so the pointer given to done is valid
                // only during the call.
                const AdError error{load.adUnit.empty() ? AdError::kLoadFailed : AdError::kNoFill,
                                    load.adUnit.empty() ? "No ad unit id" : "No fill"};
                load.done(nullptr, &error);
            } else {
                auto ad = std::make_shared<AppOpenAd>();
                ad->adUnit = load.adUnit;
                load.done(ad, nullptr);
            }
        });
    }
    // Ending comes before the drain so that the dismissal is already queued when this frame's
    // callbacks run.
    if (shown_ && now >= showEndsAt_) End();
    queue_.Drain([this](const std::function<void()>& fn) { world_.Guard(nullptr, "app open ads", fn); });
}

}  // namespace engine
