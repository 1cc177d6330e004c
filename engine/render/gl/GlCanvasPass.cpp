// The interface: each camera pass draws the canvases of its camera over its 3D; the end of
// the frame draws the rest (overlay canvases, and those whose camera did not draw) over all.
#include <algorithm>

#include <glm/mat4x4.hpp>

#include "engine/render/gl/GlCommon.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace engine {

GLuint GlRenderBackend::UiTexture(const UiBatch& batch) {
    switch (batch.source) {
    case UiBatch::Source::Plain:
        return white_;
    case UiBatch::Source::Texture: {
        const GLuint t = textures_.Get(batch.texture, frame_.frame);
        return t ? t : white_;
    }
    case UiBatch::Source::Font:
        return fontTexture_ ? fontTexture_ : white_;
    }
    return white_;
}

bool GlRenderBackend::WantsBatch(const UiBatch& b, bool overlayPass, const CameraView* camera) const {
    if (!overlayPass) return camera && !b.camera.IsNull() && b.camera == camera->object;
    return b.camera.IsNull() || std::find(drawnCameras_.begin(), drawnCameras_.end(), b.camera) == drawnCameras_.end();
}

void GlRenderBackend::DrawUi(bool overlayPass, const CameraView* camera) {
    if (std::none_of(ui_.batches.begin(), ui_.batches.end(),
                     [&](const UiBatch& b) { return WantsBatch(b, overlayPass, camera); }))
        return;
    if (scenePending_) ResolveScene();
    if (sceneFbo_) uiOverScene_ = true;

    // Every camera pass and the overlay pass draw from the same interface vertices: upload
    // them once a frame.
    if (!uiUploaded_) {
        streamData_.clear();
        for (const UiVertex& v : ui_.vertices) gl::PushStream(streamData_, {v.position, 0}, v.uv, v.color);
        UploadStream(streamUi_, streamData_);
        uiUploaded_ = true;
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Screen pixels (origin lower-left) of the world's screen onto the whole target.
    const glm::vec2 s = glm::max(ui_.screenSize, glm::vec2(1.0f));
    glm::mat4 toClip(1.0f);
    toClip[0][0] = 2.0f / s.x;
    toClip[1][1] = 2.0f / s.y;
    toClip[3][0] = -1.0f;
    toClip[3][1] = -1.0f;
    StreamProgram& program = UseStream(0, toClip, glm::vec3(0.0f));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(streamUi_.vao);
    // Neighbouring batches that sample the same texture the same way and sit next to each
    // other in the vertices go out as one draw: each draw costs far more than its few pixels.
    // Runs keep the batch order, so overlap comes out as before.
    GLuint runTexture = 0;
    int runFont = -1;
    uint32_t runFirst = 0;
    uint32_t runCount = 0;
    int boundFont = -1;
    GLuint boundTexture = 0;
    const auto flush = [&] {
        if (runCount == 0) return;
        if (runFont != boundFont) {
            glUniform1i(program.font, runFont);
            boundFont = runFont;
        }
        if (runTexture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, runTexture);
            boundTexture = runTexture;
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(runFirst), static_cast<GLsizei>(runCount));
        ++stats_.drawCalls;
        runCount = 0;
    };
    for (const UiBatch& b : ui_.batches) {
        if (!WantsBatch(b, overlayPass, camera) || b.count == 0) continue;
        const GLuint texture = UiTexture(b);
        const int font = b.source == UiBatch::Source::Font ? 1 : 0;
        if (runCount == 0 || texture != runTexture || font != runFont || b.first != runFirst + runCount) {
            flush();
            runTexture = texture;
            runFont = font;
            runFirst = b.first;
        }
        runCount += b.count;
        stats_.uiVertices += static_cast<int>(b.count);
    }
    flush();
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
