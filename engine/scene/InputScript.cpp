/*
 * Feeds timed input events to a world: a hook on the Input phase pushes those now due and moves
 * next_ past them, so the waiting events are those from next_ on, sorted by frame.
 */
#include "engine/scene/InputScript.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace engine {

InputScript::InputScript(World& world) : world_(world) {
    hook_ = world_.AddPhaseHook(FramePhase::Input, [this](float) {
        while (next_ < events_.size() && events_[next_].frame <= world_.time.frameCount)
            world_.input.Push(events_[next_++].event);
    });
}

InputScript::~InputScript() { world_.RemovePhaseHook(hook_); }

InputScript& InputScript::At(int64_t frame, const InputEvent& e) {
    Timed t{frame, e};
    // Searching from next_ keeps an event for a past frame among the waiting ones, so it still
    // goes out.
    auto it = std::upper_bound(events_.begin() + static_cast<long>(next_), events_.end(), t,
                               [](const Timed& a, const Timed& b) { return a.frame < b.frame; });
    events_.insert(it, t);
    return *this;
}

InputScript& InputScript::Touch(int64_t frame, int finger, glm::vec2 pos, TouchPhase phase) {
    InputEvent e{InputEvent::Kind::Touch};
    e.id = finger;
    e.position = pos;
    e.phase = phase;
    return At(frame, e);
}

}  // namespace engine
