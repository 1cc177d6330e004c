#pragma once
// The GL 3.3 core (and GLES 3.0) backend. Each frame draws straight into the window's
// framebuffer (or, with SetPresentDirect(false), into one of its own copied there at the end):
// cameras from the lowest depth up (clearing per their flags), each drawing its opaque
// meshes instanced by mesh and material after frustum culling, then transparent meshes,
// sprites and 3D texts back to front, then the canvases it draws; at the end of the frame the
// overlay canvases go over everything.
//
// Below render scale 1 (or at a fixed scene size) the camera passes' 3D draws go to a smaller
// scene target, which is stretched (nearest at whole-pixel ratios and fixed sizes, else linear)
// into the frame just before the first interface draw or at the end of the
// frame; the interface then draws at full size, so texts stay sharp. 3D
// texts then draw after the stretch at full size too, hidden where the scene target's depth
// says something nearer covers them.
//
// Lighting: the scene's ambient, the brightest directional light, and of the eight point or
// spot lights nearest the camera those whose reach touches an object's bounds (per object,
// so a lamp costs only the pixels near it); the head torch of the render settings, a spot at
// the camera; distance fog per the render settings. A renderer
// with one material draws its whole mesh with it; with more, slots 0 and 1 draw the mesh's two
// parts (PrimitiveMesh.h). A highlighted renderer gets a second, additive pass over its own
// pixels: a pulsing glow brightest at its face edges and rims.
//
// What to draw is decided by DrawPlanner (no GL); this only draws. The interface arrives laid
// out in FrameInfo::canvases. Files: this one the frame, GlShaders.cpp the programs (sources
// in shaders/*.glsl), GlTargets.cpp the framebuffers, GlScenePass.cpp a camera's 3D pass,
// GlCanvasPass.cpp the interface.
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>

#include "engine/render/Bounds.h"
#include "engine/render/CanvasDraw.h"
#include "engine/render/DrawPlanner.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlShaderProgram.h"
#include "engine/render/gl/GlTextureCache.h"
#include "engine/render/gl/PrimitiveGeometry.h"

namespace engine {

class World;

class GlRenderBackend : public RenderBackend {
public:
    /// Most point and spot lights one camera pass takes (the nearest win).
    static constexpr int kMaxLocalLights = DrawPlanner::kMaxLocalLights;

    /// Needs a current GL 3.3 core context; throws EngineError with the reason when it cannot start.
    explicit GlRenderBackend(World& world);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    /// The drawable size in pixels (the window calls it on open and resize).
    void SetViewport(int width, int height);
    /// 3D passes render at this share of the drawable's width and height, clamped to [0.25, 1]
    /// (a value that is not a number counts as 1); 1 draws straight into the frame. Call between frames.
    void SetRenderScale(float scale);
    /// The render scale in use.
    float renderScale() const { return renderScale_; }
    /// A fixed size for the 3D passes (the retro look, e.g. 480 x 270), stretched with nearest
    /// filtering whatever the window's size; the render scale is then ignored. 0 x 0 (or a size
    /// out of 1..16384) goes back to the render scale. Call between frames.
    void SetFixedSceneSize(int width, int height);
    /// True (the default): frames are drawn straight into the window's framebuffer, so nothing
    /// is copied at the end; ReadPixels then reads the frame before the window swaps. False:
    /// into a framebuffer of the backend's own, copied to the window at EndFrame, so ReadPixels
    /// also works after a swap. Call between frames.
    void SetPresentDirect(bool direct);
    bool presentDirect() const { return direct_; }
    /// The last finished frame, RGBA8, top row first (for screenshots), always at full size.
    std::vector<uint8_t> ReadPixels(int& width, int& height);

    void BeginFrame(const FrameInfo& frame) override;
    void DrawCamera(const CameraView& camera, const DrawLists& lists) override;
    void EndFrame() override;

