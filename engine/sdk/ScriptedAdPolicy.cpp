/*
 * Keeps a first-in, first-out queue of outcomes for each format, with loads and shows apart. The
 * queuing methods append one outcome, and each Load or Show call takes one or falls back to the
 * default.
 */
#include "engine/sdk/ScriptedAdPolicy.h"

namespace engine {
namespace {
template <class T>
T Next(std::deque<T>& queue) {
    if (queue.empty()) return T{};
    T front = queue.front();
    queue.pop_front();
    return front;
}
// The result indexes arrays of three, so a format's numeric value must be 0 to 2.
size_t Slot(AdFormat f) { return static_cast<size_t>(f); }
}  // namespace

void ScriptedAdPolicy::FailNextLoad(AdFormat format) {
    AdLoadOutcome o;
    o.filled = false;
    loads[Slot(format)].push_back(o);
}

// Shares its queue with CloseNextEarly and NextShowLasts, so calls add up in order: this one
// followed by NextShowLasts(f, 5) makes the first show fail and the second last 5 seconds.
void ScriptedAdPolicy::FailNextShow(AdFormat format) {
    AdShowOutcome o;
    o.fails = true;
    shows[Slot(format)].push_back(o);
}

void ScriptedAdPolicy::CloseNextEarly(AdFormat format, double length) {
    AdShowOutcome o;
    o.closesEarly = true;
    o.length = length;
    shows[Slot(format)].push_back(o);
}

void ScriptedAdPolicy::NextShowLasts(AdFormat format, double length) {
    AdShowOutcome o;
    o.length = length;
    shows[Slot(format)].push_back(o);
}

AdLoadOutcome ScriptedAdPolicy::Load(AdFormat format) { return Next(loads[Slot(format)]); }
AdShowOutcome ScriptedAdPolicy::Show(AdFormat format) { return Next(shows[Slot(format)]); }

}  // namespace engine
