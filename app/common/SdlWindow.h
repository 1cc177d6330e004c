#pragma once
// The game's desktop window: SDL video, one resizable window with a GL 3.3 core context, vsync
// when the driver gives it, and a desktop-fullscreen toggle. Closing it (or its destructor)
// ends the context, so everything that holds GL objects must go first.
#include <string>

#include <SDL.h>

namespace app {

/// One SDL window with its GL context, current on the calling thread.
class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// True when a display is there to open a window on: DISPLAY or WAYLAND_DISPLAY is set and
    /// SDL's video starts with a driver other than its dummy one.
    static bool DisplayAvailable();

    /// Opens the window (size in points) with a current GL 3.3 core context; vsync asks the
    /// driver to wait for the display; false with the reason in `error`.
    bool Open(const std::string& title, int width, int height, bool vsync, std::string& error);
    /// Shows the back buffer.
    void Swap();
    /// Desktop fullscreen on or off.
    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    /// Whether swapping waits for the display (so the loop need not pace itself).
    bool vsync() const { return vsync_; }

    /// The size in points, and the drawable size in pixels (larger on a HiDPI screen).
    void Sizes(int& width, int& height, int& drawableWidth, int& drawableHeight) const;
    /// SDL's id of the window, to match window events.
    uint32_t id() const;
    SDL_Window* handle() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool video_ = false;
    bool fullscreen_ = false;
    bool vsync_ = false;
};

}  // namespace app
