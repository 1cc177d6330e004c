// The GL renderer at 1280 x 720: frame time median and 99th percentile of a 200-object room, and
// of each chapter the chapter table names (or SHIVERHALL_BENCH_MAPS) seen along a fixed camera
// path; BM_RenderChapters also prints the peak resident size after all three chapters (run it
// alone with --benchmark_filter=BM_RenderChapters for the windowed game's figure). The last
// argument of BM_RenderChapters and BM_RenderRoom is the render scale in percent (100: the
// scene at full size; 50: what the window picks on a software rasteriser; 0: the retro look, a
// fixed 480 x 270 scene).
// Needs a display (run it under `xvfb-run -a`, with LIBGL_ALWAYS_SOFTWARE=1 for Mesa's
// llvmpipe); without one every benchmark is skipped with a message.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "bench/BenchGame.h"
#include "bench/BenchGl.h"
#include "game/core/MapController.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/ScreenSteps.h"

using namespace engine;

namespace {

constexpr int kWidth = benchgame::kGlWidth;
constexpr int kHeight = benchgame::kGlHeight;

// One hidden window and context for the whole run.
benchgame::HiddenGlWindow& Context() {
    static benchgame::HiddenGlWindow c("bench_render");
    return c;
}

// False, with the benchmark skipped and why, when there is no GL context to draw with.
bool HaveContext(benchmark::State& state) {
    benchgame::HiddenGlWindow& gl = Context();
    if (!gl.context) state.SkipWithError(("skipped, " + gl.why).c_str());
    return gl.context != nullptr;
}

// Gives `world` a GL backend drawing the whole screen, the scene at `renderScale` of it.
GlRenderBackend& InstallBackend(World& world, float renderScale = 1.0f) {
    ScreenSize::Of(world).Set(kWidth, kHeight);
    auto owned = std::make_unique<GlRenderBackend>(world);
    owned->SetViewport(kWidth, kHeight);
    if (renderScale > 0) owned->SetRenderScale(renderScale);
    else owned->SetFixedSceneSize(480, 270);  // 0: the retro look
    GlRenderBackend& backend = *owned;
    RenderWorld::Of(world).SetBackend(std::move(owned));
    return backend;
}

std::shared_ptr<Material> MakeMaterial(int i) {
    auto m = std::make_shared<Material>();
    m->name = "M" + std::to_string(i);
    m->SetColor(Color(0.2f + 0.07f * static_cast<float>(i % 10), 0.18f, 0.16f, 1));
    if (i % 3 == 0) {
        auto t = std::make_shared<Texture>();
        t->recipe = i % 2 ? Texture::Recipe::Noise : Texture::Recipe::Checker;
        t->width = t->height = 64;
        t->cellSize = 8;
        t->colorA = Color(0.5f, 0.45f, 0.4f);
        t->colorB = Color(0.2f, 0.18f, 0.16f);
        t->Generate();
        m->mainTexture = AssetRef<Texture>(t);
    }
    return m;
}

// A dim, fogged room: floor, four walls, 200 props in a grid around the camera, `lamps`
// point lights, one label, and a HUD. With `indicators` every prop carries a lamp in material
// slot 1 and the prop nearest the camera is highlighted.
void BuildRoom(World& world, int lamps, bool indicators = false) {
    RenderSettings& s = RenderWorld::Of(world).settings;
    s.ambientLight = Color(0.06f, 0.06f, 0.08f);
    s.fog = true;
    s.fogColor = Color(0.05f, 0.06f, 0.08f);
    s.fogMode = RenderSettings::FogMode::ExponentialSquared;
    s.fogDensity = 0.08f;

    GameObject* cam = world.CreateObject("Camera");
    cam->tag = Camera::kMainCameraTag;
    cam->transform.SetPositionAndRotation({0, 1.6f, -9}, Transform::EulerToQuat({8, 0, 0}));
    cam->AddComponent<Camera>()->backgroundColor = s.fogColor;
    GameObject* moon = world.CreateObject("Moon");
    moon->transform.SetRotation(Transform::EulerToQuat({60, -30, 0}));
    moon->AddComponent<Light>()->intensity = 0.3f;
    for (int i = 0; i < lamps; ++i) {
        GameObject* lamp = world.CreateObject("Lamp");
        lamp->transform.SetPosition({-7.5f + 3.0f * static_cast<float>(i), 2.5f, static_cast<float>(i % 3) * 4.0f});
        auto* l = lamp->AddComponent<Light>();
        l->type = Light::LightType::Point;
        l->color = Color(1, 0.7f, 0.4f);
        l->range = 6;
    }

    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 12; ++i) materials.push_back(MakeMaterial(i));
    auto lampLight = std::make_shared<Material>();
    lampLight->SetColor(Material::kEmissionColor, Color::green());
    auto place = [&](const char* name, PrimitiveMesh mesh, glm::vec3 p, glm::vec3 scale, int material) {
        GameObject* go = world.CreateObject(name);
        go->transform.SetPosition(p);
        go->transform.SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->sharedMaterials.emplace_back(materials[static_cast<size_t>(material)]);
        return r;
    };
    place("Floor", PrimitiveMesh::Plane, {0, 0, 0}, {2, 1, 2}, 0);
    place("WallN", PrimitiveMesh::Box, {0, 2, 10}, {20, 4, 0.2f}, 1);
    place("WallS", PrimitiveMesh::Box, {0, 2, -10}, {20, 4, 0.2f}, 1);
    place("WallE", PrimitiveMesh::Box, {10, 2, 0}, {0.2f, 4, 20}, 2);
    place("WallW", PrimitiveMesh::Box, {-10, 2, 0}, {0.2f, 4, 20}, 2);
    const PrimitiveMesh kinds[] = {PrimitiveMesh::Box, PrimitiveMesh::Sphere, PrimitiveMesh::Cylinder,
                                   PrimitiveMesh::Capsule};
    for (int i = 0; i < 195; ++i) {
        const float x = -9 + static_cast<float>(i % 15) * 1.3f, z = -6 + static_cast<float>(i / 15) * 1.2f;
        const float h = 0.3f + 0.1f * static_cast<float>(i % 5);
        MeshRenderer* prop = place("Prop", kinds[i % 4], {x, h, z}, {0.5f, h, 0.5f}, 3 + i % 9);
        if (!indicators) continue;
        prop->sharedMaterials.emplace_back(lampLight);
        prop->highlighted = i == 7;  // front row, middle: in view and near
    }
    GameObject* label = world.CreateObject("Label");
    label->transform.SetPosition({0, 3, 9.8f});
    auto* t = label->AddComponent<TextMesh>();
    t->text = "DO NOT LOOK BACK";
    t->characterSize = 0.6f;
    t->anchor = TextMesh::Anchor::MiddleCenter;

