/*
 * Owns the GL objects that outlive a frame and brackets each frame. BeginFrame resets GL state,
 * counters and the interface data; camera passes draw in between; EndFrame resolves a pending
 * scene, draws the remaining interface and hands the image to the window. The GL context must be
 * current from construction on. Clearing is put off through needsClear_, so a frame that no camera
 * drew is still cleared at its end. Mesh vertex arrays share one instance buffer, while streamed
 * 3D and interface vertices each have their own.
 */
#include "engine/render/gl/GlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/base/Debug.h"
#include "engine/base/EngineError.h"
#include "engine/render/Mesh.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlCommon.h"
#include "engine/render/gl/PrimitiveGeometry.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
// Texture copies unused this long are freed.
constexpr int64_t kTextureIdleFrames = 600;
}  // namespace

GlRenderBackend::GlRenderBackend(World& world) : world_(world) {
    if (!SDL_GL_GetCurrentContext()) throw EngineError("GL renderer: no current GL context");
    desktop_ = epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    // The version is major times ten plus minor, so 3.3 reads as 33. Desktop GL and GLES number
    // their versions separately, hence the two minimums.
    if (desktop_ ? version < 33 : version < 30) {
        const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        throw EngineError(std::string("GL renderer: needs GL 3.3 core or GLES 3.0, the context offers ") +
                          (v ? v : "no version"));
    }
    BuildPrograms();
    BuildGeometry();
    LoadFont();
    const ScreenSize& screen = ScreenSize::Of(world_);
    CreateTarget(screen.width(), screen.height());
    if (glGetError() != GL_NO_ERROR) Debug::LogError("GL renderer: a GL error was raised while starting");
}

void GlRenderBackend::BuildGeometry() {
    // Must exist before the first Upload, which ties every mesh's vertex array to this buffer.
    glGenBuffers(1, &instanceVbo_);
    for (int i = 0; i < 6; ++i) Upload(meshes_[i], PrimitiveGeometry::Of(static_cast<PrimitiveMesh>(i)));
    for (StreamGpu* s : {&stream3d_, &streamUi_}) {
        glGenVertexArrays(1, &s->vao);
        glBindVertexArray(s->vao);
        glGenBuffers(1, &s->vbo);
        glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
        // Nine floats make a stride of 36 bytes: position at 0, uv at 12, colour at 20. The order
        // must match what gl::PushStream writes.
        const GLsizei stride = gl::kStreamFloats * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    }
    glGenVertexArrays(1, &finishVao_);  // the finishing triangle needs no buffers, only a VAO
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

}

void GlRenderBackend::Upload(MeshGpu& m, const PrimitiveGeometry& g) {
    // A reloaded mesh keeps its GL names; only the buffer contents are replaced below, so nothing
    // leaks.
    if (m.vao == 0) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(PrimitiveVertex)),
                 g.vertices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(PrimitiveVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PrimitiveVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PrimitiveVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PrimitiveVertex, uv)));
    // The index buffer binding is stored in the vertex array, so it has to be made while m.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(uint16_t)),
                 g.indices.data(), GL_STATIC_DRAW);
    // Range 0 covers the whole mesh and part i sits at i + 1.
    m.ranges[0] = g.whole;
    for (int part = 0; part < kMeshParts; ++part) m.ranges[1 + part] = g.parts[part];
    // Attribute pointers remember the array buffer bound when they are set, so the instance buffer
    // replaces the vertex buffer before PointInstances runs. Divisor 1 advances these attributes
    // once per instance instead of once per vertex.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint a = 3; a <= 11; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    PointInstances(m, 0);
    glBindVertexArray(0);
}

// Without an asset, mesh picks one of the built-in shapes; with one, mesh is ignored and the copy
// is looked up by asset id.
const GlRenderBackend::MeshGpu& GlRenderBackend::GpuMesh(int mesh, const Mesh* asset) {
    if (!asset) return meshes_[mesh];
    // Copied on first sight (the only allocation) and again only when the asset is reloaded.
    AssetGpu& a = assetMeshes_[asset->id()];
    if (a.version != asset->version()) {
        Upload(a.gpu, asset->geometry());
        a.version = asset->version();
    }
    return a.gpu;
}

void GlRenderBackend::LoadFont() {
    // A missing font costs the texts, never the game.
    std::string fontError;
    const std::filesystem::path fontFile = FontAtlas::FindFontFile(false, fontError);
    // An empty path skips Load, and fontError then still holds the reason from the search.
    if (fontFile.empty() || !font_.Load(fontFile, fontError)) {
        Debug::LogError("GL renderer: texts will not be drawn: " + fontError);
    } else {
        glGenTextures(1, &fontTexture_);
        glBindTexture(GL_TEXTURE_2D, fontTexture_);
        // Atlas rows are one byte per pixel with no padding. Under the default alignment of 4, a
        // row of 510 pixels would be read as 512 bytes and each following row would shift.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.width(), font_.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     font_.pixels().data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

}

GlRenderBackend::~GlRenderBackend() {
    // The context may already be gone when a window is torn down out of order.
    if (!SDL_GL_GetCurrentContext()) return;
    DestroyTarget();
    auto release = [](MeshGpu& m) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    };
    for (MeshGpu& m : meshes_) release(m);
    for (auto& [id, a] : assetMeshes_) release(a.gpu);
    for (StreamGpu* s : {&stream3d_, &streamUi_}) {
        glDeleteBuffers(1, &s->vbo);
        glDeleteVertexArrays(1, &s->vao);
    }
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &finishVao_);
    glDeleteTextures(1, &white_);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
}

void GlRenderBackend::BeginFrame(const FrameInfo& frame) {
    frame_ = frame;
    settings_ = frame.settings ? *frame.settings : RenderSettings{};
    stats_ = Stats{};
    drawnCameras_.clear();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    // glClear obeys the scissor box and the write masks, so settings left by the previous frame
    // could keep parts of the target from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Cleared by the first camera that fills with its colour, else black on first need.
    needsClear_ = true;
    ui_ = frame.canvases;
    // Makes the first DrawUi that has something to draw upload this frame's vertices; later passes
    // reuse them.
    uiUploaded_ = false;
}

void GlRenderBackend::EndFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    if (needsClear_) {  // no camera drew this frame
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        needsClear_ = false;
    }
    // DrawUi resolves too, but returns early when it has no batch to draw, so a frame without
    // overlay interface depends on this call.
    if (scenePending_) ResolveScene();
    DrawUi(true, nullptr);

    // Hand the finished frame to the window (already there when direct); it presents.
    if (fbo_) {
        // Source and target rectangles are equal, so pixels are copied one to one. With fbo_ at 0
        // the frame was drawn into the window's own framebuffer.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Looking only every 300 frames keeps the scan cheap but delays freeing: a texture last used
    // at frame 10 is 590 frames idle at frame 600, so it goes at 900.
    if (frame_.frame % 300 == 0) textures_.Collect(frame_.frame, kTextureIdleFrames);
    scenePending_ = uiOverScene_ = false;
    // Reports the size the 3D was drawn at, which is the scene target's own when there is one.
    stats_.sceneWidth = sceneFbo_ ? sceneWidth_ : width_;
    stats_.sceneHeight = sceneFbo_ ? sceneHeight_ : height_;
    ui_ = {};
    // Published once the counters are complete, because BeginFrame zeroes stats_.
    last_ = stats_;
}

}  // namespace engine
