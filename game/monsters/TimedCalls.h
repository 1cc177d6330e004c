#pragma once
// A scene cue: each time its object becomes active, it calls a list of bound methods, each after
// its own delay from the activation. Maps use it where a script names "scene events": the large
// monster standing up, roaring and running, the tutorial markers moving on.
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

/// Calls its bindings at their delays after every activation; deactivation cancels the rest.
class TimedCalls : public engine::Component {
    SH_COMPONENT(TimedCalls)
public:
    /// The calls, in any order (each waits its own delay from the activation).
    std::vector<TimedCall> calls;

    void Reflect(engine::Reflector& r) override { r("calls", calls); }
    std::string CheckFields() const override;
    /// Starts the cue from its beginning.
    void OnEnable() override;

private:
    engine::Routine Run();
};

}  // namespace game
