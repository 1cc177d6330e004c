#include "app/common/WindowRun.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/FrameClock.h"
#include "app/common/GameStartup.h"
#include "app/common/PauseKey.h"
#include "app/common/SdlInput.h"
#include "app/common/SdlWindow.h"
#include "app/common/WindowPause.h"
#ifdef __EMSCRIPTEN__
#include "app/common/bot/AutoplayRun.h"
#include "app/common/bot/GameView.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#endif
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/base/Debug.h"
#include "engine/render/DynamicResolution.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "game/core/ComfortPrefs.h"

namespace app {
namespace {

constexpr int kDefaultScreenshotFrames = 30;
// The finished look draws the 3D at half the window in 2 x 2 blocks (and costs a quarter).
constexpr float kLookScale = 0.5f;
constexpr int kTargetFps = 60;
#ifndef __EMSCRIPTEN__
constexpr Uint32 kPausedWaitMs = 100;  // a paused window still redraws now and then
#endif

// Counts from an arbitrary start, so only the difference between two calls means anything.
double Now() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

// A device that will not open is logged and dropped without touching the mixer; the game starts
// either way.
void InstallSound(engine::World& world) {
    auto device = std::make_unique<engine::SdlAudioBackend>();
    std::string why;
    if (!device->Open(why)) {
        engine::Debug::Log("sound: " + why + "; the game plays silent");
        return;
    }
    // Both are read before the move below, after which device must not be used.
    const std::string driver = device->driver();
    const engine::AudioFormat f = device->deviceFormat();
    if (world.Service<engine::AudioMixer>().SetBackend(std::move(device)))
        engine::Debug::Log("sound: " + driver + ", " + std::to_string(f.sampleRate) + " Hz, " +
                           std::to_string(f.channels) + " channels");
}

/// The game in a window: the window and its input, the session, the frame loop and the
/// closing screenshot. The window is the first member: it outlives the session, whose
/// renderer holds GL objects.
class WindowGame {
public:
    explicit WindowGame(const AppOptions& options)
        : options_(options),
          fixedStep_(options.screenshot.has_value()),
          dynamic_(options.plain && !options.renderScale && !options.retro && !fixedStep_),
          frameLimit_(FrameLimit(options, fixedStep_)) {}

    int Run() {
        if (!OpenWindow()) return 1;
        int status = 1;
        if (!StartSession(status)) return status;
        engine::Debug::Log(std::string("window: ") + std::to_string(options_.width) + "x" +
                           std::to_string(options_.height) + (window_.vsync() ? ", vsync" : ", no vsync"));
#ifdef __EMSCRIPTEN__
        // The browser calls each frame (at its display's rate); main returns and the game, on
        // the heap, goes on until the page closes.
        emscripten_set_main_loop_arg(&WindowGame::BrowserFrame, this, 0, 0);
        return 0;
#endif
        const int frames = Loop();
        if (fixedStep_ && !WriteScreenshot(frames)) return 1;
        session_.reset();
        return engine::Debug::ErrorCount() == 0 ? 0 : 1;
    }

private:
    static int FrameLimit(const AppOptions& options, bool fixedStep) {
        if (options.frames >= 0) return fixedStep ? std::max(options.frames, 1) : options.frames;  // a screenshot needs a frame
        return fixedStep ? kDefaultScreenshotFrames : -1;
    }

    engine::World& world() { return session_->world(); }

    bool OpenWindow() {
        std::string error;
        if (window_.Open("Shiverhall", options_.width, options_.height, !fixedStep_, error)) return true;
        std::fprintf(stderr, "shiverhall: %s\n", error.c_str());
        return false;
    }

    bool StartSession(int& status) {
        try {
            session_ = GameSession::Start(options_, [this](engine::World& world) { InstallBackends(world); }, status);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "shiverhall: the window cannot start: %s\n", e.what());
            status = 1;
            return false;
        }
        return session_ != nullptr;
    }

