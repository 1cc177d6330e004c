#include "app/common/WindowRun.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/common/FrameClock.h"
#include "app/common/GameStartup.h"
#include "app/common/PauseKey.h"
#include "app/common/SdlInput.h"
#include "app/common/SdlWindow.h"
#include "app/common/WindowPause.h"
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
constexpr int kTargetFps = 60;
constexpr Uint32 kPausedWaitMs = 100;  // a paused window still redraws now and then

double Now() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

void InstallSound(engine::World& world) {
    auto device = std::make_unique<engine::SdlAudioBackend>();
    std::string why;
    if (!device->Open(why)) {
        engine::Debug::Log("sound: " + why + "; the game plays silent");
        return;
    }
    const std::string driver = device->driver();
    const engine::AudioFormat f = device->deviceFormat();
    if (world.Service<engine::AudioMixer>().SetBackend(std::move(device)))
        engine::Debug::Log("sound: " + driver + ", " + std::to_string(f.sampleRate) + " Hz, " +
                           std::to_string(f.channels) + " channels");
}

}  // namespace

int RunWindow(const AppOptions& options) {
    using namespace engine;
    const bool fixedStep = options.screenshot.has_value();
    int frameLimit = options.frames >= 0 ? options.frames : (fixedStep ? kDefaultScreenshotFrames : -1);
    if (fixedStep && frameLimit < 1) frameLimit = 1;  // a screenshot needs a frame

    SdlWindow window;  // declared first: it outlives the session, whose renderer holds GL objects
    std::string error;
    if (!window.Open("Shiverhall", options.width, options.height, !fixedStep, error)) {
        std::fprintf(stderr, "shiverhall: %s\n", error.c_str());
        return 1;
    }
    SdlInput input;
    WindowPause pause;
    FrameClock clock;
    GlRenderBackend* gl = nullptr;
    const bool dynamic = !options.renderScale && !options.retro && !fixedStep;
    DynamicResolution dynamicScale;

    auto applySizes = [&](World& world) {
        int w, h, dw, dh;
        window.Sizes(w, h, dw, dh);
        input.SetSizes(w, h, dw, dh);
        ScreenSize::Of(world).Set(dw, dh);
        // Touch travel is measured in drawable pixels: the display's density, scaled to them.
        float ddpi = 0;
        const int display = SDL_GetWindowDisplayIndex(window.handle());
        if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0 && w > 0)
            ScreenSize::Of(world).SetDpi(ddpi * static_cast<float>(dw) / static_cast<float>(w));
        if (gl) gl->SetViewport(dw, dh);
    };

    int status = 1;
    std::unique_ptr<GameSession> session;
    try {
        session = GameSession::Start(
            options,
            [&](World& world) {
                auto backend = std::make_unique<GlRenderBackend>(world);
                gl = backend.get();
                const char* named = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
                const std::string renderer = named ? named : "an unnamed renderer";
                // A screenshot is a fixed picture, so it never follows the measured frame time.
                gl->SetRenderScale(options.renderScale.value_or(dynamic ? dynamicScale.scale() : 1.0f));
                if (options.retro) gl->SetFixedSceneSize(480, 270);
                char line[256];
                if (dynamic)
                    std::snprintf(line, sizeof line, "render: 3D scale follows the frame time, %.2f..%.2f, on %s",
                                  dynamicScale.settings().floor, dynamicScale.settings().ceiling, renderer.c_str());
                else
                    std::snprintf(line, sizeof line, "render: 3D at %s (%s) on %s",
                                  options.retro ? "480 x 270" : ("scale " + std::to_string(gl->renderScale()).substr(0, 4)).c_str(),
                                  options.retro ? "--retro" : options.renderScale ? "--render-scale" : "screenshot",
                                  renderer.c_str());
                Debug::Log(line);
                RenderWorld::Of(world).SetBackend(std::move(backend));
                applySizes(world);
                InstallSound(world);
                PauseKey::Install(world);
            },
            status);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "shiverhall: the window cannot start: %s\n", e.what());
        return 1;
    }
    if (!session) return status;
    World& world = session->world();
    Debug::Log(std::string("window: ") + std::to_string(options.width) + "x" + std::to_string(options.height) +
               (window.vsync() ? ", vsync" : ", no vsync"));

    auto onWindowEvent = [&](const SDL_WindowEvent& we) {
        switch (we.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: applySizes(world); return;
            default: break;
        }
        if (fixedStep) return;  // a scripted run is not paused by the desktop around it
        WindowPause::Event pe;
        switch (we.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: pe = WindowPause::Event::FocusGained; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: pe = WindowPause::Event::FocusLost; break;
            case SDL_WINDOWEVENT_MINIMIZED: pe = WindowPause::Event::Minimized; break;
            case SDL_WINDOWEVENT_RESTORED: pe = WindowPause::Event::Restored; break;
            case SDL_WINDOWEVENT_HIDDEN: pe = WindowPause::Event::Hidden; break;
            case SDL_WINDOWEVENT_SHOWN: pe = WindowPause::Event::Shown; break;
            default: return;
        }
        if (!pause.Handle(world, pe)) return;
        if (pause.paused()) input.ReleaseAll(world);
        else clock.Reset();  // the time away is not owed to the game
    };

    bool quit = false;
    auto handle = [&](const SDL_Event& e) {
        if (e.type == SDL_QUIT) {
            quit = true;
        } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == window.id()) {
            onWindowEvent(e.window);
        } else if (e.type == SDL_KEYDOWN && !e.key.repeat && SdlInput::IsFullscreenToggle(e.key)) {
            window.SetFullscreen(!window.fullscreen());
        } else if (!pause.paused()) {
            input.Handle(e, world);
        }
    };

    int frames = 0;
    while (!quit && (frameLimit < 0 || frames < frameLimit)) {
        const double frameStart = Now();
        SDL_Event e;
        if (pause.paused() && SDL_WaitEventTimeout(&e, kPausedWaitMs)) handle(e);
        while (SDL_PollEvent(&e)) handle(e);
        if (quit) break;
        if (pause.hidden()) continue;  // minimised: nothing to draw, nothing runs

        // Paused but visible: drawn again, never advanced.
        const double dt = fixedStep ? options.frameTime : pause.paused() ? 0.0 : clock.Tick(frameStart);
        const double workStart = Now();
        world.Step(dt);
        ++frames;
        const bool last = frameLimit >= 0 && frames >= frameLimit;
        if (last && fixedStep) break;  // the screenshot reads this frame before any swap
        window.Swap();
        if (last) break;
        if (!fixedStep) {
            // Vsync may be refused or ignored; the loop then keeps to the target by itself.
            const int fps = FrameClock::TargetFps(world.targetFrameRate, kTargetFps, game::ComfortPrefs::FrameCap());
            // The frame's work including the swap, where a software rasterizer does its pixels.
            if (dynamic && gl && !pause.paused()) {
                dynamicScale.SetBudget(1000.0f / static_cast<float>(std::max(fps, 1)));
                const float before = gl->renderScale();
                gl->SetRenderScale(dynamicScale.Update((Now() - workStart) * 1000.0));
                if (gl->renderScale() != before) {
                    char line[96];
                    std::snprintf(line, sizeof line, "render: 3D scale %.3f -> %.3f", before, gl->renderScale());
                    Debug::Log(line);
                }
            }
            const double left = FrameClock::PaceSeconds(frameStart, Now(), fps);
            if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
        }
    }

    if (fixedStep) {
        int w = 0, h = 0;
        std::vector<uint8_t> pixels = gl ? gl->ReadPixels(w, h) : std::vector<uint8_t>{};
        std::string why;
        if (!WritePng(*options.screenshot, w, h, pixels, why)) {
            std::fprintf(stderr, "shiverhall: the screenshot cannot be written: %s\n", why.c_str());
            return 1;
        }
        std::printf("shiverhall: screenshot %s, %dx%d, %d frames, scene %d\n", options.screenshot->c_str(), w, h, frames,
                    world.activeSceneIndex());
    }
    session.reset();
    return Debug::ErrorCount() == 0 ? 0 : 1;
}

}  // namespace app
