#pragma once
// Scripted input: events to deliver at given frames through a world's input step, for tests
// and the play-through bot.
#include <cstdint>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

class World;

class InputScript {
public:
    /// Delivers its events through the world's input step from now on.
    explicit InputScript(World& world);
    ~InputScript();
    InputScript(const InputScript&) = delete;

    /// Queues an event for the frame with that frame count.
    InputScript& At(int64_t frame, const InputEvent& e);
    InputScript& KeyDown(int64_t frame, KeyCode k) { return At(frame, {InputEvent::Kind::Key, k, true}); }
    InputScript& KeyUp(int64_t frame, KeyCode k) { return At(frame, {InputEvent::Kind::Key, k, false}); }
    /// Presses at `frame` and releases `frames` later.
    InputScript& Tap(int64_t frame, KeyCode k, int64_t frames = 1) { return KeyDown(frame, k).KeyUp(frame + frames, k); }
    InputScript& Touch(int64_t frame, int finger, glm::vec2 pos, TouchPhase phase);
    bool finished() const { return next_ >= events_.size(); }

private:
    struct Timed {
        int64_t frame;
        InputEvent event;
    };
    World& world_;
    int hook_;
    std::vector<Timed> events_;
    size_t next_ = 0;
};

}  // namespace engine