    GameObject* hud = world.CreateObject("Hud");
    hud->AddComponent<Canvas>();
    for (int i = 0; i < 6; ++i) {
        GameObject* b = world.CreateObject("Button", hud);
        auto* rt = b->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {1, 0};
        rt->anchoredPosition = {-80.0f - 110.0f * static_cast<float>(i), 80};
        rt->sizeDelta = {90, 90};
        b->AddComponent<Image>()->color = Color(0.2f, 0.2f, 0.25f, 0.8f);
        GameObject* l = world.CreateObject("Label", b);
        auto* lrt = l->AddComponent<RectTransform>();
        lrt->anchorMin = {0, 0};
        lrt->anchorMax = {1, 1};
        lrt->sizeDelta = {0, 0};
        auto* text = l->AddComponent<Text>();
        text->SetText("USE");
        text->fontSize = 24;
        text->alignment = Text::Alignment::MiddleCenter;
    }
}

// Frame times in milliseconds of `world` as the benchmark's counters.
void TimeFrames(benchmark::State& state, World& world, GlRenderBackend& backend);

void BM_RenderRoom(benchmark::State& state) {
    if (!HaveContext(state)) return;
    World world;
    GlRenderBackend& backend = InstallBackend(world, static_cast<float>(state.range(1)) / 100.0f);
    BuildRoom(world, static_cast<int>(state.range(0)), state.range(2) != 0);
    TimeFrames(state, world, backend);
}

// The floor under every frame: one camera clearing the screen, nothing else (calibrates the
// machine: on a loaded one, llvmpipe's threads share the cores).
void BM_EmptyFrame(benchmark::State& state) {
    if (!HaveContext(state)) return;
    World world;
    GlRenderBackend& backend = InstallBackend(world);
    world.CreateObject("Camera")->AddComponent<Camera>();
    TimeFrames(state, world, backend);
}

