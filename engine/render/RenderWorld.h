#pragma once
// A world's rendering: the lists of enabled cameras, virtual cameras, camera brains, lights,
// renderers and texts (kept by their OnEnable/OnDisable), the render settings, and the
// backend. At the camera-director phase it ticks the brains; at the render phase it gathers
// what each enabled camera sees and hands it to the backend. Gathering reuses its buffers, so
// a steady scene allocates nothing per frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/DrawLists.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/World.h"

namespace engine {

class Camera;
class CameraBrain;
class Light;
class ListenerPose;
class MeshRenderer;
class NullRenderBackend;
class SpriteRenderer;
class TextMesh;
class VirtualCamera;

class RenderWorld : public WorldService {
public:
    explicit RenderWorld(World& world);
    ~RenderWorld() override;
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    /// The render world of a world (created on first use).
    static RenderWorld& Of(World& world) { return world.Service<RenderWorld>(); }

    /// Ambient light and fog of this world.
    RenderSettings settings;
    /// False: the render phase draws nothing, so a run that steps the world several times per
    /// picture (the browser's fast play-through) pays for one picture.
    bool drawing = true;

    /// The backend frames go to (a NullRenderBackend until one is set).
    RenderBackend& backend() { return *backend_; }
    /// Replaces the backend; nullptr puts a fresh NullRenderBackend back.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    /// The backend when it is a NullRenderBackend, else nullptr.
    NullRenderBackend* nullBackend();

    /// Who lays out the interface for a backend that draws it (nullptr: no interface).
    void SetCanvasSource(CanvasSource* source) { canvasSource_ = source; }

    /// The first enabled camera on an active object tagged "MainCamera", or nullptr.
    Camera* mainCamera() const;
    /// The virtual camera brains should show: highest priority, then most recently enabled.
    VirtualCamera* liveVirtualCamera() const;
    /// A fresh, increasing activation stamp for a virtual camera being enabled.
    uint64_t NextActivationStamp() { return ++lastStamp_; }

    /// Ticks every enabled camera brain (the camera-director phase calls this).
    void TickDirectors(float dt);
    /// Gathers and submits one frame (the render phase calls this).
    void Render();

    /// What the last Render submitted, summed over cameras.
    struct FrameStats {
        int cameras = 0;
        int meshes = 0;
        int sprites = 0;
        int texts = 0;
        int lights = 0;
    };
    /// Counts of the last frame.
    const FrameStats& lastFrameStats() const { return stats_; }

    // Enabled components, maintained by their OnEnable/OnDisable.
    RenderList<Camera> cameras;
    RenderList<VirtualCamera> virtualCameras;
    RenderList<CameraBrain> brains;
    RenderList<Light> lights;
    RenderList<MeshRenderer> meshes;
    RenderList<SpriteRenderer> sprites;
    RenderList<TextMesh> texts;

private:
    void Gather(const Camera& camera);

    World& world_;
    std::unique_ptr<RenderBackend> backend_;
    CanvasSource* canvasSource_ = nullptr;
    ListenerPose* listener_ = nullptr;  // made before this, so it outlives it
    int directorHook_ = 0;
    int renderHook_ = 0;
    uint64_t lastStamp_ = 0;
    FrameStats stats_;
    // Reused every frame.
    std::vector<Camera*> sortedCameras_;
    std::vector<LightDraw> lightDraws_;
    std::vector<MeshDraw> meshDraws_;
    std::vector<SpriteDraw> spriteDraws_;
    std::vector<TextDraw> textDraws_;
};

}  // namespace engine
