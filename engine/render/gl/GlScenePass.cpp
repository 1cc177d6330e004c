// One camera's 3D pass, as DrawPlanner decided it: instances uploaded once, the opaque runs
// (one instanced draw each), the highlights, then the transparent pass back to front, and,
// over a smaller scene target, the 3D texts at full size after the stretch.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/gl/GlCommon.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace engine {
namespace {

// What the highlight adds: a warm glow, breathing so it reads as alive against a lamp.
constexpr float kHighlightColor[3] = {1.0f, 0.82f, 0.45f};
constexpr float kHighlightPulseHz = 0.8f;

// (x, y) in 0..1 of a 3D text's anchor: UpperLeft is (0, 1), MiddleCenter (0.5, 0.5).
glm::vec2 AnchorPoint(TextMesh::Anchor anchor) {
    const int i = static_cast<int>(anchor);
    return {(i % 3) * 0.5f, 1.0f - (i / 3) * 0.5f};
}

}  // namespace

void GlRenderBackend::BindCameraTarget(const CameraView& camera) {
    if (sceneFbo_) {
        // An earlier camera's interface is only in the frame; a camera that keeps the colour
        // beneath it must draw over that interface too (softened to the scene's size).
        if (uiOverScene_ && camera.clearFlags != Camera::ClearFlags::SolidColor) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo_);
            glBlitFramebuffer(0, 0, width_, height_, 0, 0, sceneWidth_, sceneHeight_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        }
        uiOverScene_ = false;
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glViewport(0, 0, sceneWidth_, sceneHeight_);
        scenePending_ = true;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, width_, height_);
    }
    glDepthMask(GL_TRUE);
    if (needsClear_ && camera.clearFlags != Camera::ClearFlags::SolidColor) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    needsClear_ = false;
    switch (camera.clearFlags) {
    case Camera::ClearFlags::SolidColor: {
        const Color bg = camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
    case Camera::ClearFlags::DepthOnly:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case Camera::ClearFlags::Nothing:
        break;
    }
}

void GlRenderBackend::DrawCamera(const CameraView& camera, const DrawLists& lists) {
    BindCameraTarget(camera);
    ++pass_;
    SetTorch(camera);
    const glm::mat4 viewProj = camera.projection * camera.view;
    planner_.Plan(camera, lists, font() != nullptr);
    stats_.meshesDrawn += planner_.meshesDrawn();
    stats_.meshesCulled += planner_.meshesCulled();
    // Asset meshes are copied when their renderers join the lists, in view or not, so a monster
    // walking into view uploads (and allocates) nothing in the middle of play.
    for (const MeshDraw& d : lists.meshes)
        if (d.asset) GpuMesh(d.asset->id(), d.asset);

    // Over a smaller scene target, 3D texts wait for the stretch and draw at full size.
    const bool lateTexts = sceneFbo_ != 0;
    FillInstances(lists);
    FillTransparent(lists, lateTexts);
    UploadInstances();
    PrewarmLists(lists);

    DrawOpaque(camera, viewProj);
    if (!planner_.highlights().empty()) DrawHighlights(camera, viewProj, highlightInstances_);
    DrawTransparent(camera, viewProj);
    if (lateCount_) DrawLateTexts(camera, viewProj, lateFirst_, lateCount_);

    DrawUi(false, &camera);
    drawnCameras_.push_back(camera.object);
}

void GlRenderBackend::SetTorch(const CameraView& camera) {
    // The player's own light: on perspective views only (an interface camera has none).
    torchOn_ = settings_.headTorch > 0 && !camera.orthographic;
    if (!torchOn_) return;
    const float k = settings_.headTorch;
    const Color c = settings_.headTorchColor;
    const glm::vec3 forward = glm::normalize(camera.rotation * glm::vec3(0, 0, 1));
    const float half = glm::radians(std::clamp(settings_.headTorchAngle, 1.0f, 170.0f)) * 0.5f;
    const float range = std::max(settings_.headTorchRange, 0.01f);
    const float t[4] = {c.r * k, c.g * k, c.b * k, 1.0f / (range * range)};
    const float d[4] = {forward.x, forward.y, forward.z, 0.0f};
    std::copy(t, t + 4, torchColor_);
    std::copy(d, d + 4, torchDir_);
    // The soft edge runs from the rim's cosine to halfway to straight ahead.
    const float outer = std::cos(half), inner = 0.5f * (outer + 1.0f);
    torchCone_[0] = 1.0f / (inner - outer);
    torchCone_[1] = -outer * torchCone_[0];
}

