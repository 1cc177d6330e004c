#pragma once
// SDL input into a world's Input queue. Keys go through one table; touches become the engine's
// touches with small finger ids (0 and up, in landing order); the mouse stays the mouse, which
// the interface routes as one more finger (EventSystem::kMousePointerId), so on the gameplay HUD
// a press and drag on the left drives the stick, on the right the look pad, and a click presses
// a button. Mouse events that SDL makes up from touches are dropped: the touch is the truth.
//
// Positions: SDL gives window points from the top-left (touches as 0..1 of the window); the
// engine wants drawable pixels from the bottom-left, so a HiDPI window is scaled as well.
#include <cstdint>
#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "engine/input/Input.h"
#include "engine/scene/World.h"

namespace app {

/// The engine key for an SDL key code (KeyCode::None for keys the game does not know).
engine::KeyCode KeyFromSdl(SDL_Keycode key);

/// One row of the key table.
struct SdlKeyRow {
    SDL_Keycode sdl;
    engine::KeyCode key;
};
/// Every SDL key the game hears, with the engine key it becomes.
const std::vector<SdlKeyRow>& SdlKeyTable();

/// Translates SDL events into a world's input.
class SdlInput {
public:
    /// The window's size in points and its drawable size in pixels (call on open and resize).
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    /// Pushes the input of one SDL event into the world; false when the event was not input.
    bool Handle(const SDL_Event& e, engine::World& world);
    /// Lets go of everything held, as ordinary events (keys up, buttons up, fingers cancelled),
    /// so the next frame sees the edges and the interface drops its presses (focus loss).
    void ReleaseAll(engine::World& world);

    /// A mouse position in window points to engine pixels.
    glm::vec2 MouseToScreen(int x, int y) const;
    /// A touch position (0..1 of the window) to engine pixels.
    glm::vec2 TouchToScreen(float x, float y) const;

    /// True for the keys that toggle fullscreen (F11, Alt+Enter); the game never hears them.
    static bool IsFullscreenToggle(const SDL_KeyboardEvent& key);

private:
    struct Finger {
        SDL_TouchID device;
        SDL_FingerID finger;
        int id;
        glm::vec2 last;  // where it was last seen, in engine pixels
    };
    int FingerId(SDL_TouchID device, SDL_FingerID finger, bool create);
    void DropFinger(int id);

    int windowW_ = 1280, windowH_ = 720;
    int drawableW_ = 1280, drawableH_ = 720;
    std::vector<Finger> fingers_;
    bool mouseHeld_[3] = {};
    std::vector<engine::KeyCode> keysHeld_;
};

}  // namespace app
