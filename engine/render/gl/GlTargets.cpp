// The backend's framebuffers: the frame (full size, what ReadPixels returns) and, below render
// scale 1, the smaller scene target whose colour is stretched into the frame.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Debug.h"
#include "engine/base/EngineError.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace engine {
namespace {

// An RGBA8 colour and 24-bit depth target, left bound; returns the framebuffer's status. Both
// are renderbuffers, or (`textures`) textures that can be sampled.
GLenum MakeTarget(int width, int height, GLuint& fbo, GLuint& color, GLuint& depth, bool textures = false) {
    // The framebuffer stays bound on return, so the caller can clear it at once but must bind its
    // own target afterwards. All three names are set even when the status is not complete, and the
    // caller has to free them.
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (textures) {
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps; with only level 0 present, the texture
        // would be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    } else {
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    }
    if (textures) {
        glGenTextures(1, &depth);
        glBindTexture(GL_TEXTURE_2D, depth);
        // Depth has no RGBA upload form: the sized 24-bit format has to be paired with
        // GL_DEPTH_COMPONENT and an integer type, even with no data passed.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

// `textures` must match what MakeTarget was given, because textures and renderbuffers have
// separate names and the wrong delete call would free some other object. Zero names are skipped
// and all are zeroed at the end, so a second call does nothing.
void FreeTarget(GLuint& fbo, GLuint& color, GLuint& depth, bool textures = false) {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color && textures) glDeleteTextures(1, &color);
    else if (color) glDeleteRenderbuffers(1, &color);
    if (depth && textures) glDeleteTextures(1, &depth);
    else if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
}

}  // namespace

// Overwrites the stored names without freeing them, so an existing target must go through
// DestroyTarget first. Sizes below 1 are raised to 1.
void GlRenderBackend::CreateTarget(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    targetReady_ = true;
    // Direct: the window's own framebuffer is the frame (fbo_ stays 0, the default one).
    const GLenum status = direct_ ? GL_FRAMEBUFFER_COMPLETE : MakeTarget(width_, height_, fbo_, colorRb_, depthRb_);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Frees the partly made target and clears targetReady_ before throwing, so a later
        // SetViewport, even with the same size, tries again.
        DestroyTarget();
        throw EngineError("GL renderer: cannot make a " + std::to_string(width_) + " x " + std::to_string(height_) +
                          " frame target (status " + std::to_string(status) + ")");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Comes last because the scene's size is derived from width_ and height_.
    if (WantsSceneTarget()) CreateSceneTarget();
}

// Keeps width_ and height_, which lets SetPresentDirect recreate the target at the same size. In
// direct mode fbo_ is 0 and only the scene target is freed.
void GlRenderBackend::DestroyTarget() {
    DestroySceneTarget();
    FreeTarget(fbo_, colorRb_, depthRb_);
    targetReady_ = false;
}

// Changing the mode rebuilds everything, so what was drawn into the old targets is lost.
void GlRenderBackend::SetPresentDirect(bool direct) {
    if (direct == direct_) return;
    DestroyTarget();
    direct_ = direct;
    CreateTarget(width_, height_);
}

bool GlRenderBackend::WantsSceneTarget() const {
    if (finishing_) return true;  // the finishing draw reads the scene, even at full size
    // A fixed size decides alone: if it equals the frame there is no scene target, even with a
    // render scale below 1.
    if (fixedSceneWidth_ > 0) return fixedSceneWidth_ != width_ || fixedSceneHeight_ != height_;
    return renderScale_ < 1.0f;
}

void GlRenderBackend::SetFixedSceneSize(int width, int height) {
    // Anything outside 1 to 16384 on either side switches the fixed size off, and the render scale
    // applies again.
    const bool valid = width > 0 && height > 0 && width <= 16384 && height <= 16384;
    const int w = valid ? width : 0, h = valid ? height : 0;
    if (w == fixedSceneWidth_ && h == fixedSceneHeight_) return;
    fixedSceneWidth_ = w;
    fixedSceneHeight_ = h;
    if (WantsSceneTarget()) CreateSceneTarget();
    else DestroySceneTarget();
}

GLenum GlRenderBackend::StretchFilter() const {
    // Whole-pixel blocks look deliberate; a fractional ratio would make them uneven, so it blends.
    if (fixedSceneWidth_ > 0) return GL_NEAREST;
    // A 1920 x 1080 frame at scale 0.5 has a 960 x 540 scene, which divides evenly and gives
    // nearest. At 0.75 the scene is 1440 x 810, 1920 leaves a remainder of 480, and the stretch is
    // linear.
    return width_ % sceneWidth_ == 0 && height_ % sceneHeight_ == 0 ? GL_NEAREST : GL_LINEAR;
}

// Replaces any earlier scene target, at the fixed size or else the scaled frame size, and ends
// with the frame bound. On failure it falls back to drawing straight into the frame instead of
// throwing.
void GlRenderBackend::CreateSceneTarget() {
    DestroySceneTarget();
    // Rounded to the nearest pixel and never below 1: a width of 1366 at scale 0.25 is 341.5 and
    // becomes 342.
    sceneWidth_ = fixedSceneWidth_ > 0 ? fixedSceneWidth_
                                       : std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * renderScale_)));
    sceneHeight_ = fixedSceneHeight_ > 0
                       ? fixedSceneHeight_
                       : std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * renderScale_)));
    // Made of textures because the finishing draw samples the scene's colour, which a renderbuffer
    // does not allow.
    const GLenum status = MakeTarget(sceneWidth_, sceneHeight_, sceneFbo_, sceneColorTex_, sceneDepthTex_, true);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // A slower frame beats no frame: draw the scene at full size.
        Debug::LogError("GL renderer: cannot make a " + std::to_string(sceneWidth_) + " x " +
                        std::to_string(sceneHeight_) + " scene target (status " + std::to_string(status) +
                        "); rendering at scale 1");
        DestroySceneTarget();
        // All three reasons for a scene target are reset together; if one stayed, WantsSceneTarget
        // would still ask for the target that just failed.
        renderScale_ = 1.0f;
        fixedSceneWidth_ = fixedSceneHeight_ = 0;
        finishing_ = false;
    } else {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Needs the scene size settled above, as the finishing target copies it.
        if (finishing_) CreateFinishTarget();
    }
    // MakeTarget and CreateFinishTarget leave their own framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void GlRenderBackend::CreateFinishTarget() {
    // Colour only, the scene's size: what the finishing draw writes and the stretch reads.
    glGenFramebuffers(1, &finishFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, finishFbo_);
    glGenRenderbuffers(1, &finishColorRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, finishColorRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, sceneWidth_, sceneHeight_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, finishColorRb_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogError("GL renderer: cannot make the finishing target; drawing the plain frame");
        // This sets finishFbo_ back to 0 while finishing_ stays on; ResolveScene checks both and
        // then stretches the unfinished scene.
        DestroyFinishTarget();
    }
}