    /// What the last frame cost.
    struct Stats {
        int drawCalls = 0;
        int meshesDrawn = 0;
        int meshesCulled = 0;
        int uiVertices = 0;
        int sceneWidth = 0, sceneHeight = 0;  // the size the 3D passes drew at
        int highlighted = 0;                  // meshes drawn with the highlight
        int lateTexts = 0;                    // 3D texts drawn at full size over a scaled scene
        int fullLoopInstances = 0;            // opaque instances reached by more than two local lights (the loop)
    };
    const Stats& lastFrameStats() const { return last_; }
    bool drawsCanvases() const override { return true; }
    /// The interface font, or nullptr when none could be loaded (texts are then skipped).
    const FontAtlas* font() const override { return font_.loaded() ? &font_ : nullptr; }
    /// With false every lit batch takes the program with the full local-light loop and the sun
    /// worked out per pixel (what the lighter variants must match pixel for pixel); true by
    /// default. Call between frames.
    void SetLightVariants(bool on) { lightVariants_ = on; }
    /// What the last camera pass drew, as planned.
    const DrawPlanner& planner() const { return planner_; }

    /// The finishing look: the 3D always goes through the scene target and is enlarged into the
    /// frame by a draw that dithers it to fewer levels, adds a grain seeded by the frame number and
    /// darkens the corners; the interface and 3D texts draw after it, clean. Off by default (the
    /// pixel checks compare the plain frame); the window turns it on. Call between frames.
    void SetFinishing(bool on);
    bool finishing() const { return finishing_; }

    /// Builds every program the meshes in `meshes` can take (each light variant a lamp in `lights`
    /// could make them need, opaque and blended) and uploads their textures, drawing each once
    /// off screen so the driver finishes its own compiling too. Returns how many programs it
    /// built. A camera pass does this by itself for its lists when their contents change, so a
    /// chapter's first frame pays, not the first turn towards something new.
    int Prewarm(std::span<const MeshDraw> meshes, std::span<const LightDraw> lights);
    /// Programs built by a camera pass because no prewarm had made them (a stall in play).
    int lateBuilds() const { return lateBuilds_; }
    /// Lit programs built so far.
    int litProgramsBuilt() const { return static_cast<int>(lit_.size()); }

private:
    struct MeshGpu {
        GLuint vao = 0, vbo = 0, ebo = 0;
        // Index runs: 0 the whole surface, 1 and 2 the parts of material slots 0 and 1.
        IndexRange ranges[1 + kMeshParts];
    };
    struct AssetGpu {
        MeshGpu gpu;
        uint32_t version = ~0u;  // of the Mesh it was copied from
    };
    struct StreamGpu {
        GLuint vao = 0, vbo = 0;
        size_t capacity = 0;
    };
    // The uniforms every program takes from the pass: projection, texture unit, camera and fog.
    struct ViewUniforms {
        GLint viewProj, tex, camPos, fogParams, fogColor;
        void Find(GlShaderProgram& program);
    };
    // Which lit program a batch takes: one compiled variant per combination, no branches.
    struct LitKey {
        int variant = 0;   // local lights: 0, up to 2, up to 8 (kVariantLights)
        int flat = 0;      // one normal per face: the sun worked out per vertex
        int lighting = 1;  // lit or unlit material
        int textured = 0;
        int fog = 0;       // FogMode()
        int torch = 0;     // the head torch of this pass
        int worldUv = 0;   // texture laid in world metres
        int bump = 0;      // texture alpha bends the light
        int rim = 0;       // light at grazing angles
        uint32_t Code() const {
            return static_cast<uint32_t>(variant | flat << 2 | lighting << 3 | textured << 4 | fog << 5 | torch << 7 |
                                         worldUv << 8 | bump << 9 | rim << 10);
        }
    };
    struct LitProgram {
        bool ok = false;
        LitKey key;
        int64_t primedPass = -1;  // the camera pass whose uniforms it holds
        GlShaderProgram program;
        ViewUniforms view;
        GLint texST, color, emission, opaque, ambient, dirColor, dirToLight, lightPos, lightColor, lightSpot;
        GLint torchColor, torchDir, torchCone, worldUv, bump, rimColor;
    };
    struct FinishProgram {
        GlShaderProgram program;
        GLint scene, params;
    };
    struct StreamProgram {
        GlShaderProgram program;
        ViewUniforms view;
        GLint font;
        GLint sceneDepth, depthParams, frameSize, sceneTexel;  // the late-text variant's
    };
    struct HighlightProgram {
        GlShaderProgram program;
        ViewUniforms view;
        GLint glow, shape;
    };
    // One step of the transparent pass: a mesh instance, or a run of streamed triangles.
    struct TransparentOp {
        bool mesh = false;
        int meshIndex = 0;
        const Mesh* asset = nullptr;
        int range = 0;
        const Material* material = nullptr;
        int lights = 0;  // local lights reaching the instance
        uint32_t instance = 0;
        GLuint texture = 0;
        bool fontTexture = false;
        uint32_t first = 0, count = 0;
    };

