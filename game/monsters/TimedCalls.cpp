/*
 * Checks a list of delayed calls and plays it as one routine per activation. Run sorts indices and
 * leaves the list itself untouched, then waits only for the gap between neighbouring delays.
 */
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
    // Stopped first, so a repeated activation never leaves two cues running.
    StopRoutine("TimedCalls");
    StartRoutine(Run(), "TimedCalls");
}

engine::Routine TimedCalls::Run() {
    // Played in time order; calls with equal delays keep their written order.
    std::vector<size_t> order(calls.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) { return calls[a].delay < calls[b].delay; });
    float elapsed = 0;
    for (size_t i : order) {
        // Delays 3, 1, 1 play as entries 1, 2, 0 with waits of 1, none and 2 seconds.
        const float wait = calls[i].delay - elapsed;
        if (wait > 0) co_await engine::WaitForSeconds(wait);
        elapsed = calls[i].delay;
        // The copy keeps the binding alive even if the method it invokes changes the list.
        const engine::MethodBinding binding = calls[i].call;
        world().Guard(this, "TimedCalls", [&binding] { binding.Invoke(); });
    }
}

}  // namespace game

SH_REGISTER_COMPONENT(game::TimedCalls);