void GlRenderBackend::DestroyFinishTarget() {
    if (finishFbo_) glDeleteFramebuffers(1, &finishFbo_);
    if (finishColorRb_) glDeleteRenderbuffers(1, &finishColorRb_);
    finishFbo_ = finishColorRb_ = 0;
}

// Afterwards the scene size equals the frame size, so code reading it still gets the size being
// drawn. A scene not yet resolved is dropped along with its pending flag.
void GlRenderBackend::DestroySceneTarget() {
    DestroyFinishTarget();
    FreeTarget(sceneFbo_, sceneColorTex_, sceneDepthTex_, true);
    sceneWidth_ = width_;
    sceneHeight_ = height_;
    scenePending_ = uiOverScene_ = false;
}

void GlRenderBackend::SetRenderScale(float scale) {
    // NaN fails every comparison, so clamp would let it through; it is taken as full size. A scale
    // of 0.1 becomes 0.25.
    const float s = std::isnan(scale) ? 1.0f : std::clamp(scale, 0.25f, 1.0f);
    if (s == renderScale_) return;
    renderScale_ = s;
    // The new scale is already stored, so it takes effect once the fixed size is switched off.
    if (fixedSceneWidth_ > 0) return;  // a fixed size wins over the scale
    if (WantsSceneTarget()) CreateSceneTarget();
    else DestroySceneTarget();
}