    void CreateTarget(int width, int height);
    void DestroyTarget();
    void CreateSceneTarget();
    void DestroySceneTarget();
    void CreateFinishTarget();
    void DestroyFinishTarget();
    void ResolveScene();
    bool WantsSceneTarget() const;
    GLenum StretchFilter() const;
    void BuildPrograms();
    void BuildGeometry();
    void Upload(MeshGpu& m, const PrimitiveGeometry& g);
    // A built-in mesh's buffers, or the asset's (copied on first use).
    const MeshGpu& GpuMesh(int mesh, const Mesh* asset);
    void LoadFont();
    void BindCameraTarget(const CameraView& camera);
    void FillInstances(const DrawLists& lists);
    void FillTransparent(const DrawLists& lists, bool lateTexts);
    void AppendSprite(const SpriteDraw& d);
    void UploadInstances();
    void DrawOpaque(const CameraView& camera, const glm::mat4& viewProj);
    void DrawTransparent(const CameraView& camera, const glm::mat4& viewProj);
    void SetViewUniforms(const ViewUniforms& u, const glm::mat4& viewProj, const glm::vec3& camPos);
    LitKey KeyFor(const Material* material, int lights, int mesh) const;
    LitProgram& LitVariant(LitKey key);
    LitProgram* BuildLit(LitKey key);
    LitProgram& UseLit(const Material* material, int lights, int mesh, const CameraView& camera,
                       const glm::mat4& viewProj);
    void PrewarmLists(const DrawLists& lists);
    void WarmPassPrograms(const glm::mat4& nowhere);
    void SetTorch(const CameraView& camera);
    StreamProgram& UseStream(int fogMode, const glm::mat4& viewProj, const glm::vec3& camPos);
    void BindMaterial(LitProgram& p, const Material* material, bool transparent);
    int PushInstance(const glm::mat4& model, const Bounds& world);
    void PointInstances(const MeshGpu& mesh, uint32_t firstInstance);
    void DrawRange(const MeshGpu& mesh, int range, GLsizei instances);
    void AppendText(const TextDraw& d);
    void DrawHighlights(const CameraView& camera, const glm::mat4& viewProj, uint32_t firstInstance);
    void DrawLateTexts(const CameraView& camera, const glm::mat4& viewProj, uint32_t first, uint32_t count);
    void UploadStream(StreamGpu& stream, const std::vector<float>& data);
    GLuint UiTexture(const UiBatch& batch);
    bool WantsBatch(const UiBatch& batch, bool overlayPass, const CameraView* camera) const;
    void DrawUi(bool overlayPass, const CameraView* camera);
    int FogMode() const;