// Below the engine: the window's own framebuffer cleared (colour and depth) and, with the
// argument 1, swapped; no world, no backend. What an empty frame is measured against.
void BM_ClearAndSwap(benchmark::State& state) {
    if (!HaveContext(state)) return;
    const bool swap = state.range(0) != 0;
    auto frame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.05f, 0.06f, 0.08f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (swap) SDL_GL_SwapWindow(Context().window);
        glFinish();
    };
    for (int i = 0; i < 5; ++i) frame();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const benchgame::Stats s = benchgame::Summarise(std::move(ms));
    state.counters["median_ms"] = s.median;
    state.counters["p99_ms"] = s.p99;
}

void TimeFrames(benchmark::State& state, World& world, GlRenderBackend& backend) {
    for (int i = 0; i < 5; ++i) world.Step(1.0 / 60.0);  // uploads and first-use costs
    glFinish();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.Step(1.0 / 60.0);
        glFinish();  // count the rasterising, not just the submitting
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const benchgame::Stats s = benchgame::Summarise(std::move(ms));
    state.counters["median_ms"] = s.median;
    state.counters["p99_ms"] = s.p99;
    const auto& stats = backend.lastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["meshes_drawn"] = stats.meshesDrawn;
    state.counters["meshes_culled"] = stats.meshesCulled;
    state.counters["ui_vertices"] = stats.uiVertices;
}

