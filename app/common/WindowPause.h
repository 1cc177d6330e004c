#pragma once
// The window's side of the application pause: a phone app is paused when it leaves the front,
// and a desktop window leaves the front when it loses the keyboard focus or is minimised.
// While paused the world gets OnApplicationPause(true), its sound holds, and the loop stops
// giving it game time (see WindowRun). The pause is lifted only if the window set it: a pause
// held by an advertisement over the game stays until the advertisement closes. Play that goes to
// the background opens the pause popup first, so the player returns to it and not to a chase.
#include "engine/scene/World.h"

namespace app {

/// Focus and visibility of the window, turned into the world's application pause.
class WindowPause {
public:
    /// What the window reports.
    enum class Event { FocusGained, FocusLost, Minimized, Restored, Hidden, Shown };

    /// Applies a window event; returns true when it changed whether the game is paused.
    bool Handle(engine::World& world, Event e);

    /// Focus lost, minimised or hidden.
    bool paused() const { return !focused_ || hidden_; }
    /// Minimised or hidden: nothing of the window can be seen, so nothing needs drawing.
    bool hidden() const { return hidden_; }

private:
    bool focused_ = true;
    bool hidden_ = false;
    bool ownsPause_ = false;
};

}  // namespace app
