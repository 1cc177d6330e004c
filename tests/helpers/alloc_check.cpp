// Heap allocations of the steady frame: in each chapter the chapter table names (or
// SHIVERHALL_BENCH_MAPS), after the first two seconds of play (and the start-up's remote-config
// fetch) while the player stands and the monsters run, every heap allocation on the main thread
// during the whole frame (`World::Step`, from input to the render backend's end of frame) is
// counted: malloc, calloc and realloc, so operator new and the C libraries alike.
// The render backend is the null one (headless), or with --gl the GL one drawing 1280x720 into
// a hidden window (needs a display: run it under `xvfb-run -a`; exits 77 without one). The GL
// driver's own allocations on the main thread are counted and listed apart: a site reached
// through the GL driver before any of the game's code (Mesa's software rasteriser bins each
// draw into fresh blocks, whatever the game does) is the driver's; the buffer swap is not part
// of the world's frame and is left out.
// Prints allocations per frame and each call site that allocated, with its stack; exits 0 when
// the game's own steady frame allocates nothing, 1 otherwise (2 when the game cannot start).
//   alloc_check [--gl] [frames]   (default 300 frames per chapter)
#include <SDL.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "bench/BenchGame.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/sdk/RemoteConfig.h"

namespace {

constexpr int kDepth = 14;
constexpr int kSites = 128;

struct Site {
    void* frames[kDepth];
    int depth = 0;
    long count = 0;
    bool driver = false;
};

// True when, walking out from the allocation, a GL driver library comes before the game's
// own code (the driver's calls into X11 and the C runtimes are the driver's too).
bool InDriver(const Site& s) {
    for (int f = 2; f < s.depth; ++f) {
        Dl_info info{};
        if (!dladdr(s.frames[f], &info) || !info.dli_fname) return false;
        const char* name = std::strrchr(info.dli_fname, '/');
        name = name ? name + 1 : info.dli_fname;
        if (std::strstr(name, "_dri.so") || std::strncmp(name, "libGL", 5) == 0 ||
            std::strncmp(name, "libgallium", 10) == 0 || std::strncmp(name, "libLLVM", 7) == 0 ||
            std::strncmp(name, "libglapi", 8) == 0)
            return true;
        if (std::strncmp(name, "libshiverhall", 13) == 0 || std::strcmp(name, "alloc_check") == 0) return false;
    }
    return false;
}

thread_local bool tCounting = false;
thread_local bool tInside = false;
long gCount = 0;
Site gSites[kSites];
int gSiteCount = 0;
long gUnrecorded = 0;

void Record() {
    ++gCount;
    if (tInside) return;
    tInside = true;
    void* frames[kDepth];
    const int depth = backtrace(frames, kDepth);
    tInside = false;
    for (int i = 0; i < gSiteCount; ++i)
        if (gSites[i].depth == depth && std::memcmp(gSites[i].frames, frames, sizeof(void*) * static_cast<size_t>(depth)) == 0) {
            ++gSites[i].count;
            return;
        }
    if (gSiteCount == kSites) {
        ++gUnrecorded;
        return;
    }
    Site& s = gSites[gSiteCount++];
    std::memcpy(s.frames, frames, sizeof frames);
    s.depth = depth;
    s.count = 1;
}

// "exe(_ZN6engine5World4StepEd+0x1f) [0x...]" -> "engine::World::Step(double)+0x1f"
std::string Describe(const char* symbol) {
    std::string s = symbol;
    const auto open = s.find('('), plus = s.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return s;
    const std::string mangled = s.substr(open + 1, plus - open - 1);
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : mangled;
    std::free(name);
    if (out.size() > 160) out = out.substr(0, 157) + "...";
    return out;
}

// A hidden 1280x720 window with a GL 3.3 core context, for --gl.
struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool Open() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "alloc_check: no display: %s\n", SDL_GetError());
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("alloc_check", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) std::fprintf(stderr, "alloc_check: no GL 3.3 core context: %s\n", SDL_GetError());
        return context != nullptr;
    }
    ~GlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (window || context) SDL_Quit();
    }
};

}  // namespace

// Every heap allocation of the process goes through these (operator new calls malloc; Bullet,
// SQLite and the C libraries call it directly); they count, then hand over to glibc's.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
    if (tCounting) Record();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    if (tCounting) Record();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    if (tCounting) Record();
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}

