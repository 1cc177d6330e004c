#pragma once
// A scene cue: when its object becomes active, it calls a list of bound methods, each after its
// own delay. Maps use it where a script names "scene events": the large monster standing up,
// roaring and running, the tutorial markers moving on. Each call is made once per instance.
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/MethodBinding.h"

namespace game {

/// One call of a cue: `call` is made `delay` seconds of game time after the cue started.
struct TimedCall {
    float delay = 0;
    engine::MethodBinding call;
    void Reflect(engine::Reflector& r) { r("delay", delay)("call", call); }
};

/// Calls its bindings at their delays once; a deactivation holds the rest, the next activation
/// goes on with them (their delays counting the time already waited).
class TimedCalls : public engine::Component {
    SH_COMPONENT(TimedCalls)
public:
    /// The calls, in any order (each waits its own delay from the activation).
    std::vector<TimedCall> calls;

    void Reflect(engine::Reflector& r) override { r("calls", calls); }
    std::string CheckFields() const override;
    /// Starts the cue, or goes on with the calls not made yet.
    void OnEnable() override;
    /// Holds the calls not made yet.
    void OnDisable() override;

private:
    engine::Routine Run();
    size_t made_ = 0;
    float elapsed_ = 0;
    float runBase_ = 0;
    double runStart_ = -1;
};

}  // namespace game
