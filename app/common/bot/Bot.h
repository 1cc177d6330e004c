#pragma once
// The play-through bot: plays a route the way a player would, through the real input path only.
// It walks with a finger on the movement stick, turns the view with drags on the look pad, taps
// buttons where they are on screen and presses keys only for the game's keyboard controls. It
// looks at the world (positions, the navigation mesh, the centre of the view, the screens, the
// speech line, the advertisement overlay) but never calls game operations.
//
// Each frame, in the world's input phase (before the queued input is applied), it reads the
// state the last frame left and pushes the touches for this one. A step ends when what it waits
// for is seen; it fails when its timeout (simulated seconds, which run on while the game clock
// is paused) passes first, with the step, the player's position and what was expected.
//
// A full-screen advertisement that shows during a step that did not ask for one is closed with
// its close button after a moment, and an item-reward offer the route does not take is declined;
// the step's clock stands still meanwhile. A tap on a button
// that went down and up but did not click is tried again twice, then fails the step.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/common/bot/AdWatcher.h"
#include "app/common/bot/BotResult.h"
#include "app/common/bot/Fingers.h"
#include "app/common/bot/GameView.h"
#include "app/common/bot/PathFollower.h"
#include "app/common/bot/Route.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

namespace engine {
class World;
}

namespace app::bot {

/// How the bot behaves beyond what the route says.
struct BotOptions {
    /// Seconds an advertisement nobody asked for stays before the bot closes it.
    double closeUnaskedAdAfter = 1.0;
    /// Most look-pad travel per frame, in pixels, while facing and while walking.
    float facePixelsPerFrame = 40.0f;
    float walkPixelsPerFrame = 12.0f;
    /// Declines an item-reward offer that no step close ahead takes (off: it waits for the route).
    bool declineUnaskedOffers = false;
    /// Called with every line the bot logs (they also go to the debug log).
    std::function<void(const std::string&)> onLog;
};

/// Plays one route at a time in one world.
class Bot {
public:
    /// Order of its input-phase hook: after the ad network raised its events, before the
    /// queued input is applied.
    static constexpr int kHookOrder = -500;
    /// Seconds a watchAd step waits for a video before it taps the button that asked for it again.
    static constexpr double kRetapAfter = 3.0;
    /// Seconds a tap on the use button waits for it before the face step before it runs again,
    /// and how often that happens for one tap.
    static constexpr double kRefaceAfter = 1.0;
    static constexpr int kMostRefaces = 3;
    /// The item-reward popup's refusal button.
    static constexpr const char* kDeclineOffer = "ItemRewards/Panel/NoThanks";

    /// Adds its hook to the world; it idles until Start.
    explicit Bot(engine::World& world, BotOptions options = {});
    /// Lifts its fingers and removes its hook.
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    /// Starts playing a route from its first step (a route already running is dropped).
    void Start(Route route);
    /// Where the route stands.
    const BotResult& result() const { return result_; }
    /// True while a route is being played.
    bool running() const { return result_.state == BotResult::State::Running; }
    /// Steps the world frame by frame until the route passes or fails, or `maxSeconds` of
    /// simulated time have gone (then it fails with the current step).
    const BotResult& Run(double frameTime, double maxSeconds);
    /// Ends a route still running as failed at its current step, for a caller that steps the
    /// world itself and has reached its limit of `limitSeconds`.
    void GiveUp(double limitSeconds);

    /// What it sees of the world.
    const GameView& view() const { return view_; }
    /// The index (in the route) of the step being played, or -1 when no route runs.
    int currentStep() const { return running() ? static_cast<int>(current_) : -1; }
    /// Simulated seconds the current step has run.
    double stepSeconds() const;
    /// Whether a section's goal holds in the world now; `why` names the first condition that
    /// does not.
    bool GoalHolds(const SectionGoal& goal, std::string* why = nullptr) const;

private:
    enum class Tick { Running, Done, Failed };

    struct StepRun {
        double startedAt = 0;
        double deadline = 0;
        int phase = 0;
        int steadyFrames = 0;
        PathFollower path;
        bool goalSet = false;
        glm::vec3 goal{0.0f};
        glm::vec3 progressFrom{0.0f};
        double progressAt = 0;
        double movedAt = 0;
        std::string waiting;  // what it is waiting for now, for the failure message
        std::string failure;  // set with Tick::Failed
        int adClosedAtStart = 0;
        int adRewardedAtStart = 0;
        int rewardedOpenedAtStart = 0;
        bool adSeen = false;
        double retapAt = 0;
        bool refaceWanted = false;
        // A tap on a Button: whether it clicked, heard through a listener added for the tap.
        engine::Ref<engine::Button> tapped;
        int tapListener = -1;
        std::shared_ptr<bool> clicked;
        int tapTries = 0;
    };

    void Frame();
    void BeginStep();
    /// From a section whose goal holds to the next section (or the route's end).
    void SkipSection();
    void EndRoute(bool passed, const std::string& message);
    void Log(const std::string& line) const;
    std::string Where() const;

    Tick TickStep(const RouteStep& step);
    Tick Walk(const RouteStep& step);
    Tick Face(const RouteStep& step);
    Tick TapButton(const RouteStep& step);
    Tick PressKey(const RouteStep& step);
    Tick WatchAd(const RouteStep& step);
    bool HandleUnaskedAd();
    /// Declines an item-reward offer the route does not take (as a player busy elsewhere would).
    bool HandleUnaskedOffer();
    void DropTapListener();

    /// Drags the look pad to turn by these angles this frame; false when there is no pad.
    bool DragLook(float dPitch, float dYaw, float maxPixels);
    /// A finger-down point on this control, or nothing (`run_.waiting` says why).
    std::optional<glm::vec2> ControlPoint(engine::GameObject* control, const char* what);

    engine::World& world_;
    BotOptions options_;
    GameView view_;
    Fingers fingers_;
    AdWatcher ads_;
    int hook_ = 0;
    Route route_;
    size_t current_ = 0;
    StepRun run_;
    BotResult result_;
    double startedAt_ = 0;
    double lastRealtime_ = 0;
    double unaskedAdSince_ = -1;
    double unaskedOfferSince_ = -1;
    int refaces_ = 0;
    // Every speech line seen, across routes: what a player remembers having been told.
    std::vector<std::string> heard_;
};

}  // namespace app::bot