    /// The GL renderer, the window's sizes, the sound device and the pause key, put into the
    /// world before the game starts.
    void InstallBackends(engine::World& world) {
        auto backend = std::make_unique<engine::GlRenderBackend>(world);
        gl_ = backend.get();
        // The look: the 3D at half size in whole blocks, finished as it is enlarged. A screenshot
        // is a fixed picture, so it never follows the measured frame time.
        gl_->SetFinishing(!options_.plain);
        const float plainScale = dynamic_ ? dynamicScale_.scale() : 1.0f;
        gl_->SetRenderScale(options_.renderScale.value_or(options_.plain ? plainScale : kLookScale));
        if (options_.retro) gl_->SetFixedSceneSize(480, 270);
        LogRenderScale();
        engine::RenderWorld::Of(world).SetBackend(std::move(backend));
        ApplySizes(world);
        InstallSound(world);
        PauseKey::Install(world);
    }

    void LogRenderScale() const {
        const char* named = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string renderer = named ? named : "an unnamed renderer";
        char line[256];
        if (dynamic_)
            std::snprintf(line, sizeof line, "render: 3D scale follows the frame time, %.2f..%.2f, on %s",
                          dynamicScale_.settings().floor, dynamicScale_.settings().ceiling, renderer.c_str());
        else
            std::snprintf(line, sizeof line, "render: 3D at %s (%s) on %s",
                          options_.retro ? "480 x 270" : ("scale " + std::to_string(gl_->renderScale()).substr(0, 4)).c_str(),
                          options_.retro           ? "--retro"
                          : options_.renderScale ? "--render-scale"
                          : !options_.plain      ? "the finished look"
                                                 : "screenshot",
                          renderer.c_str());
        engine::Debug::Log(line);
    }

    void ApplySizes(engine::World& world) {
        int w, h, dw, dh;
        window_.Sizes(w, h, dw, dh);
        input_.SetSizes(w, h, dw, dh);
        engine::ScreenSize::Of(world).Set(dw, dh);
        // Touch travel is measured in drawable pixels: the display's density, scaled to them.
#ifdef __EMSCRIPTEN__
        // A CSS pixel is the browser's point, and SDL's display density there already counts the
        // device pixel ratio that the drawable size carries: the ratio alone is the density.
        if (w > 0) engine::ScreenSize::Of(world).SetDpi(engine::ScreenSize::kReferenceDpi * static_cast<float>(dw) / static_cast<float>(w));
#else
        float ddpi = 0;
        const int display = SDL_GetWindowDisplayIndex(window_.handle());
        if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0 && w > 0)
            engine::ScreenSize::Of(world).SetDpi(ddpi * static_cast<float>(dw) / static_cast<float>(w));
#endif
        if (gl_) gl_->SetViewport(dw, dh);
    }

    /// Runs frames until the window closes or the frame limit is reached; returns the frames run.
    int Loop() {
        while (Frame()) {
        }
        return frames_;
    }