void GlRenderBackend::PrewarmLists(const DrawLists& lists) {
    // Only when what the camera is handed changes (a chapter built, objects shown or hidden,
    // the fog or torch switched): then every active mesh's programs, not only those in view.
    const size_t signature = static_cast<size_t>(FogMode() * 2 + (torchOn_ ? 1 : 0));
    if (lists.meshes.size() == warmedMeshes_ && lists.lights.size() + (signature << 24) == warmedLights_ &&
        lists.meshes.data() == warmedFirst_)
        return;
    warmedMeshes_ = lists.meshes.size();
    warmedLights_ = lists.lights.size() + (signature << 24);
    warmedFirst_ = lists.meshes.data();
    Prewarm(lists.meshes, lists.lights);
    // Sprites' textures too: uploaded now, and the driver's code for their sampling (filter,
    // wrap, mipmaps) made in the blended state they draw in.
    if (lists.sprites.empty()) return;
    const glm::mat4 nowhere(0.0f);
    StreamProgram& p = stream_[FogMode()];
    p.program.Use();
    glUniformMatrix4fv(p.view.viewProj, 1, GL_FALSE, &nowhere[0][0]);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(stream3d_.vao);
    glActiveTexture(GL_TEXTURE0);
    for (const SpriteDraw& d : lists.sprites) {
        const GLuint tex = d.sprite->texture ? textures_.Get(d.sprite->texture.shared(), frame_.frame) : 0;
        glBindTexture(GL_TEXTURE_2D, tex ? tex : white_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

int GlRenderBackend::Prewarm(std::span<const MeshDraw> meshes, std::span<const LightDraw> lights) {
    int locals = 0;
    for (const LightDraw& l : lights) locals += l.type == Light::LightType::Directional ? 0 : 1;
    // Which light variants an instance may take as it or the camera moves: none, up to two, more.
    const int variants = locals == 0 ? 1 : locals <= 2 ? 2 : kLightVariants;
    const size_t before = lit_.size();
    prewarming_ = true;
    // Drawn with every vertex at w = 0: nothing reaches a pixel, but the driver compiles the
    // program for this target and state as a real draw would.
    const glm::mat4 nowhere(0.0f);
    if (instanceCapacity_ == 0) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        instanceCapacity_ = 64 * 1024;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE0);
    for (const MeshDraw& d : meshes) {
        const int slots = DrawnSlots(d.materials.size());
        // A built mesh keys its programs by its asset id, as the draw does (never flat-faced).
        const int mesh = d.asset ? d.asset->id() : static_cast<int>(d.mesh);
        const MeshGpu& gpu = GpuMesh(mesh, d.asset);
        for (int s = 0; s < std::max(slots, 1); ++s) {
            const Material* m = slots == 0 ? nullptr : d.materials[static_cast<size_t>(s)].get();
            const bool transparent = m && m->transparent;
            for (int v = 0; v < variants; ++v) {
                const LitKey key = KeyFor(m, kVariantLights[v], mesh);
                LitProgram* p = nullptr;
                const auto it = lit_.find(key.Code());
                if (it == lit_.end()) p = BuildLit(key);
                if (m && gl::Textured(m)) textures_.Get(m->mainTexture.shared(), frame_.frame);  // uploaded now
                if (!p) continue;
                p->program.Use();
                glUniformMatrix4fv(p->view.viewProj, 1, GL_FALSE, &nowhere[0][0]);
                p->primedPass = -1;
                BindMaterial(*p, m, transparent);
                if (transparent) {
                    glEnable(GL_BLEND);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    glDepthMask(GL_FALSE);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
                PointInstances(gpu, 0);
                DrawRange(gpu, slots <= 1 ? 0 : 1 + s, 1);
                --stats_.drawCalls;  // not a draw of the frame's
            }
        }
    }
    WarmPassPrograms(nowhere);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    prewarming_ = false;
    return static_cast<int>(lit_.size() - before);
}

void GlRenderBackend::WarmPassPrograms(const glm::mat4& nowhere) {
    // The programs every chapter shares (sprites and labels, the highlight, labels over a
    // smaller scene) once per fog mode, in the state they draw in, so the first highlight or
    // sign in view does not wait for the driver.
    const int fog = FogMode();
    if (warmedPassFog_ & (1 << fog)) return;
    warmedPassFog_ |= 1 << fog;
    if (stream3d_.capacity == 0) {
        glBindBuffer(GL_ARRAY_BUFFER, stream3d_.vbo);
        stream3d_.capacity = 64 * 1024;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream3d_.capacity), nullptr, GL_STREAM_DRAW);
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(stream3d_.vao);
    // The driver's code depends on the texture's format too: sprites sample RGBA, labels the
    // one-channel font.
    stream_[fog].program.Use();
    glUniformMatrix4fv(stream_[fog].view.viewProj, 1, GL_FALSE, &nowhere[0][0]);
    for (GLuint texture : {white_, fontTexture_}) {
        glBindTexture(GL_TEXTURE_2D, texture ? texture : white_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    if (sceneFbo_) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glDisable(GL_DEPTH_TEST);
        lateText_[fog].program.Use();
        glUniformMatrix4fv(lateText_[fog].view.viewProj, 1, GL_FALSE, &nowhere[0][0]);
        glUniform1i(lateText_[fog].sceneDepth, 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, sceneDepthTex_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, fontTexture_ ? fontTexture_ : white_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_DEPTH_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    }
    glEnable(GL_CULL_FACE);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    highlight_.program.Use();
    glUniformMatrix4fv(highlight_.view.viewProj, 1, GL_FALSE, &nowhere[0][0]);
    PointInstances(meshes_[0], 0);
    DrawRange(meshes_[0], 0, 1);
    --stats_.drawCalls;
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderBackend::FillInstances(const DrawLists& lists) {
    instanceData_.clear();
    opaqueRuns_.clear();
    // Room for every renderer's parts, highlight and transparent copies, in view or not.
    instanceData_.reserve(lists.meshes.size() * (kMeshParts + 1) * gl::kInstanceFloats);
    opaqueRuns_.reserve(lists.meshes.size() * kMeshParts);
    const auto items = planner_.opaque();
    lightCounts_.resize(items.size());
    float slots[kMaxLocalLights];
    for (size_t i = 0; i < items.size(); ++i) {
        planner_.LightsTouching(items[i].bounds, slots);
        lightCounts_[i] = static_cast<uint8_t>(std::count_if(std::begin(slots), std::end(slots), [](float s) { return s >= 0; }));
    }
    // A batch's instances go out grouped by the light variant they need, one draw per group:
    // a long wall touching three lamps no longer puts every copy of its material on the loop.
    const auto variant = [](int lights) { return lights == 0 ? 0 : lights <= 2 ? 1 : 2; };
    const auto batches = planner_.batches();
    for (uint32_t b = 0; b < batches.size(); ++b) {
        const DrawPlanner::Batch& batch = batches[b];
        for (int v = 0; v < kLightVariants; ++v) {
            OpaqueRun run{b, static_cast<uint32_t>(instanceData_.size() / gl::kInstanceFloats), 0, 0};
            for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
                if (variant(lightCounts_[i]) != v) continue;
                PushInstance(lists.meshes[items[i].draw].localToWorld, items[i].bounds);
                run.lights = std::max<int>(run.lights, lightCounts_[i]);
                ++run.count;
            }
            if (run.count) opaqueRuns_.push_back(run);
        }
    }
    highlightInstances_ = static_cast<uint32_t>(instanceData_.size() / gl::kInstanceFloats);
    for (const DrawPlanner::Item& item : planner_.highlights())
        PushInstance(lists.meshes[item.draw].localToWorld, item.bounds);
}

void GlRenderBackend::FillTransparent(const DrawLists& lists, bool lateTexts) {
    streamData_.clear();
    transparentOps_.clear();
    // Streamed triangles since `first` join the last run when it samples the same texture.
    auto addTriangles = [&](GLuint texture, bool fontTexture, uint32_t first) {
        const auto end = static_cast<uint32_t>(streamData_.size() / gl::kStreamFloats);
        if (end == first) return;
        if (!transparentOps_.empty()) {
            TransparentOp& last = transparentOps_.back();
            if (!last.mesh && last.texture == texture && last.fontTexture == fontTexture && last.first + last.count == first) {
                last.count = end - last.first;
                return;
            }
        }
        TransparentOp op;
        op.texture = texture;
        op.fontTexture = fontTexture;
        op.first = first;
        op.count = end - first;
        transparentOps_.push_back(op);
    };
    for (const DrawPlanner::Transparent& t : planner_.transparent()) {
        const auto first = static_cast<uint32_t>(streamData_.size() / gl::kStreamFloats);
        if (t.kind == DrawPlanner::Kind::Mesh) {
            const DrawPlanner::Item& item = planner_.transparentMeshes()[t.index];
            TransparentOp op;
            op.mesh = true;
            op.meshIndex = item.mesh;
            op.asset = item.asset;
            op.range = item.range;
            op.material = item.material;
            op.instance = static_cast<uint32_t>(instanceData_.size() / gl::kInstanceFloats);
            op.lights = PushInstance(lists.meshes[item.draw].localToWorld, item.bounds);
            transparentOps_.push_back(op);
        } else if (t.kind == DrawPlanner::Kind::Sprite) {
            const SpriteDraw& d = lists.sprites[t.index];
            AppendSprite(d);
            const GLuint tex = d.sprite->texture ? textures_.Get(d.sprite->texture.shared(), frame_.frame) : 0;
            addTriangles(tex ? tex : white_, false, first);
        } else if (!lateTexts) {
            AppendText(lists.texts[t.index]);
            addTriangles(fontTexture_, true, first);
        }
    }
    // Late texts keep their back-to-front order among themselves.
    lateFirst_ = static_cast<uint32_t>(streamData_.size() / gl::kStreamFloats);
    if (lateTexts)
        for (const DrawPlanner::Transparent& t : planner_.transparent())
            if (t.kind == DrawPlanner::Kind::Text) {
                AppendText(lists.texts[t.index]);
                ++stats_.lateTexts;
            }
    lateCount_ = static_cast<uint32_t>(streamData_.size() / gl::kStreamFloats) - lateFirst_;
}

void GlRenderBackend::AppendSprite(const SpriteDraw& d) {
    const Sprite& sprite = *d.sprite;
    glm::vec4 uv = sprite.uvRect();
    if (d.flipX) std::swap(uv.x, uv.z);
    if (d.flipY) std::swap(uv.y, uv.w);
    const glm::vec2 lo = -sprite.pivot * d.size, hi = (glm::vec2(1.0f) - sprite.pivot) * d.size;
    corners_.clear();
    const float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100.0f;
    if (d.sliced && sprite.border != glm::vec4(0.0f) && sprite.texture) {
        const float tw = static_cast<float>(std::max(1, sprite.texture->width));
        const float th = static_cast<float>(std::max(1, sprite.texture->height));
        const glm::vec4 b = sprite.border;
        AppendNineSlice({lo, hi}, b / ppu, uv, {b.x / tw, b.y / th, b.z / tw, b.w / th}, corners_);
    } else {
        AppendNineSlice({lo, hi}, glm::vec4(0.0f), uv, glm::vec4(0.0f), corners_);
    }
    const Color color = d.material ? gl::Multiply(d.color, d.material->color()) : d.color;
    for (const UiCorner& c : corners_)
        gl::PushStream(streamData_, glm::vec3(d.localToWorld * glm::vec4(c.position, 0, 1)), c.uv, color);
}

void GlRenderBackend::AppendText(const TextDraw& d) {
    FontAtlas::LayoutOptions o;
    o.size = d.characterSize;
    o.lineSpacing = d.lineSpacing;
    o.anchor = AnchorPoint(d.anchor);
    o.lineAlign = static_cast<float>(static_cast<int>(d.alignment)) * 0.5f;
    font_.Layout(d.text, o, textQuads_);
    for (const FontAtlas::Quad& q : textQuads_) {
        const glm::vec3 p00(d.localToWorld * glm::vec4(q.min.x, q.min.y, 0, 1));
        const glm::vec3 p01(d.localToWorld * glm::vec4(q.min.x, q.max.y, 0, 1));
        const glm::vec3 p11(d.localToWorld * glm::vec4(q.max.x, q.max.y, 0, 1));
        const glm::vec3 p10(d.localToWorld * glm::vec4(q.max.x, q.min.y, 0, 1));
        const glm::vec2 uv00(q.uv.x, q.uv.y), uv01(q.uv.x, q.uv.w), uv11(q.uv.z, q.uv.w), uv10(q.uv.z, q.uv.y);
        gl::PushStream(streamData_, p00, uv00, d.color);
        gl::PushStream(streamData_, p01, uv01, d.color);
        gl::PushStream(streamData_, p11, uv11, d.color);
        gl::PushStream(streamData_, p00, uv00, d.color);
        gl::PushStream(streamData_, p11, uv11, d.color);
        gl::PushStream(streamData_, p10, uv10, d.color);
    }
}

int GlRenderBackend::PushInstance(const glm::mat4& model, const Bounds& world) {
    const float* p = glm::value_ptr(model);
    instanceData_.insert(instanceData_.end(), p, p + 16);
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
    const float* q = glm::value_ptr(normal);
    instanceData_.insert(instanceData_.end(), q, q + 9);
    float slots[kMaxLocalLights];
    planner_.LightsTouching(world, slots);
    instanceData_.insert(instanceData_.end(), slots, slots + kMaxLocalLights);
    return static_cast<int>(std::count_if(std::begin(slots), std::end(slots), [](float i) { return i >= 0; }));
}

void GlRenderBackend::UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t instanceBytes = instanceData_.size() * sizeof(float);
    // Storage is made only when the data outgrows it (the driver allocates on every
    // glBufferData); a steady frame rewrites it in place.
    if (instanceBytes > instanceCapacity_) {
        instanceCapacity_ = std::max<size_t>(instanceBytes * 2, 64 * 1024);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (instanceBytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceBytes), instanceData_.data());
    if (!streamData_.empty()) UploadStream(stream3d_, streamData_);
}

void GlRenderBackend::PointInstances(const MeshGpu& mesh, uint32_t firstInstance) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = gl::kInstanceFloats * sizeof(float);
    const size_t base = static_cast<size_t>(firstInstance) * stride;
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(7 + i, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + (16 + i * 3) * sizeof(float)));
    for (GLuint i = 0; i < 2; ++i)
        glVertexAttribPointer(10 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + (25 + i * 4) * sizeof(float)));
}

