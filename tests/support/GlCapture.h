#pragma once
// Pictures of a world drawn by the GL renderer: a hidden window to hold the GL context, the
// renderer put into the world, and its last frame read back and written as a PNG. Header-only
// because the helper programs in tests/helpers/ are built each from a single source file.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/PngWriter.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/scene/World.h"

namespace testsupport {

/// A hidden SDL window with a current GL 3.3 core context; closing it (its destructor) ends the
/// context, so every GL renderer must leave its world first.
class HiddenGlWindow {
public:
    HiddenGlWindow() = default;
    ~HiddenGlWindow() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    HiddenGlWindow(const HiddenGlWindow&) = delete;
    HiddenGlWindow& operator=(const HiddenGlWindow&) = delete;

    /// Opens the window at width x height pixels with its context current; false with the reason
    /// in `error` when there is no video device or no GL 3.3 core context.
    bool Open(const std::string& title, int width, int height, std::string& error) {
        // A subsystem of its own, so closing the window leaves the rest of SDL (audio) running.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no video device (") + SDL_GetError() + ")";
            return false;
        }
        video_ = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
        if (!context_) {
            error = std::string("no GL 3.3 core context (") + SDL_GetError() + ")";
            return false;
        }
        return true;
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool video_ = false;
};

/// Puts a GL renderer into `world` at the world's screen size and returns it; the world's render
/// world owns it. Needs a current GL context.
inline engine::GlRenderBackend& InstallGlBackend(engine::World& world) {
    const engine::ScreenSize& screen = engine::ScreenSize::Of(world);
    auto backend = std::make_unique<engine::GlRenderBackend>(world);
    backend->SetViewport(screen.width(), screen.height());
    // Screenshot runs can show the window's finished look (its checks compare the plain frame).
    if (std::getenv("SHIVERHALL_SHOTS_LOOK")) {
        backend->SetFinishing(true);
        backend->SetRenderScale(0.5f);
    }
    engine::GlRenderBackend& gl = *backend;
    engine::RenderWorld::Of(world).SetBackend(std::move(backend));
    return gl;
}

/// A frame read back from the GL renderer: RGBA8, top row first.
struct GlFrame {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
};

/// Writes w x h RGBA8 pixels (top row first) as a PNG; engine::WritePng is one.
using PngWriteFn = bool (*)(const std::filesystem::path& file, int w, int h, const std::vector<uint8_t>& rgba,
                            std::string& error);

/// Reads the renderer's last finished frame back and writes it to `file` with `write`; false
/// with the reason in `error`. The frame read lands in `frame` when one is given.
inline bool SaveFrame(engine::GlRenderBackend& gl, const std::filesystem::path& file, std::string& error,
                      GlFrame* frame = nullptr, PngWriteFn write = engine::WritePng) {
    GlFrame local;
    GlFrame& f = frame ? *frame : local;
    f.rgba = gl.ReadPixels(f.w, f.h);
    return write(file, f.w, f.h, f.rgba, error);
}

}  // namespace testsupport
