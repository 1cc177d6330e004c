#pragma once
// Escape on a desktop (and a phone's back key, which SDL reports as AC_BACK and the key table
// turns into Escape) goes back one layer, as the screen's own buttons would: it closes the
// settings popup, else closes the pause popup (its resume button), else, while the gameplay HUD
// is up, presses the HUD's pause button; on other screens it does nothing. The game itself knows
// no Escape key; this lives with the desktop program.
#include "engine/scene/World.h"

namespace engine {
class Button;
}

namespace app {

/// The desktop's Escape key, pressing the HUD's pause operation or closing the popup it opened.
class PauseKey {
public:
    /// The game's pause operation, as its HUD button names it.
    static constexpr const char* kPauseMethod = "PauseGame";
    /// The pause popup's resume operation.
    static constexpr const char* kResumeMethod = "Hide";
    /// The settings popup's close operation.
    static constexpr const char* kCloseSettingsMethod = "HideSettings";

    /// Adds the input-applied hook that watches for Escape; returns the hook id.
    static int Install(engine::World& world);
    /// The HUD's pause button when the gameplay HUD is up, else nullptr.
    static engine::Button* FindPauseButton(engine::World& world);
    /// The button that closes the top-most open popup of the two (settings, pause), else nullptr.
    static engine::Button* FindCloseButton(engine::World& world);
    /// Goes back one layer (see above) unless the game is paused beneath an advertisement or in
    /// the background; true when it pressed a button.
    static bool Press(engine::World& world);
    /// Opens the pause popup when the HUD is up and free: for a game going to the background,
    /// which must come back paused. True when it opened it.
    static bool PauseForBackground(engine::World& world);
};

}  // namespace app
