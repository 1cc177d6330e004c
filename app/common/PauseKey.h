#pragma once
// Escape on a desktop does what the HUD's pause button does: while the gameplay HUD is up it
// presses that button (so a locked button, with the pause popup already open, does nothing),
// and on every other screen it does nothing. The game itself knows no Escape key; this lives
// with the desktop program.
#include "engine/scene/World.h"

namespace engine {
class Button;
}

namespace app {

/// The desktop's Escape key, pressing the HUD's pause operation.
class PauseKey {
public:
    /// The game's pause operation, as its HUD button names it.
    static constexpr const char* kPauseMethod = "PauseGame";

    /// Adds the input-applied hook that watches for Escape; returns the hook id.
    static int Install(engine::World& world);
    /// The HUD's pause button when the gameplay HUD is up, else nullptr.
    static engine::Button* FindPauseButton(engine::World& world);
    /// Presses the pause button if the HUD is up and the game is not paused beneath an
    /// advertisement; true when it pressed.
    static bool Press(engine::World& world);
};

}  // namespace app