    /// One turn of the loop; false when the loop ends.
    bool Frame() {
        if (quit_ || (frameLimit_ >= 0 && frames_ >= frameLimit_)) return false;
        const double frameStart = Now();
        PumpEvents();
        if (quit_) return false;
        if (pause_.hidden()) return true;  // minimised: nothing to draw, nothing runs

        // Paused but visible: drawn again, never advanced.
        const double dt = fixedStep_ ? options_.frameTime : pause_.paused() ? 0.0 : clock_.Tick(frameStart);
        const double workStart = Now();
#ifdef __EMSCRIPTEN__
        if (autoplay_) StepAutoplay();
        else world().Step(dt);
        work_.Add(Now() - workStart);
#else
        world().Step(dt);
#endif
        ++frames_;
        const bool last = frameLimit_ >= 0 && frames_ >= frameLimit_;
        if (last && fixedStep_) return false;  // the screenshot reads this frame before any swap
        window_.Swap();
        if (last) return false;
        if (!fixedStep_) PaceFrame(frameStart, workStart);
        return true;
    }

#ifdef __EMSCRIPTEN__
public:
    /// What the page's test reads between frames: the scene, the screens shown, the player's
    /// feet and view, the time scale, the screen in pixels and CSS pixels, the world's work per
    /// frame since the last read, and the play-through bot's lines.
    std::string Probe() {
        if (!session_) return "{}";
        engine::World& w = world();
        bot::GameView view(w);
        char buf[768];
        const auto feet = view.playerFeet();
        const engine::Camera* cam = view.camera();
        const glm::vec3 fwd = cam ? cam->transform()->forward() : glm::vec3(0);
        int cw, ch, dw, dh;
        window_.Sizes(cw, ch, dw, dh);
        const WorkFigure work = work_.Take();
        std::snprintf(buf, sizeof buf,
                      "{\"frame\":%d,\"scene\":%d,\"screens\":\"%s\",\"player\":%s,\"feet\":[%.3f,%.3f,%.3f],"
                      "\"forward\":[%.4f,%.4f,%.4f],\"timeScale\":%.3f,\"paused\":%s,\"css\":[%d,%d],\"pixels\":[%d,%d],"
                      "\"dpi\":%.1f,\"workMs\":%.3f,\"workMaxMs\":%.3f,\"workFrames\":%d,\"renderScale\":%.3f,"
                      "\"autoplayRunning\":%s,\"autoplay\":",
                      frames_, w.activeSceneIndex(), view.ShownScreens().c_str(), feet ? "true" : "false",
                      feet ? feet->x : 0.0f, feet ? feet->y : 0.0f, feet ? feet->z : 0.0f, fwd.x, fwd.y, fwd.z,
                      w.time.timeScale, pause_.paused() ? "true" : "false", cw, ch, dw, dh,
                      engine::ScreenSize::Of(w).dpi(), work.meanMs, work.maxMs, work.frames,
                      gl_ ? gl_->renderScale() : 0.0f, autoplay_ ? "true" : "false");
        return std::string(buf) + JsonString(autoplayLines_) + "}";
    }

    /// The screen box of the object at `path` in CSS pixels from the page's top-left corner,
    /// as [left, top, right, bottom], or null when there is no such element.
    std::string CssRect(const std::string& path) {
        if (!session_) return "null";
        engine::GameObject* go = world().Find(path);
        const engine::RectTransform* rt = go ? go->GetComponent<engine::RectTransform>() : nullptr;
        if (!rt) return "null";
        int cw, ch, dw, dh;
        window_.Sizes(cw, ch, dw, dh);
        const engine::UiRect r = rt->screenRect();
        const float sx = static_cast<float>(cw) / static_cast<float>(dw), sy = static_cast<float>(ch) / static_cast<float>(dh);
        char buf[128];
        std::snprintf(buf, sizeof buf, "[%.1f,%.1f,%.1f,%.1f]", r.min.x * sx, (static_cast<float>(dh) - r.max.y) * sy,
                      r.max.x * sx, (static_cast<float>(dh) - r.min.y) * sy);
        return buf;
    }

    /// Starts the play-through bot on chapters first..last through the same route runner as
    /// --autoplay: the routes' touches go into the game's input, the world steps in fixed
    /// sixtieths of a second, `stepsPerFrame` of them per page frame (one picture each).
    void StartAutoplay(int first, int last, int stepsPerFrame) {
        if (!session_) return;
        bot::AutoplaySettings settings;
        settings.chapters.clear();
        for (int c = std::max(first, 1); c <= std::min(last, 3); ++c) settings.chapters.push_back(c);
        autoplaySteps_ = std::clamp(stepsPerFrame, 1, 32);
        autoplayLines_.clear();
        autoplay_ = std::make_unique<bot::ChapterPlayer>(world(), settings);
    }

private:
    struct WorkFigure {
        double meanMs = 0, maxMs = 0;
        int frames = 0;
    };
    // The world's work per page frame, summed until the page reads it.
    struct WorkMeter {
        double sum = 0, max = 0;
        int frames = 0;
        void Add(double seconds) {
            sum += seconds;
            max = std::max(max, seconds);
            ++frames;
        }
        WorkFigure Take() {
            WorkFigure f{frames ? sum * 1000.0 / frames : 0.0, max * 1000.0, frames};
            *this = WorkMeter{};
            return f;
        }
    };

