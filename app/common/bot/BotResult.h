#pragma once
// How far a route got: running, passed, or failed at a step with a message.
#include <string>

namespace app::bot {

/// Where a route stands.
struct BotResult {
    /// Not started (or stopped), playing, every step done, or stopped at a failing step.
    enum class State { Idle, Running, Passed, Failed };
    /// Where it stands.
    State state = State::Idle;
    /// Steps finished so far.
    int stepsDone = 0;
    /// Steps in the route.
    int stepCount = 0;
    /// The step that failed (its index), or -1.
    int failedStep = -1;
    /// On failure: the step, the player's position and what was expected.
    std::string message;
    /// Simulated seconds from Start to the end (or to now while running).
    double seconds = 0;

    /// Every step done.
    bool passed() const { return state == State::Passed; }
    /// Stopped at a failing step.
    bool failed() const { return state == State::Failed; }
};

}  // namespace app::bot
