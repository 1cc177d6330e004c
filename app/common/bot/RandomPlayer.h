#pragma once
// A player who does anything at all: holds the stick in random directions, drags the look pad,
// taps whatever button is visible and reachable (screens, popups, the HUD), refuses or watches
// the advertisements that show, and sends the app to the background and back. Every motion
// goes through the bot's fingers, so it reaches the game as a real finger's touches do. The same
// seed gives the same inputs in the same world.
#include <cstdint>
#include <random>

#include <glm/vec2.hpp>

#include "app/common/bot/AdWatcher.h"
#include "app/common/bot/Bot.h"
#include "app/common/bot/Fingers.h"
#include "app/common/bot/GameView.h"

namespace engine {
class World;
}

namespace app::bot {

/// How the random player behaves.
struct RandomPlayerOptions {
    /// Seed of its own random source (the game's shared sequence is left alone).
    uint64_t seed = 1;
    /// Real seconds one action lasts at most (a stick hold, a drag, a pause of the app).
    double longestAction = 2.5;
    /// Share of full-screen advertisements it watches to the end; the others it closes early.
    double watchAdShare = 0.5;
    /// Share of actions that send the app to the background for a moment.
    double pauseShare = 0.03;
};

/// Plays at random in one world, from its input-phase hook, until stopped or destroyed.
class RandomPlayer {
public:
    /// The same order as the route bot's hook: after the ad network, before queued input.
    static constexpr int kHookOrder = Bot::kHookOrder;

    /// What it has done so far.
    struct Stats {
        int64_t frames = 0;
        /// Actions started: taps, stick holds, drags, pauses and ad closes.
        int64_t inputs = 0;
        int64_t taps = 0;
        int64_t stickHolds = 0;
        int64_t drags = 0;
        int64_t appPauses = 0;
        /// Advertisements it let run to their end, and those it closed before.
        int64_t adsWatched = 0;
        int64_t adsClosed = 0;
    };

    /// Adds its hook to the world; it plays from the next frame.
    RandomPlayer(engine::World& world, RandomPlayerOptions options = {});
    /// Lifts its fingers, resumes the app if it paused it, and removes its hook.
    ~RandomPlayer();
    RandomPlayer(const RandomPlayer&) = delete;
    RandomPlayer& operator=(const RandomPlayer&) = delete;

    /// What it has done.
    const Stats& stats() const { return stats_; }
    /// Advertisements the network reported (opened, closed, rewards granted).
    const AdWatcher& ads() const { return ads_; }

private:
    enum class Action { Idle, Stick, Drag, Tap, Pause };

    void Frame();
    void HandleAd(double now);
    void StartAction(double now);
    bool TapSomething();
    double Uniform(double lo, double hi);
    bool Chance(double p);

    engine::World& world_;
    RandomPlayerOptions options_;
    GameView view_;
    Fingers fingers_;
    AdWatcher ads_;
    std::mt19937_64 random_;
    int hook_ = 0;
    Stats stats_;
    Action action_ = Action::Idle;
    double actionEnds_ = 0;
    glm::vec2 stickOffset_{0.0f};
    glm::vec2 dragDelta_{0.0f};
    bool pausedApp_ = false;
    // The advertisement shown now: whether it is watched, and when it is closed otherwise.
    bool adSeen_ = false;
    bool adWatch_ = false;
    double adCloseAt_ = 0;
};

}  // namespace app::bot
