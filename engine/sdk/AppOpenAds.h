#pragma once
// The app-open advertisement service of a world, local implementation beside the simulated
// ad network: a load fills (or fails) after a latency, a shown advertisement covers the game
// for a fixed real-time length and closes itself. Every completion and event is raised from
// the world's input phase, never from inside the call that caused it.
//
// While one is shown the game is paused as a covered phone app is: applicationPaused true and
// the game clock held (time scale 0), both given back when it closes.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/MainThreadQueue.h"

namespace engine {

/// Whether the application is in front of the player.
enum class AppState { Foreground, Background };
/// "Foreground" or "Background".
const char* ToString(AppState state);

/// How the local service behaves; tests change it before a load or a show.
struct AppOpenAdOptions {
    double loadLatencySeconds = 1.5;
    /// How long a shown advertisement stays on screen (real time).
    double showSeconds = 5;
    bool loadFails = false;
    bool showFails = false;
    std::string currency = "USD";
    double paidValue = 0.0015;
};

/// One loaded app-open advertisement; its owner sets the handlers before showing it.
struct AppOpenAd {
    std::string adUnit;
    std::function<void()> onDismissed;
    std::function<void(const AdError&)> onFailedToPresent;
    std::function<void()> onPresented;
    std::function<void()> onImpressionRecorded;
    std::function<void(const std::string& currency, double value)> onPaid;
};

class AppOpenAds final : public WorldService {
public:
    /// Orientation value of a portrait advertisement.
    static constexpr int kPortrait = 1;
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;

    explicit AppOpenAds(World& world);
    ~AppOpenAds() override;
    AppOpenAds(const AppOpenAds&) = delete;
    AppOpenAds& operator=(const AppOpenAds&) = delete;

    /// The service of a world (created on first use).
    static AppOpenAds& Of(World& world) { return world.Service<AppOpenAds>(); }

    void Configure(AppOpenAdOptions options) { options_ = std::move(options); }
    /// Starts the service; onComplete runs on a later frame.
    void Initialize(std::function<void()> onComplete);
    /// Loads an advertisement for the unit; done runs once, on a later frame, with the
    /// advertisement or with an error (an empty unit id is an error).
    void Load(const std::string& adUnit, int orientation, LoadCallback done);
    /// Shows a loaded advertisement; raises presented, impression and paid, then dismissed when
    /// it closes, or failed to present. A second show while one is on screen fails.
    void Show(const std::shared_ptr<AppOpenAd>& ad);
    /// Closes the shown advertisement at once, as its close button does.
    void Close();
    /// True while an advertisement is on screen.
    bool showing() const { return shown_ != nullptr; }
    /// Whole seconds of real time before the shown advertisement closes itself (0 when none).
    int secondsLeft() const;

    /// Listeners of application state changes; they run on the main thread.
    void SubscribeAppState(std::function<void(AppState)> fn) { appState_.push_back(std::move(fn)); }
    /// The platform reports a state change; listeners run on the next frame.
    void NotifyAppState(AppState state);

    /// Completes due loads, closes a finished advertisement and raises queued callbacks.
    void Pump();

private:
    struct PendingLoad {
        double due = 0;
        std::string adUnit;
        LoadCallback done;
    };
    double Now() const;
    void Post(std::function<void()> fn);
    void End();

    World& world_;
    int hook_ = 0;
    MainThreadQueue queue_;
    AppOpenAdOptions options_;
    std::vector<PendingLoad> loads_;
    std::vector<std::function<void(AppState)>> appState_;
    std::shared_ptr<AppOpenAd> shown_;
    double showEndsAt_ = 0;
    float savedTimeScale_ = 1;
};

}  // namespace engine