    World& world_;
    DrawPlanner planner_;
    bool desktop_ = true;
    int width_ = 1, height_ = 1;
    bool direct_ = true;
    bool targetReady_ = false;
    GLuint fbo_ = 0, colorRb_ = 0, depthRb_ = 0;  // fbo_ 0 (the window's) when direct
    int fixedSceneWidth_ = 0, fixedSceneHeight_ = 0;
    // The scaled scene target; none at scale 1.
    float renderScale_ = 1.0f;
    int sceneWidth_ = 1, sceneHeight_ = 1;
    // Colour and depth are textures: the finishing draw reads the one, late texts the other.
    GLuint sceneFbo_ = 0, sceneColorTex_ = 0, sceneDepthTex_ = 0;
    bool scenePending_ = false;  // the scene target holds 3D not yet stretched into the frame
    bool uiOverScene_ = false;   // the frame holds interface the scene target lacks
    // Variants instead of branches: llvmpipe runs both sides of an if, so fog modes, lighting,
    // texturing and how many local lights a batch needs are compiled in.
    // Lit programs by LitKey, stream_[fog mode]. A mesh whose faces are flat (box, quad, plane) has one normal per
    // triangle, so its sun and ambient are worked out per vertex: the same value, not per pixel.
    static constexpr int kLightVariants = 3;
    static constexpr int kVariantLights[kLightVariants] = {0, 2, kMaxLocalLights};
    // Built on first need (or by a prewarm) and kept; node-based, so a program never moves.
    std::unordered_map<uint32_t, std::unique_ptr<LitProgram>> lit_;
    bool lightVariants_ = true;
    bool prewarming_ = false;
    int lateBuilds_ = 0;
    size_t warmedMeshes_ = SIZE_MAX, warmedLights_ = SIZE_MAX;  // the lists the last prewarm walked
    const void* warmedFirst_ = nullptr;
    int64_t pass_ = 0;  // camera passes drawn, for LitProgram::primedPass
    int warmedPassFog_ = 0;  // fog modes whose shared pass programs were drawn once
    // This pass's head torch (intensity 0: none).
    bool torchOn_ = false;
    float torchColor_[4] = {}, torchDir_[4] = {}, torchCone_[2] = {};
    bool finishing_ = false;
    FinishProgram finish_;
    GLuint finishFbo_ = 0, finishColorRb_ = 0;  // the finished scene, at the scene's size
    GLuint finishVao_ = 0;
    StreamProgram stream_[4];
    StreamProgram lateText_[4];  // stream_ that also tests the scene target's depth
    HighlightProgram highlight_;
    bool needsClear_ = true;
    MeshGpu meshes_[6];
    std::unordered_map<int, AssetGpu> assetMeshes_;  // by Mesh::id()
    GLuint instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    StreamGpu stream3d_, streamUi_;
    GLuint white_ = 0, fontTexture_ = 0;
    FontAtlas font_;
    GlTextureCache textures_;
    CanvasDrawData ui_;        // this frame's interface (the canvas source keeps it alive)
    bool uiUploaded_ = false;  // streamUi_ holds this frame's ui_ vertices
    RenderSettings settings_;
    FrameInfo frame_;
    std::vector<Handle> drawnCameras_;
    Stats stats_, last_;
    // Reused every camera pass.
    std::vector<float> instanceData_;
    std::vector<uint8_t> lightCounts_;  // local lights reaching each opaque item, by planner order
    // One instanced draw of a batch's instances that take one light variant.
    struct OpaqueRun {
        uint32_t batch, first, count;
        int lights;  // the most local lights any of its instances takes
    };
    std::vector<OpaqueRun> opaqueRuns_;
    std::vector<float> streamData_;
    std::vector<TransparentOp> transparentOps_;
    std::vector<UiCorner> corners_;
    std::vector<FontAtlas::Quad> textQuads_;
    uint32_t highlightInstances_ = 0;  // first instance of the highlight pass
    uint32_t lateFirst_ = 0, lateCount_ = 0;  // streamed vertices of late texts
};

}  // namespace engine
