#include "game/monsters/TimedCalls.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace game {

std::string TimedCalls::CheckFields() const {
    for (size_t i = 0; i < calls.size(); ++i) {
        // NaN is not below 0 and would break the ordering the sort relies on, hence the isfinite
        // test.
        if (!std::isfinite(calls[i].delay) || calls[i].delay < 0)
            return "calls[" + std::to_string(i) + "].delay must be 0 or more seconds";
        if (!calls[i].call.IsSet()) return "calls[" + std::to_string(i) + "].call needs a target and a method";
    }
    return {};
}

void TimedCalls::OnEnable() {
    if (made_ >= calls.size()) return;
    StopRoutine("TimedCalls");
    StartRoutine(Run(), "TimedCalls");
}

void TimedCalls::OnDisable() {
    // The routine ends with the object; the time it had waited counts when it goes on.
    if (runStart_ >= 0) elapsed_ = runBase_ + static_cast<float>(world().time.time - runStart_);
    runStart_ = -1;
}

engine::Routine TimedCalls::Run() {
    // Played in time order; calls with equal delays keep their written order.
    std::vector<size_t> order(calls.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) { return calls[a].delay < calls[b].delay; });
    // A cue cut off by a deactivation goes on where it stopped: a map shown again by a revive
    // must neither replay a scene nor drop the rest of it.
    runStart_ = world().time.time;
    runBase_ = elapsed_;
    while (made_ < order.size()) {
        const size_t i = order[made_];
        const float wait = calls[i].delay - elapsed_;
        if (wait > 0) {
            co_await engine::WaitForSeconds(wait);
            runStart_ = world().time.time;
            runBase_ = elapsed_ = calls[i].delay;
        }
        ++made_;
        const engine::MethodBinding binding = calls[i].call;
        world().Guard(this, "TimedCalls", [&binding] { binding.Invoke(); });
    }
    runStart_ = -1;
}

}  // namespace game

SH_REGISTER_COMPONENT(game::TimedCalls);