// CPU time of the whole process (the rasteriser's threads too), which a loaded machine's waits
// for the core do not inflate as they do the wall time.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Args: render scale in percent (0: the retro 480 x 270), and what is drawn: 0 the plain frame
// without the head torch (as before the finished look), 1 plain with the chapters' torch, 2 the
// window's look (finishing and torch), 3 the look with two lamps along the path.
void BM_RenderChapters(benchmark::State& state) {
    if (!HaveContext(state)) return;
    constexpr int kFrames = 360;
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    const int mode = static_cast<int>(state.range(1));
    static const char* const kModes[] = {"plain", "torch", "look", "lamps"};
    for (auto _ : state) {
        GlRenderBackend* backend = nullptr;
        benchgame::HomeGame home = benchgame::StartAtHome([&](World& world) {
            backend = &InstallBackend(world, scale);
            backend->SetFinishing(mode >= 2);
        });
        if (!home.controller) return state.SkipWithError(home.why.c_str());
        World& world = home.session->world();
        game::GameController* gc = home.controller;
        // The path overrides whatever the camera director chose, just before the frame is drawn.
        bool onPath = false;
        benchgame::ChapterPath path;
        int frame = 0;
        const int hook = world.AddPhaseHook(FramePhase::CameraDirector, [&](float) {
            if (!onPath) return;
            if (Camera* cam = RenderWorld::Of(world).mainCamera()) {
                glm::vec3 p;
                glm::quat q;
                path.Pose(frame, kFrames, p, q);
                cam->transform()->SetPositionAndRotation(p, q);
            }
        }, 1 << 30);
        for (int chapter = 0; chapter < 3; ++chapter) {
            if (game::PlayerMovement* pm = gc->playerMovement.get()) world.Destroy(pm->gameObject());
            world.Step(1.0 / 60.0);
            glFinish();
            // As the chapter button does: the gameplay screen first, so the frame holds the HUD,
            // not the home screen drawn over the whole view.
            const auto loadStart = std::chrono::steady_clock::now();
            const double loadCpu = ProcessCpuMs();
            game::ScreenSteps::ShowUI(game::MenuUI::GamePlay);
            gc->PlayChapter(chapter);
            if (mode == 0) RenderWorld::Of(world).settings.headTorch = 0;
            path = benchgame::ChapterPath::Of(gc->mapController.get());
            if (mode == 3) {
                // Room lamps as the dressed rooms will have them: two warm points along the path.
                for (const glm::vec3& at : {path.from, glm::mix(path.from, path.to, 0.6f)}) {
                    GameObject* lamp = world.CreateObject("BenchLamp", gc->mapController->gameObject());
                    lamp->transform.SetPosition(at + glm::vec3(0, 1.2f, 0));
                    auto* l = lamp->AddComponent<Light>();
                    l->type = Light::LightType::Point;
                    l->range = 6;
                    l->color = Color(1.0f, 0.75f, 0.45f, 1);
                }
            }
            onPath = true;
            frame = 0;
            world.Step(1.0 / 60.0);  // the chapter's first frame: its programs and textures made
            glFinish();
            const double loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
            const double loadCpuMs = ProcessCpuMs() - loadCpu;
            // The rest of the warm-up, timed too: a frame that builds a program shows here.
            double settleWorst = 0, settleWorstCpu = 0;
            for (frame = 1; frame < 30; ++frame) {
                const auto start = std::chrono::steady_clock::now();
                const double cpu = ProcessCpuMs();
                world.Step(1.0 / 60.0);
                glFinish();
                settleWorst = std::max(settleWorst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                settleWorstCpu = std::max(settleWorstCpu, ProcessCpuMs() - cpu);
            }
            std::vector<double> ms, cpuMs;
            int worstAt = 0;
            GlRenderBackend::Stats worstStats;
            for (frame = 0; frame < kFrames; ++frame) {
                const auto start = std::chrono::steady_clock::now();
                const double cpu = ProcessCpuMs();
                world.Step(1.0 / 60.0);
                glFinish();
                ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                cpuMs.push_back(ProcessCpuMs() - cpu);
                if (cpuMs.back() >= cpuMs[static_cast<size_t>(worstAt)]) {
                    worstAt = frame;
                    worstStats = backend->lastFrameStats();
                }
            }
            onPath = false;
            const benchgame::Stats s = benchgame::Summarise(ms);
            const benchgame::Stats c = benchgame::Summarise(cpuMs);
            const std::string key = "ch" + std::to_string(chapter + 1) + "_";
            state.counters[key + "median_ms"] = s.median;
            state.counters[key + "p99_ms"] = s.p99;
            state.counters[key + "cpu_median_ms"] = c.median;
            const auto& stats = backend->lastFrameStats();
            std::printf("render x%.2f %-5s %-28s median %6.2f ms  p99 %6.2f ms  worst %6.2f ms  (last frame: %d draw calls, %d meshes "
                        "drawn, %d culled)\n",
                        scale, kModes[mode], benchgame::ChapterLabel(chapter).c_str(), s.median, s.p99, s.worst,
                        static_cast<int>(stats.drawCalls), static_cast<int>(stats.meshesDrawn),
                        static_cast<int>(stats.meshesCulled));
            std::printf("render x%.2f %-5s %-28s cpu median %6.2f ms  p99 %6.2f ms  worst %6.2f ms; load frame %6.1f ms "
                        "(cpu %6.1f), worst of the next 29 %6.2f ms (cpu %6.2f); programs built in play %d\n",
                        scale, kModes[mode], benchgame::ChapterLabel(chapter).c_str(), c.median, c.p99, c.worst, loadMs,
                        loadCpuMs, settleWorst, settleWorstCpu, backend->lateBuilds());
            std::printf("render x%.2f %-5s %-28s worst frame %d of the path: %d draw calls, %d meshes, %d interface "
                        "vertices, %d highlighted, %d late texts\n",
                        scale, kModes[mode], benchgame::ChapterLabel(chapter).c_str(), worstAt, worstStats.drawCalls,
                        worstStats.meshesDrawn, worstStats.uiVertices, worstStats.highlighted, worstStats.lateTexts);
        }
        world.RemovePhaseHook(hook);
        state.counters["peak_rss_mb"] = benchgame::PeakRssMb();
        std::printf("render x%.2f %-5s peak RSS after all three chapters: %.1f MB\n", scale, kModes[mode],
                    benchgame::PeakRssMb());
    }
}

BENCHMARK(BM_RenderChapters)
    ->Args({100, 0})
    ->Args({50, 0})
    ->Args({0, 0})
    ->Args({100, 1})
    ->Args({50, 1})
    ->Args({50, 2})
    ->Args({50, 3})
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Args: point lights, render scale in percent, lamps in slot 1 and one highlighted prop.
BENCHMARK(BM_RenderRoom)
    ->Args({6, 100, 0})
    ->Args({6, 50, 0})
    ->Args({0, 100, 0})
    ->Args({0, 100, 1})
    ->Args({0, 50, 0})
    ->Args({0, 50, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// Arg: 0 clear only, 1 clear and swap.
BENCHMARK(BM_ClearAndSwap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