    static std::string JsonString(const std::string& text) {
        std::string out = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                out += c == '\n' ? "\\n" : " ";
            } else {
                out += c;
            }
        }
        return out + "\"";
    }

    void StepAutoplay() {
        auto& render = engine::RenderWorld::Of(world());
        for (int i = 0; i < autoplaySteps_; ++i) {
            if (!autoplay_->Advance()) {
                render.drawing = true;
                for (const bot::ChapterOutcome& o : autoplay_->outcomes())
                    autoplayLines_ += "autoplay: " + bot::DescribeOutcome(o) + "\n";
                if (!autoplay_->homeError().empty())
                    autoplayLines_ += "autoplay: the home screen never showed: " + autoplay_->homeError() + "\n";
                engine::Debug::Log(autoplayLines_);
                autoplay_.reset();
                return;
            }
            render.drawing = i == autoplaySteps_ - 1;
            world().Step(1.0 / 60.0);
        }
        render.drawing = true;
    }

    double lastFrameStart_ = 0;  // 0: none yet, or the game was paused since
    std::unique_ptr<bot::ChapterPlayer> autoplay_;
    int autoplaySteps_ = 1;
    std::string autoplayLines_;
    WorkMeter work_;

private:
    static void BrowserFrame(void* self) {
        auto* game = static_cast<WindowGame*>(self);
        if (!game->Frame()) {
            emscripten_cancel_main_loop();
            game->session_.reset();
        }
    }