void GlRenderBackend::SetFinishing(bool on) {
    if (on == finishing_) return;
    finishing_ = on;
    // Before there is a frame the switch is only remembered; CreateTarget asks WantsSceneTarget
    // itself.
    if (!targetReady_) return;
    // Rebuilt even if a scene target exists, because the finishing target is created only along
    // with it.
    if (WantsSceneTarget()) CreateSceneTarget();
    else DestroySceneTarget();
}

// Brings the scene into the frame: an optional finishing draw at scene size, then a stretching
// blit. It ends with the frame bound and the viewport at full size, ready for what is drawn on
// top.
void GlRenderBackend::ResolveScene() {
    // Only colour is stretched: the interface draws without depth.
    GLuint source = sceneFbo_;
    if (finishing_ && finishFbo_) {
        // Finished at the scene's size, then enlarged like the plain scene: on llvmpipe a full
        // frame of shading costs about four times the quarter and the nearest blit together.
        glBindFramebuffer(GL_FRAMEBUFFER, finishFbo_);
        glViewport(0, 0, sceneWidth_, sceneHeight_);
        // The finishing target has no depth, and the draw must replace every pixel, so testing,
        // culling and blending left over from the scene are turned off.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthMask(GL_FALSE);
        finish_.program.Use();
        glUniform1i(finish_.scene, 0);
        // 40 levels a channel, grain of about a level and a half, corners at 70 %.
        glUniform4f(finish_.params, 39.0f, 0.04f, 0.6f, static_cast<float>(frame_.frame % 65536));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, sceneColorTex_);
        glBindVertexArray(finishVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        glBindVertexArray(0);
        // Depth writes must come back on, or the next depth clear would have no effect. Culling
        // and blending stay off, so later draws have to set them as they need.
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        source = finishFbo_;
    }
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
        glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, StretchFilter());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    scenePending_ = false;
}

// A refused size leaves the current target untouched. An accepted change rebuilds both frame and
// scene targets, losing their contents.
void GlRenderBackend::SetViewport(int width, int height) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        Debug::LogError("GL renderer: viewport " + std::to_string(width) + " x " + std::to_string(height) +
                        " refused; keeping " + std::to_string(width_) + " x " + std::to_string(height_));
        return;
    }
    // targetReady_ is part of the test so that the same size still creates a target when there is
    // none.
    if (width == width_ && height == height_ && targetReady_) return;
    DestroyTarget();
    CreateTarget(width, height);
}

// Returns tightly packed RGBA bytes, four per pixel, with the top row first, and sets width and
// height to the frame's size. It reads the frame as it stands and does not resolve a pending
// scene.
std::vector<uint8_t> GlRenderBackend::ReadPixels(int& width, int& height) {
    width = width_;
    height = height_;
    std::vector<uint8_t> rows(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    if (!fbo_ && desktop_) glReadBuffer(GL_BACK);  // direct: the frame not yet swapped
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom row first; screenshots want the top row first.
    std::vector<uint8_t> out(rows.size());
    // Row y goes to row height - 1 - y: with three rows, GL's row 0 at the bottom lands in row 2
    // and the middle row stays in place.
    const size_t stride = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride), stride,
                    out.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height_ - 1 - y) * stride));
    return out;
}

}  // namespace engine