void GlRenderBackend::UploadStream(StreamGpu& stream, const std::vector<float>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, stream.vbo);
    const size_t bytes = data.size() * sizeof(float);
    // Grown to a high-water mark, then rewritten in place: re-creating the storage each frame
    // costs a driver allocation per upload.
    const size_t capacity = std::max<size_t>(bytes, 64 * 1024);
    if (capacity > stream.capacity) {
        stream.capacity = capacity * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
}

void GlRenderBackend::DrawRange(const MeshGpu& mesh, int range, GLsizei instances) {
    const IndexRange r = mesh.ranges[range];
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_SHORT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(r.first) * sizeof(uint16_t)), instances);
    ++stats_.drawCalls;
}

void GlRenderBackend::DrawOpaque(const CameraView& camera, const glm::mat4& viewProj) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // see PrimitiveGeometry.h
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    for (const OpaqueRun& run : opaqueRuns_) {
        const DrawPlanner::Batch& b = planner_.batches()[run.batch];
        LitProgram& program = UseLit(b.material, run.lights, b.mesh, camera, viewProj);
        if (run.lights > kVariantLights[1]) stats_.fullLoopInstances += static_cast<int>(run.count);
        BindMaterial(program, b.material, false);
        const MeshGpu& mesh = GpuMesh(b.mesh, b.asset);
        PointInstances(mesh, run.first);
        DrawRange(mesh, b.range, static_cast<GLsizei>(run.count));
    }
}