#endif

    void PumpEvents() {
        SDL_Event e;
#ifndef __EMSCRIPTEN__
        if (pause_.paused() && SDL_WaitEventTimeout(&e, kPausedWaitMs)) Handle(e);
#endif
        while (SDL_PollEvent(&e)) Handle(e);
    }

    void Handle(const SDL_Event& e) {
        if (e.type == SDL_QUIT) {
            quit_ = true;
        } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == window_.id()) {
            OnWindowEvent(e.window);
        } else if (e.type == SDL_KEYDOWN && !e.key.repeat && SdlInput::IsFullscreenToggle(e.key)) {
            window_.SetFullscreen(!window_.fullscreen());
        } else if (!pause_.paused()) {
            input_.Handle(e, world());
        }
    }

    static std::optional<WindowPause::Event> PauseEventOf(Uint8 event) {
        switch (event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: return WindowPause::Event::FocusGained;
            case SDL_WINDOWEVENT_FOCUS_LOST: return WindowPause::Event::FocusLost;
            case SDL_WINDOWEVENT_MINIMIZED: return WindowPause::Event::Minimized;
            case SDL_WINDOWEVENT_RESTORED: return WindowPause::Event::Restored;
            case SDL_WINDOWEVENT_HIDDEN: return WindowPause::Event::Hidden;
            case SDL_WINDOWEVENT_SHOWN: return WindowPause::Event::Shown;
            default: return std::nullopt;
        }
    }

    void OnWindowEvent(const SDL_WindowEvent& we) {
        if (we.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            ApplySizes(world());
            return;
        }
        if (fixedStep_) return;  // a scripted run is not paused by the desktop around it
        const std::optional<WindowPause::Event> pe = PauseEventOf(we.event);
        if (!pe || !pause_.Handle(world(), *pe)) return;
        if (pause_.paused()) input_.ReleaseAll(world());
        else clock_.Reset();  // the time away is not owed to the game
    }

    /// Keeps to the target frame rate; the 3D scale follows the frame's measured work.
    void PaceFrame(double frameStart, double workStart) {
        // Vsync may be refused or ignored; the loop then keeps to the target by itself.
        const int fps = FrameClock::TargetFps(world().targetFrameRate, kTargetFps, game::ComfortPrefs::FrameCap());
#ifdef __EMSCRIPTEN__
        // WebGL draws after the frame's code has returned (the browser composites, a software
        // rasterizer or the phone's GPU does the pixels), so the code's own time misses most of
        // the cost: the interval between the page's frames holds all of it.
        (void)workStart;
        const double interval = lastFrameStart_ > 0 ? frameStart - lastFrameStart_ : 0;
        lastFrameStart_ = pause_.paused() ? 0 : frameStart;
        if (dynamic_ && gl_ && !pause_.paused() && interval > 0) FollowFrameTime(fps, interval * 1000.0);
#else
        if (dynamic_ && gl_ && !pause_.paused()) FollowFrameTime(fps, (Now() - workStart) * 1000.0);
#endif
#ifndef __EMSCRIPTEN__
        // In the browser the page's animation frames set the pace.
        const double left = FrameClock::PaceSeconds(frameStart, Now(), fps);
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
#endif
    }

    void FollowFrameTime(int fps, double frameMs) {
        // The frame's work including the swap, where a software rasterizer does its pixels.
        dynamicScale_.SetBudget(1000.0f / static_cast<float>(std::max(fps, 1)));
        const float before = gl_->renderScale();
        gl_->SetRenderScale(dynamicScale_.Update(frameMs));
        if (gl_->renderScale() == before) return;
        char line[96];
        std::snprintf(line, sizeof line, "render: 3D scale %.3f -> %.3f", before, gl_->renderScale());
        engine::Debug::Log(line);
    }

    bool WriteScreenshot(int frames) {
        int w = 0, h = 0;
        std::vector<uint8_t> pixels = gl_ ? gl_->ReadPixels(w, h) : std::vector<uint8_t>{};
        std::string why;
        if (!engine::WritePng(*options_.screenshot, w, h, pixels, why)) {
            std::fprintf(stderr, "shiverhall: the screenshot cannot be written: %s\n", why.c_str());
            return false;
        }
        std::printf("shiverhall: screenshot %s, %dx%d, %d frames, scene %d\n", options_.screenshot->c_str(), w, h,
                    frames, world().activeSceneIndex());
        return true;
    }

    const AppOptions& options_;
    const bool fixedStep_;
    const bool dynamic_;
    const int frameLimit_;
    SdlWindow window_;
    SdlInput input_;
    WindowPause pause_;
    FrameClock clock_;
    engine::DynamicResolution dynamicScale_;
    engine::GlRenderBackend* gl_ = nullptr;
    std::unique_ptr<GameSession> session_;
    bool quit_ = false;
    int frames_ = 0;
};

}  // namespace

#ifdef __EMSCRIPTEN__
namespace {
WindowGame* browserGame = nullptr;
}

int RunWindow(const AppOptions& options) {
    // The frames run after main has returned: the options and the game live on the heap.
    auto* kept = new AppOptions(options);
    // The window is the page: its size in CSS pixels (SDL scales by the device pixel ratio).
    kept->width = std::max(1, EM_ASM_INT({ return window.innerWidth; }));
    kept->height = std::max(1, EM_ASM_INT({ return window.innerHeight; }));
    browserGame = new WindowGame(*kept);
    return browserGame->Run();
}
}  // namespace app

extern "C" EMSCRIPTEN_KEEPALIVE const char* shiverhall_probe() {
    static std::string last;
    last = app::browserGame ? app::browserGame->Probe() : std::string("{}");
    return last.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* shiverhall_rect(const char* path) {
    static std::string last;
    last = app::browserGame && path ? app::browserGame->CssRect(path) : std::string("null");
    return last.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void shiverhall_autoplay(int first, int last, int stepsPerFrame) {
    if (app::browserGame) app::browserGame->StartAutoplay(first, last, stepsPerFrame);
}

namespace app {
#else
int RunWindow(const AppOptions& options) { return WindowGame(options).Run(); }
#endif

}  // namespace app
