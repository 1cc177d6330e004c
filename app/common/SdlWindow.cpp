/*
 * Owns SDL's video subsystem, one window and its GL context, acquired in that order by Open and
 * given back in reverse by the destructor. When Open fails midway it leaves what it already
 * acquired in the members, and the destructor releases it. The other methods check for a missing
 * window or pass over it, so they can be called before Open.
 */
#include "app/common/SdlWindow.h"

#include <cstdlib>
#include <cstring>

namespace app {

SdlWindow::~SdlWindow() {
    // The context goes before its window, and the video subsystem last. The flag matters because
    // SDL counts subsystem starts: only a start made by Open may be undone here.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::DisplayAvailable() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset.
    if ((!x || !*x) && (!wayland || !*wayland)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // SDL's dummy driver starts but cannot make GL windows.
    const char* driver = SDL_GetCurrentVideoDriver();
    // Compared before the quit below, while the driver is still running. That quit balances the
    // probe's own start, so Open begins with its own.
    const bool real = driver && std::strcmp(driver, "dummy") != 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

bool SdlWindow::Open(const std::string& title, int width, int height, bool vsync, std::string& error) {
    // The game is a touch game: SDL must not turn the mouse into touches (the interface
    // routes the mouse itself), while touches still arrive as touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    // Set at once, so the destructor undoes the start even if a later step fails.
    video_ = true;
#ifdef __EMSCRIPTEN__
    // WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // SDL reads these attributes when it creates the window and the context, so they must all be
    // set before then.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("the window cannot be created: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no GL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        error = std::string("the GL context cannot be made current: ") + SDL_GetError();
        return false;
    }
    // Adaptive vsync first (a late frame tears rather than waits a whole refresh), then plain.
    vsync_ = vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    return true;
}

void SdlWindow::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void SdlWindow::SetFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    // The flag follows only a successful switch, so after a failure the same request is tried
    // again.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void SdlWindow::Sizes(int& width, int& height, int& drawableWidth, int& drawableHeight) const {
    // Without a window every size is 1, never 0, so callers can divide by them.
    width = height = drawableWidth = drawableHeight = 1;
    if (!window_) return;
    SDL_GetWindowSize(window_, &width, &height);
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
}

// SDL never gives a window the id 0, so 0 matches none.
uint32_t SdlWindow::id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

}  // namespace app
