// Heap allocations of the steady frame: in each chapter the chapter table names (or
// SHIVERHALL_BENCH_MAPS), after the first two seconds of play (and the start-up's remote-config
// fetch) while the player stands and the monsters run, every heap allocation on the main thread between the first input hook and the
// render phase is counted (malloc, calloc and realloc, so operator new and the C libraries
// alike; the render backend is the null one and is left out).
// Prints allocations per frame and each call site that allocated, with its stack; exits 0 when
// the steady frame allocates nothing, 1 otherwise (2 when the game cannot start).
//   alloc_check [frames]   (default 300 frames per chapter)
#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "bench/BenchGame.h"
#include "engine/sdk/RemoteConfig.h"

namespace {

constexpr int kDepth = 14;
constexpr int kSites = 128;

struct Site {
    void* frames[kDepth];
    int depth = 0;
    long count = 0;
};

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
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    {
        void* warm[4];
        backtrace(warm, 4);  // loads the unwinder now, not inside a counted frame
    }
    long total = 0;
    for (int chapter = 0; chapter < 3; ++chapter) {
        HomeGame home = StartAtHome();
        if (!home.session) return 2;  // StartGame has said why
        if (!home.controller) {
            std::fprintf(stderr, "alloc_check: %s\n", home.why.c_str());
            return 2;
        }
        engine::World& world = home.session->world();
        home.controller->PlayChapter(chapter);
        for (int i = 0; i < 120; ++i) world.Step(1.0 / 60.0);  // creation, first uses, caches filling
        // The start-up's remote-config fetch ends on a worker thread at a wall-clock moment and
        // then writes its cache once: an event, not the steady frame. Wait for it to settle.
        auto& remote = engine::RemoteConfig::Of(world);
        for (int i = 0; i < 2000 && remote.info().lastFetchStatus == engine::LastFetchStatus::Pending; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            world.Step(1.0 / 60.0);
        }
        for (int i = 0; i < 60; ++i) world.Step(1.0 / 60.0);  // its activation and cache write

        bool armed = false;
        const int on = world.AddPhaseHook(engine::FramePhase::Input, [&](float) { tCounting = armed; }, INT_MIN);
        const int off = world.AddPhaseHook(engine::FramePhase::Render, [&](float) { tCounting = false; }, INT_MIN);
        world.Step(1.0 / 60.0);  // the hooks' own first frame
        const long before = gCount;
        armed = true;
        for (int i = 0; i < frames; ++i) world.Step(1.0 / 60.0);
        armed = false;
        tCounting = false;
        world.RemovePhaseHook(on);
        world.RemovePhaseHook(off);
        const long n = gCount - before;
        total += n;
        std::printf("alloc_check: %-28s %ld allocations in %d steady frames (%.2f per frame)\n",
                    ChapterLabel(chapter).c_str(), n, frames, static_cast<double>(n) / frames);
        home.session.reset();
    }
    // Call sites, busiest first; a stack's first two frames are this file's.
    std::sort(gSites, gSites + gSiteCount, [](const Site& a, const Site& b) { return a.count > b.count; });
    for (int i = 0; i < gSiteCount; ++i) {
        std::printf("\nsite %d: %ld allocations\n", i + 1, gSites[i].count);
        char** names = backtrace_symbols(gSites[i].frames, gSites[i].depth);
        for (int f = 2; names && f < gSites[i].depth; ++f) std::printf("    %s\n", Describe(names[f]).c_str());
        std::free(names);
    }
    if (gUnrecorded) std::printf("(%ld allocations at further sites not listed)\n", gUnrecorded);
    std::printf("alloc_check: %s\n", total == 0 ? "the steady frame allocates nothing" : "the steady frame allocates");
    return total == 0 ? 0 : 1;
}