void GlRenderBackend::DrawTransparent(const CameraView& camera, const glm::mat4& viewProj) {
    if (!transparentOps_.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        bool streaming = false;
        StreamProgram* stream = nullptr;
        for (const TransparentOp& op : transparentOps_) {
            if (op.mesh) {
                streaming = false;
                glEnable(GL_CULL_FACE);
                const MeshGpu& mesh = GpuMesh(op.meshIndex, op.asset);
                LitProgram& program = UseLit(op.material, op.lights, op.meshIndex, camera, viewProj);
                BindMaterial(program, op.material, true);
                PointInstances(mesh, op.instance);
                DrawRange(mesh, op.range, 1);
            } else {
                if (!streaming) {
                    stream = &UseStream(FogMode(), viewProj, camera.position);
                    glBindVertexArray(stream3d_.vao);
                    glDisable(GL_CULL_FACE);  // sprites and labels show from both sides
                    streaming = true;
                }
                glUniform1i(stream->font, op.fontTexture ? 1 : 0);
                glBindTexture(GL_TEXTURE_2D, op.texture ? op.texture : white_);
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(op.first), static_cast<GLsizei>(op.count));
                ++stats_.drawCalls;
            }
        }
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
}

void GlRenderBackend::DrawHighlights(const CameraView& camera, const glm::mat4& viewProj, uint32_t firstInstance) {
    // Over the mesh's own depth only, added to what is there: no sorting, no depth writes, and
    // the pixels it costs are the highlighted object's.
    highlight_.program.Use();
    SetViewUniforms(highlight_.view, viewProj, camera.position);
    const float pulse = 0.8f + 0.2f * static_cast<float>(std::sin(frame_.time * 2.0 * 3.14159265358979 * kHighlightPulseHz));
    glUniform3f(highlight_.glow, kHighlightColor[0] * pulse, kHighlightColor[1] * pulse, kHighlightColor[2] * pulse);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    for (size_t i = 0; i < planner_.highlights().size(); ++i) {
        const DrawPlanner::Item& item = planner_.highlights()[i];
        // Round meshes have seams in their texture coordinates: no edge lines there.
        const bool flat = item.mesh == static_cast<int>(PrimitiveMesh::Box) ||
                          item.mesh == static_cast<int>(PrimitiveMesh::Quad) ||
                          item.mesh == static_cast<int>(PrimitiveMesh::Plane);
        glUniform3f(highlight_.shape, 0.12f, flat ? 0.15f : 0.45f, flat ? 0.85f : 0.0f);
        const MeshGpu& mesh = GpuMesh(item.mesh, item.asset);
        PointInstances(mesh, firstInstance + static_cast<uint32_t>(i));
        DrawRange(mesh, 0, 1);
        ++stats_.highlighted;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderBackend::DrawLateTexts(const CameraView& camera, const glm::mat4& viewProj, uint32_t first,
                                    uint32_t count) {
    ResolveScene();
    uiOverScene_ = true;  // the frame now holds what the scene target lacks
    StreamProgram& p = lateText_[FogMode()];
    p.program.Use();
    SetViewUniforms(p.view, viewProj, camera.position);
    glUniform1i(p.font, 1);
    glUniform1i(p.sceneDepth, 1);
    glUniform3f(p.depthParams, camera.nearClipPlane, camera.farClipPlane, camera.orthographic ? 1.0f : 0.0f);
    glUniform2f(p.frameSize, static_cast<float>(width_), static_cast<float>(height_));
    glUniform2f(p.sceneTexel, 1.0f / static_cast<float>(sceneWidth_), 1.0f / static_cast<float>(sceneHeight_));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, sceneDepthTex_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(stream3d_.vao);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
    ++stats_.drawCalls;
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
