// Chapter 1 side by side with a peer engine on the same machine, in one run: the game's GL
// renderer (the whole game, its HUD on top, as BM_RenderChapters draws it) along bench_render's
// fixed camera path, then Irrlicht's OpenGL driver drawing the same chapter's meshes (the game's
// own loaded renderers: transforms, colours, emission, texels and texture scales), its
// directional light, ambient and exponential fog, along the same poses, with `--ui-draws`
// alpha-blended interface rectangles over `--ui-cover` of the screen on top. Both at 1280x720,
// glFinish inside every timed frame, the swap left out. Prints the median, p99 and worst of each
// and the ratio of the game's to the peer's.
//   bench_peer [--frames N] [--scale S] [--rounds R] [--ui-draws N] [--ui-cover F] [--shots DIR]
// Run under `xvfb-run -a -s '-screen 0 1280x720x24'` with LIBGL_ALWAYS_SOFTWARE=1 (llvmpipe),
// pinned with taskset; exits 77 without a display.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "bench/BenchGame.h"
#include "bench/BenchGl.h"
#include "bench/peer/PeerScene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "game/core/MapController.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/ScreenSteps.h"

using namespace engine;

namespace {

constexpr int kWidth = benchgame::kGlWidth;
constexpr int kHeight = benchgame::kGlHeight;
constexpr int kWarmup = 30;

struct Options {
    int frames = 360;
    float scale = 1.0f;
    int rounds = 1;
    int uiDraws = 32;
    float uiCover = 0.44f;
    std::string shots;  // a folder for one frame of each, as PNGs
};

void Copy3(float* out, const glm::vec3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
void Copy3(float* out, const Color& c, float times = 1) {
    out[0] = c.r * times;
    out[1] = c.g * times;
    out[2] = c.b * times;
}

// What the game's frame holds right now, as the peer's plain description.
peer::Scene Describe(World& world, const Options& o) {
    peer::Scene scene;
    scene.width = kWidth;
    scene.height = kHeight;
    scene.uiDraws = o.uiDraws;
    scene.uiCover = o.uiCover;
    scene.warmupFrames = kWarmup;
    RenderWorld& rw = RenderWorld::Of(world);
    const RenderSettings& s = rw.settings;
    Copy3(scene.ambient, s.ambientLight, s.ambientIntensity);
    scene.fog = s.fog;
    Copy3(scene.fogColor, s.fogColor);
    scene.fogDensity = s.fogDensity;
    int32_t mask = -1;
    if (Camera* cam = rw.mainCamera()) {
        scene.fieldOfView = cam->fieldOfView;
        scene.nearClip = cam->nearClipPlane;
        scene.farClip = cam->farClipPlane;
        Copy3(scene.background, cam->backgroundColor);
        mask = cam->cullingMask;
    }
    for (Light* l : rw.lights.items())
        if (l->type == Light::LightType::Directional) {
            Copy3(scene.lightDirection, l->transform()->forward());
            Copy3(scene.lightColor, l->color, l->intensity);
            break;
        }
    std::map<const Texture*, int> textureIndex;
    for (MeshRenderer* r : rw.meshes.items()) {
        if (!((mask >> r->gameObject()->layer) & 1)) continue;
        peer::Mesh m;
        m.kind = static_cast<peer::Kind>(static_cast<int>(r->mesh));
        const glm::mat4 world = r->transform()->localToWorldMatrix();
        std::memcpy(m.matrix, &world[0][0], sizeof m.matrix);
        if (const Material* mat = r->sharedMaterials.empty() ? nullptr : r->sharedMaterials[0].get()) {
            const Color c = mat->color();
            m.color[0] = c.r, m.color[1] = c.g, m.color[2] = c.b, m.color[3] = c.a;
            Copy3(m.emission, mat->GetColor(Material::kEmissionColor));
            if (const Texture* t = mat->mainTexture.get(); t && t->pixelWidth() > 0) {
                auto [it, added] = textureIndex.emplace(t, static_cast<int>(scene.textures.size()));
                if (added) {
                    peer::Texture& pt = scene.textures.emplace_back();
                    pt.width = t->pixelWidth();
                    pt.height = t->pixelHeight();
                    pt.point = t->filterMode == Texture::FilterMode::Point;
                    for (int y = pt.height - 1; y >= 0; --y)  // the game's rows start at the bottom
                        for (int x = 0; x < pt.width; ++x) {
                            const glm::u8vec4 p = t->pixels()[static_cast<size_t>(y * pt.width + x)];
                            pt.rgba.insert(pt.rgba.end(), {p.r, p.g, p.b, p.a});
                        }
                }
                m.texture = it->second;
                m.textureScale[0] = mat->mainTextureScale.x;
                m.textureScale[1] = mat->mainTextureScale.y;
            }
        }
        scene.meshes.push_back(m);
    }
    return scene;
}

struct GameRun {
    std::vector<double> ms;
    peer::Scene scene;
    std::string label, renderer, why;
    int drawCalls = 0, meshesDrawn = 0;
};

GameRun RunGame(const Options& o) {
    GameRun run;
    benchgame::HiddenGlWindow gl("bench_peer");
    if (!gl.context) {
        run.why = gl.why;
        return run;
    }
    run.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    GlRenderBackend* backend = nullptr;
    benchgame::HomeGame home = benchgame::StartAtHome([&](World& world) {
        ScreenSize::Of(world).Set(kWidth, kHeight);
        auto owned = std::make_unique<GlRenderBackend>(world);
        owned->SetViewport(kWidth, kHeight);
        owned->SetRenderScale(o.scale);
        backend = owned.get();
        RenderWorld::Of(world).SetBackend(std::move(owned));
    });
    if (!home.controller) {
        run.why = home.why;
        return run;
    }
    World& world = home.session->world();
    game::GameController* gc = home.controller;
    bool onPath = false;
    benchgame::ChapterPath path;
    int frame = 0, frames = kWarmup;
    const int hook = world.AddPhaseHook(FramePhase::CameraDirector, [&](float) {
        if (!onPath) return;
        if (Camera* cam = RenderWorld::Of(world).mainCamera()) {
            glm::vec3 p;
            glm::quat q;
            path.Pose(frame, frames, p, q);
            cam->transform()->SetPositionAndRotation(p, q);
        }
    }, 1 << 30);
    // As bench_render and the chapter button: one frame on the home screen, then the gameplay
    // screen first, so the frame holds the HUD, not the home screen drawn over the view.
    world.Step(1.0 / 60.0);
    game::ScreenSteps::ShowUI(game::MenuUI::GamePlay);
    gc->PlayChapter(0);
    // The peer draws the sun and fog only: the game's head torch is left out of the comparison.
    RenderWorld::Of(world).settings.headTorch = 0;
    run.label = benchgame::ChapterLabel(0);
    game::MapController* mc = gc->mapController.get();
    path = benchgame::ChapterPath::Of(mc);
    onPath = true;
    // As bench_render: the warm-up frames walk the path's start, then the timed frames all of it.
    auto pose = [&](int i, int n) {
        peer::Pose p;
        glm::vec3 pos;
        glm::quat q;
        path.Pose(i, n, pos, q);
        Copy3(p.position, pos);
        Copy3(p.forward, q * glm::vec3(0, 0, 1));
        Copy3(p.up, q * glm::vec3(0, 1, 0));
        return p;
    };
    for (frame = 0; frame < kWarmup; ++frame) world.Step(1.0 / 60.0);
    glFinish();
    run.scene = Describe(world, o);
    run.scene.shotFrame = o.frames / 8;
    for (int i = 0; i < kWarmup; ++i) run.scene.path.push_back(pose(i, o.frames));
    frames = o.frames;
    for (frame = 0; frame < o.frames; ++frame) {
        run.scene.path.push_back(pose(frame, o.frames));
        const auto start = std::chrono::steady_clock::now();
        world.Step(1.0 / 60.0);
        glFinish();
        run.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!o.shots.empty() && frame == o.frames / 8) {
            int w = 0, h = 0;
            const std::vector<uint8_t> pixels = backend->ReadPixels(w, h);
            std::string error;
            if (!WritePng(std::filesystem::path(o.shots) / "shiverhall.png", w, h, pixels, error))
                std::fprintf(stderr, "bench_peer: %s\n", error.c_str());
        }
    }
    world.RemovePhaseHook(hook);
    run.drawCalls = static_cast<int>(backend->lastFrameStats().drawCalls);
    run.meshesDrawn = static_cast<int>(backend->lastFrameStats().meshesDrawn);
    home.session.reset();  // its GL objects go while the context is current
    return run;
}

bool ReadOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v) return false;
        if (a == "--frames")
            o.frames = std::atoi(v);
        else if (a == "--scale")
            o.scale = static_cast<float>(std::atof(v));
        else if (a == "--rounds")
            o.rounds = std::atoi(v);
        else if (a == "--ui-draws")
            o.uiDraws = std::atoi(v);
        else if (a == "--shots")
            o.shots = v;
        else if (a == "--ui-cover")
            o.uiCover = static_cast<float>(std::atof(v));
        else
            return false;
        ++i;
    }
    return o.frames > 0 && o.rounds > 0 && o.scale > 0 && o.scale <= 1 && o.uiDraws > 0 && o.uiCover > 0 &&
           o.uiCover <= 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ReadOptions(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: bench_peer [--frames N] [--scale 0..1] [--rounds R] [--ui-draws N] [--ui-cover 0..1] [--shots DIR]\n");
        return 2;
    }
    for (int round = 1; round <= o.rounds; ++round) {
        GameRun game = RunGame(o);
        if (game.ms.empty()) {
            std::fprintf(stderr, "bench_peer: skipped, %s\n", game.why.c_str());
            return 77;
        }
        std::string peerRenderer;
        auto shoot = [&] {
            std::vector<uint8_t> rows(static_cast<size_t>(kWidth) * kHeight * 4), top(rows.size());
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
            const size_t stride = static_cast<size_t>(kWidth) * 4;
            for (size_t y = 0; y < static_cast<size_t>(kHeight); ++y)
                std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(y * stride), stride,
                            top.begin() + static_cast<std::ptrdiff_t>((kHeight - 1 - y) * stride));
            std::string error;
            if (!WritePng(std::filesystem::path(o.shots) / "peer.png", kWidth, kHeight, top, error))
                std::fprintf(stderr, "bench_peer: %s\n", error.c_str());
        };
        const peer::Result other = peer::RunIrrlicht(
            game.scene,
            [&] {
                if (peerRenderer.empty()) peerRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
                glFinish();
            },
            o.shots.empty() ? std::function<void()>() : shoot);
        if (other.ms.empty()) {
            std::fprintf(stderr, "bench_peer: skipped, %s\n", other.why.c_str());
            return 77;
        }
        const benchgame::Stats a = benchgame::Summarise(game.ms), b = benchgame::Summarise(other.ms);
        const int textured = static_cast<int>(std::count_if(game.scene.meshes.begin(), game.scene.meshes.end(),
                                                            [](const peer::Mesh& m) { return m.texture >= 0; }));
        std::printf("peer round %d: %zu meshes (%d textured), %d frames, 1280x720; game on %s, peer on %s\n", round,
                    game.scene.meshes.size(), textured, o.frames, game.renderer.c_str(), peerRenderer.c_str());
        std::printf("peer shiverhall x%.2f %-26s median %6.2f ms  p99 %6.2f ms  worst %6.2f ms  (last frame: %d draw "
                    "calls, %d meshes drawn)\n",
                    o.scale, game.label.c_str(), a.median, a.p99, a.worst, game.drawCalls, game.meshesDrawn);
        std::printf("peer irrlicht 1.8 %-28s median %6.2f ms  p99 %6.2f ms  worst %6.2f ms  (last frame: %d meshes "
                    "left by its box culling, %d interface draws over %.2f of the screen)\n",
                    "the same meshes", b.median, b.p99, b.worst, other.meshesDrawn, o.uiDraws, o.uiCover);
        std::printf("peer ratio shiverhall / irrlicht: median %.2f  p99 %.2f\n", a.median / b.median, a.p99 / b.p99);
        std::fflush(stdout);
    }
    return 0;
}