int main(int argc, char** argv) {
    using namespace benchgame;
    bool gl = false;
    int frames = 300;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gl") == 0)
            gl = true;
        else
            frames = std::atoi(argv[i]);
    }
    GlWindow window;
    if (gl && !window.Open()) return 77;
    {
        void* warm[4];
        backtrace(warm, 4);  // loads the unwinder now, not inside a counted frame
    }
    long total = 0;
    int lateBuilds = 0;
    for (int chapter = 0; chapter < 3; ++chapter) {
        app::GameSession::Prepare prepare;
        engine::GlRenderBackend* glBackend = nullptr;
        if (gl)
            prepare = [&glBackend](engine::World& world) {
                engine::ScreenSize::Of(world).Set(1280, 720);
                auto backend = std::make_unique<engine::GlRenderBackend>(world);
                backend->SetViewport(1280, 720);
                backend->SetFinishing(true);  // as the window draws
                glBackend = backend.get();
                engine::RenderWorld::Of(world).SetBackend(std::move(backend));
            };
        HomeGame home = StartAtHome(prepare);
        if (!home.session) return 2;  // StartGame has said why
        if (!home.controller) {
            std::fprintf(stderr, "alloc_check: %s\n", home.why.c_str());
            return 2;
        }
        engine::World& world = home.session->world();
        home.controller->PlayChapter(chapter);
        // While the caches fill, the view makes one full turn: every program a chapter can show
        // must have been built when it loaded, not when it first comes into view.
        int turn = -1;
        const int hook = world.AddPhaseHook(engine::FramePhase::CameraDirector, [&](float) {
            if (turn < 0) return;
            if (engine::Camera* cam = engine::RenderWorld::Of(world).mainCamera())
                cam->transform()->SetRotation(engine::Transform::EulerToQuat({5, turn * 3.0f, 0}));
        }, 1 << 30);
        for (turn = 0; turn < 120; ++turn) world.Step(1.0 / 60.0);  // creation, first uses, caches filling
        turn = -1;
        world.RemovePhaseHook(hook);
        if (glBackend && glBackend->lateBuilds() > 0) {
            std::printf("alloc_check: %-28s %d programs built when first in view, not at load\n",
                        ChapterLabel(chapter).c_str(), glBackend->lateBuilds());
            lateBuilds += glBackend->lateBuilds();
        }
        // The start-up's remote-config fetch ends on a worker thread at a wall-clock moment and
        // then writes its cache once: an event, not the steady frame. Wait for it to settle.
        auto& remote = engine::RemoteConfig::Of(world);
        for (int i = 0; i < 2000 && remote.info().lastFetchStatus == engine::LastFetchStatus::Pending; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            world.Step(1.0 / 60.0);
        }
        for (int i = 0; i < 60; ++i) world.Step(1.0 / 60.0);  // its activation and cache write

        const long before = gCount;
        for (int i = 0; i < frames; ++i) {
            tCounting = true;
            world.Step(1.0 / 60.0);
            tCounting = false;
            if (gl) SDL_GL_SwapWindow(window.window);
        }
        const long n = gCount - before;
        total += n;
        std::printf("alloc_check: %-28s %ld allocations in %d steady frames (%.2f per frame)\n",
                    ChapterLabel(chapter).c_str(), n, frames, static_cast<double>(n) / frames);
        home.session.reset();
    }
    // Call sites, busiest first; a stack's first two frames are this file's.
    long driver = 0;
    for (int i = 0; i < gSiteCount; ++i)
        if ((gSites[i].driver = InDriver(gSites[i]))) driver += gSites[i].count;
    std::sort(gSites, gSites + gSiteCount, [](const Site& a, const Site& b) {
        return a.driver != b.driver ? b.driver : a.count > b.count;
    });
    for (int i = 0; i < gSiteCount; ++i) {
        std::printf("\nsite %d%s: %ld allocations\n", i + 1, gSites[i].driver ? " (GL driver)" : "", gSites[i].count);
        char** names = backtrace_symbols(gSites[i].frames, gSites[i].depth);
        for (int f = 2; names && f < gSites[i].depth; ++f) std::printf("    %s\n", Describe(names[f]).c_str());
        std::free(names);
    }
    // Unlisted sites cannot be told apart: they count as the game's.
    if (gUnrecorded) std::printf("(%ld allocations at further sites not listed)\n", gUnrecorded);
    const long own = total - driver;
    if (gl)
        std::printf("alloc_check: GL driver: %ld allocations inside the driver in %d frames (%.2f per frame)\n", driver,
                    frames * 3, static_cast<double>(driver) / (frames * 3));
    std::printf("alloc_check: %s backend: %s\n", gl ? "GL" : "null",
                own == 0 ? (gl ? "the game's steady frame allocates nothing" : "the steady frame allocates nothing")
                         : "the steady frame allocates");
    if (gl)
        std::printf("alloc_check: %s\n", lateBuilds == 0 ? "every program a chapter drew was built at its load"
                                                          : "programs were built in play (a stall)");
    return own == 0 && lateBuilds == 0 ? 0 : 1;
}
