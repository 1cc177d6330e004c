#pragma once
// A backend that draws nothing and records what it was given, for tests and headless runs.
// Records copy values (colours, names, positions) so they stay readable after the frame. Each
// camera is planned as the GL backend plans it (DrawPlanner), so headless runs pay for and can
// check culling and grouping.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/DrawPlanner.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class NullRenderBackend : public RenderBackend {
public:
    struct MaterialRecord {
        /// For identity checks only; it may be gone after the frame.
        const Material* material = nullptr;
        std::string name;
        Color color;
        Color emission;
        std::string mainTexture;
        glm::vec2 textureOffset{0.0f};
        glm::vec2 textureScale{1.0f};
    };
    struct MeshRecord {
        Handle object;
        std::string objectName;
        PrimitiveMesh mesh = PrimitiveMesh::Box;
        /// The Mesh asset drawn instead, or empty.
        std::string meshAsset;
        glm::vec3 position{0.0f};
        /// The slots drawn (as the GL backend draws them: DrawnSlots of the renderer's slots).
        std::vector<MaterialRecord> materials;
        bool highlighted = false;
    };
    struct SpriteRecord {
        Handle object;
        std::string objectName;
        std::string sprite;
        Color color;
        glm::vec2 size{0.0f};
        bool sliced = false;
    };
    struct TextRecord {
        Handle object;
        std::string objectName;
        std::string text;
        Color color;
    };
    struct CameraRecord {
        CameraView view;
        std::vector<LightDraw> lights;
        std::vector<MeshRecord> meshes;
        std::vector<SpriteRecord> sprites;
        std::vector<TextRecord> texts;
        /// As planned: meshes in view and culled, and the instanced runs of the opaque ones.
        int meshesInView = 0;
        int meshesCulled = 0;
        int opaqueBatches = 0;
        /// The mesh drawn for that object, or nullptr.
        const MeshRecord* FindMesh(std::string_view objectName) const;
    };
    struct FrameRecord {
        int64_t frame = 0;
        int screenWidth = 0;
        int screenHeight = 0;
        RenderSettings settings;
        std::vector<CameraRecord> cameras;
    };

    /// With false, only counts and camera views are kept (no per-draw records).
    bool recordDetails = true;
    /// BeginFrame and EndFrame calls so far.
    int framesBegun = 0;
    int framesEnded = 0;
    /// The last completed frame.
    FrameRecord lastFrame;

    void BeginFrame(const FrameInfo& frame) override;
    void DrawCamera(const CameraView& camera, const DrawLists& lists) override;
    void EndFrame() override;

    /// Meshes (sprites, texts) drawn in the last frame, over all cameras.
    int meshCount() const { return counts_[0]; }
    int spriteCount() const { return counts_[1]; }
    int textCount() const { return counts_[2]; }
    /// The view of the last camera drawn in the last frame (default without one).
    CameraView lastCameraView() const;
    /// The plan of the last camera drawn.
    const DrawPlanner& planner() const { return planner_; }

private:
    DrawPlanner planner_;
    FrameRecord current_;
    size_t camerasUsed_ = 0;
    // Records a frame no longer needed, kept with their buffers for one that needs more.
    std::vector<CameraRecord> spareCameras_;
    std::vector<MeshRecord> spareMeshes_;
    std::vector<MaterialRecord> spareMaterials_;
    std::vector<SpriteRecord> spareSprites_;
    std::vector<TextRecord> spareTexts_;
    int pending_[3] = {0, 0, 0};
    int counts_[3] = {0, 0, 0};
};

}  // namespace engine
