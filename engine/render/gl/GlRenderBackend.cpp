#include "engine/render/gl/GlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/base/Debug.h"
#include "engine/base/EngineError.h"
#include "engine/render/Bounds.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/gl/PrimitiveGeometry.h"
#include "engine/scene/World.h"
#include "engine/sdk/AdMediationService.h"
#include "engine/sdk/AppOpenAds.h"
#include "engine/sdk/SimulatedAdNetwork.h"

namespace engine {
namespace {

// Floats per instance: the model matrix, the normal matrix's three columns, then eight
// indices of the local lights that reach it (-1 ends the list).
constexpr int kInstanceFloats = 16 + 9 + 8;
// Floats per streamed vertex: position, uv, colour.
constexpr int kStreamFloats = 3 + 2 + 4;
// Texture copies unused this long are freed.
constexpr int64_t kTextureIdleFrames = 600;

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iLightsA;
layout(location = 11) in vec4 iLightsB;
uniform mat4 uViewProj;
uniform vec4 uTexST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec2 vFaceUv;
flat out vec4 vLightsA;
flat out vec4 vLightsB;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vFaceUv = aUv;
    vLightsA = iLightsA;
    vLightsB = iLightsB;
    gl_Position = uViewProj * world;
}
)";

const char* kFogFunction = R"(
uniform vec3 uFogParams;
uniform vec3 uFogColor;
uniform vec3 uCamPos;
vec3 ApplyFog(vec3 rgb, vec3 world) {
#if FOG_MODE == 0
    return rgb;
#else
    float d = distance(world, uCamPos);
#if FOG_MODE == 1
    float visible = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
#elif FOG_MODE == 2
    float visible = exp(-uFogParams.z * d);
#else
    float visible = exp(-(uFogParams.z * d) * (uFogParams.z * d));
#endif
    return mix(uFogColor, rgb, visible);
#endif
}
)";

const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vLightsA;
flat in vec4 vLightsB;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uOpaque;
uniform vec3 uAmbient;
uniform vec3 uDirColor;
uniform vec3 uDirToLight;
uniform vec4 uLightPos[8];
uniform vec3 uLightColor[8];
uniform vec4 uLightSpot[8];
out vec4 fragColor;
vec3 LocalLight(int i, vec3 n) {
    vec3 toLight = uLightPos[i].xyz - vWorld;
    float d = length(toLight);
    vec3 l = toLight / max(d, 1e-4);
    float t = d / max(uLightPos[i].w, 1e-4);
    float a = clamp(1.0 - t * t, 0.0, 1.0);
    a *= a;
    // Point lights carry a cosine of -2, which no direction reaches: a full cone.
    float c = dot(-l, uLightSpot[i].xyz);
    a *= uLightSpot[i].w < -1.5 ? 1.0 : smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.25), c);
    return uLightColor[i] * (a * max(dot(n, l), 0.0));
}
void main() {
#if TEXTURED
    vec4 base = texture(uTex, vUv) * uColor;
#else
    vec4 base = uColor;
#endif
    vec3 rgb = base.rgb;
#if LIGHTING
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient + uDirColor * max(dot(n, uDirToLight), 0.0);
    // Every pixel of an instance shares its list, so these loops really end early.
    for (int k = 0; k < 4; ++k) {
        int i = int(vLightsA[k]);
        if (i < 0) break;
        light += LocalLight(i, n);
    }
    if (vLightsB.x >= 0.0) {
        for (int k = 0; k < 4; ++k) {
            int i = int(vLightsB[k]);
            if (i < 0) break;
            light += LocalLight(i, n);
        }
    }
    rgb *= light;
#endif
    rgb += uEmission;
    fragColor = vec4(ApplyFog(rgb, vWorld), uOpaque == 1 ? 1.0 : base.a);
}
)";

const char* kStreamVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kStreamFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTex;
uniform int uFont;
out vec4 fragColor;
#if SCENE_DEPTH
uniform sampler2D uSceneDepth;
uniform vec3 uDepthParams;  // near, far, 1 when orthographic
uniform vec2 uFrameSize;
uniform vec2 uSceneTexel;
float ViewDepth(float d) {
    float n = uDepthParams.x, f = uDepthParams.y;
    float perspective = 2.0 * n * f / max(f + n - (2.0 * d - 1.0) * (f - n), 1e-6);
    return mix(perspective, n + d * (f - n), uDepthParams.z);
}
#endif
void main() {
#if SCENE_DEPTH
    // The scene was drawn smaller: the nearest of the four scene pixels around this one hides
    // the text (so nothing shows through at an edge), with some slack for the coarser depth.
    vec2 at = gl_FragCoord.xy / uFrameSize;
    vec2 h = 0.5 * uSceneTexel;
    float d = min(min(texture(uSceneDepth, at - h).r, texture(uSceneDepth, at + h).r),
                  min(texture(uSceneDepth, at + vec2(h.x, -h.y)).r, texture(uSceneDepth, at + vec2(-h.x, h.y)).r));
    float scene = ViewDepth(d);
    if (ViewDepth(gl_FragCoord.z) > scene * 1.01 + 0.02) discard;
#endif
    vec4 t = texture(uTex, vUv);
    vec4 c = vColor * (uFont == 1 ? vec4(1.0, 1.0, 1.0, t.r) : t);
    if (c.a < 0.004) discard;
    fragColor = vec4(ApplyFog(c.rgb, vWorld), c.a);
}
)";

// Drawn additively over a highlighted mesh's own pixels.
const char* kHighlightFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vFaceUv;
uniform vec3 uCamPos;
uniform vec3 uGlow;
uniform vec3 uShape;  // everywhere, at grazing angles, along face edges
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float rim = 1.0 - abs(dot(n, normalize(uCamPos - vWorld)));
    // Pixels to the nearest face edge, so the edge line keeps its width at any distance.
    vec2 px = min(vFaceUv, 1.0 - vFaceUv) / max(fwidth(vFaceUv), vec2(1e-6));
    float edge = 1.0 - clamp((min(px.x, px.y) - 1.5) * 0.5, 0.0, 1.0);
    fragColor = vec4(uGlow * (uShape.x + uShape.y * rim * rim + uShape.z * edge), 1.0);
}
)";

std::string Defines(int lighting, int textured, int fog, int sceneDepth = 0) {
    return "#define LIGHTING " + std::to_string(lighting) + "\n#define TEXTURED " + std::to_string(textured) +
           "\n#define FOG_MODE " + std::to_string(fog) + "\n#define SCENE_DEPTH " + std::to_string(sceneDepth) + "\n";
}

// What the highlight adds: a warm glow, breathing so it reads as alive against a lamp.
constexpr float kHighlightColor[3] = {1.0f, 0.82f, 0.45f};
constexpr float kHighlightPulseHz = 0.8f;

bool Textured(const Material* m) { return m && m->mainTexture && m->mainTexture->pixelWidth() > 0; }

float Luminance(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

void PushStream(std::vector<float>& out, const glm::vec3& p, const glm::vec2& uv, const Color& c) {
    out.insert(out.end(), {p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

const Material& DefaultMaterial() {
    static const Material m;
    return m;
}


// An RGBA8 colour and 24-bit depth target, left bound; returns the framebuffer's status. The
// depth is a renderbuffer, or a texture that can be sampled with `depthTexture`.
GLenum MakeTarget(int width, int height, GLuint& fbo, GLuint& color, GLuint& depth, bool depthTexture = false) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (depthTexture) {
        glGenTextures(1, &depth);
        glBindTexture(GL_TEXTURE_2D, depth);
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

void FreeTarget(GLuint& fbo, GLuint& color, GLuint& depth, bool depthTexture = false) {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth && depthTexture) glDeleteTextures(1, &depth);
    else if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
}

}  // namespace

// The six clip planes of a view-projection, for culling.
struct GlRenderBackend::Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
            r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }
    bool Intersects(const Bounds& b) const {
        const glm::vec3 c = b.center, e = b.extents();
        for (const glm::vec4& p : planes) {
            const glm::vec3 n(p);
            if (glm::dot(n, c) + glm::dot(glm::abs(n), e) + p.w < 0) return false;
        }
        return true;
    }
    bool Intersects(const glm::vec3& centre, float radius) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius * glm::length(glm::vec3(p))) return false;
        return true;
    }
};

void GlRenderBackend::ViewUniforms::Find(GlShaderProgram& program) {
    viewProj = program.Uniform("uViewProj");
    tex = program.Uniform("uTex");
    camPos = program.Uniform("uCamPos");
    fogParams = program.Uniform("uFogParams");
    fogColor = program.Uniform("uFogColor");
}

GlRenderBackend::GlRenderBackend(World& world) : world_(world) {
    if (!SDL_GL_GetCurrentContext()) throw EngineError("GL renderer: no current GL context");
    desktop_ = epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    if (desktop_ ? version < 33 : version < 30) {
        const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        throw EngineError(std::string("GL renderer: needs GL 3.3 core or GLES 3.0, the context offers ") +
                          (v ? v : "no version"));
    }

    std::string error;
    for (int lighting = 0; lighting < 2; ++lighting)
        for (int textured = 0; textured < 2; ++textured)
            for (int fog = 0; fog < 4; ++fog) {
                LitProgram& p = lit_[lighting][textured][fog];
                const std::string defines = Defines(lighting, textured, fog);
                if (!p.program.Build("lit", defines + kLitVertex, defines + kFogFunction + kLitFragment, desktop_, error))
                    throw EngineError("GL renderer: " + error);
                GlShaderProgram& g = p.program;
                p.view.Find(g);
                p.texST = g.Uniform("uTexST");
                p.color = g.Uniform("uColor");
                p.emission = g.Uniform("uEmission");
                p.opaque = g.Uniform("uOpaque");
                p.ambient = g.Uniform("uAmbient");
                p.dirColor = g.Uniform("uDirColor");
                p.dirToLight = g.Uniform("uDirToLight");
                p.lightPos = g.Uniform("uLightPos");
                p.lightColor = g.Uniform("uLightColor");
                p.lightSpot = g.Uniform("uLightSpot");
            }
    for (int fog = 0; fog < 4; ++fog) {
        StreamProgram& p = stream_[fog];
        const std::string defines = Defines(0, 1, fog);
        if (!p.program.Build("stream", defines + kStreamVertex, defines + kFogFunction + kStreamFragment, desktop_,
                             error))
            throw EngineError("GL renderer: " + error);
        p.view.Find(p.program);
        p.font = p.program.Uniform("uFont");
        StreamProgram& late = lateText_[fog];
        const std::string lateDefines = Defines(0, 1, fog, 1);
        if (!late.program.Build("late text", lateDefines + kStreamVertex, lateDefines + kFogFunction + kStreamFragment,
                                desktop_, error))
            throw EngineError("GL renderer: " + error);
        late.view.Find(late.program);
        late.font = late.program.Uniform("uFont");
        late.sceneDepth = late.program.Uniform("uSceneDepth");
        late.depthParams = late.program.Uniform("uDepthParams");
        late.frameSize = late.program.Uniform("uFrameSize");
        late.sceneTexel = late.program.Uniform("uSceneTexel");
    }
    {
        const std::string defines = Defines(0, 0, 0);
        if (!highlight_.program.Build("highlight", defines + kLitVertex, defines + kHighlightFragment, desktop_, error))
            throw EngineError("GL renderer: " + error);
        highlight_.view.Find(highlight_.program);
        highlight_.glow = highlight_.program.Uniform("uGlow");
        highlight_.shape = highlight_.program.Uniform("uShape");
    }

    glGenBuffers(1, &instanceVbo_);
    for (int i = 0; i < 6; ++i) {
        const PrimitiveGeometry g = PrimitiveGeometry::Of(static_cast<PrimitiveMesh>(i));
        MeshGpu& m = meshes_[i];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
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
        glGenBuffers(1, &m.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(uint16_t)),
                     g.indices.data(), GL_STATIC_DRAW);
        m.ranges[0] = g.whole;
        for (int part = 0; part < kMeshParts; ++part) m.ranges[1 + part] = g.parts[part];
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (GLuint a = 3; a <= 11; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        PointInstances(m, 0);
    }
    for (StreamGpu* s : {&stream3d_, &streamUi_}) {
        glGenVertexArrays(1, &s->vao);
        glBindVertexArray(s->vao);
        glGenBuffers(1, &s->vbo);
        glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
        const GLsizei stride = kStreamFloats * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    }
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // A missing font costs the texts, never the game.
    std::string fontError;
    const std::filesystem::path fontFile = FontAtlas::FindFontFile(false, fontError);
    if (fontFile.empty() || !font_.Load(fontFile, fontError)) {
        Debug::LogError("GL renderer: texts will not be drawn: " + fontError);
    } else {
        glGenTextures(1, &fontTexture_);
        glBindTexture(GL_TEXTURE_2D, fontTexture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.width(), font_.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     font_.pixels().data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    const ScreenSize& screen = ScreenSize::Of(world_);
    CreateTarget(screen.width(), screen.height());
    if (glGetError() != GL_NO_ERROR) Debug::LogError("GL renderer: a GL error was raised while starting");
}

GlRenderBackend::~GlRenderBackend() {
    // The context may already be gone when a window is torn down out of order.
    if (!SDL_GL_GetCurrentContext()) return;
    DestroyTarget();
    for (MeshGpu& m : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    for (StreamGpu* s : {&stream3d_, &streamUi_}) {
        glDeleteBuffers(1, &s->vbo);
        glDeleteVertexArrays(1, &s->vao);
    }
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteTextures(1, &white_);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
}

void GlRenderBackend::CreateTarget(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    const GLenum status = MakeTarget(width_, height_, fbo_, colorRb_, depthRb_);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        DestroyTarget();
        throw EngineError("GL renderer: cannot make a " + std::to_string(width_) + " x " + std::to_string(height_) +
                          " frame target (status " + std::to_string(status) + ")");
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (renderScale_ < 1.0f) CreateSceneTarget();
}

void GlRenderBackend::DestroyTarget() {
    DestroySceneTarget();
    FreeTarget(fbo_, colorRb_, depthRb_);
}

void GlRenderBackend::CreateSceneTarget() {
    DestroySceneTarget();
    sceneWidth_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * renderScale_)));
    sceneHeight_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * renderScale_)));
    const GLenum status = MakeTarget(sceneWidth_, sceneHeight_, sceneFbo_, sceneColorRb_, sceneDepthTex_, true);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // A slower frame beats no frame: draw the scene at full size.
        Debug::LogError("GL renderer: cannot make a " + std::to_string(sceneWidth_) + " x " +
                        std::to_string(sceneHeight_) + " scene target (status " + std::to_string(status) +
                        "); rendering at scale 1");
        DestroySceneTarget();
        renderScale_ = 1.0f;
    } else {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void GlRenderBackend::DestroySceneTarget() {
    FreeTarget(sceneFbo_, sceneColorRb_, sceneDepthTex_, true);
    sceneWidth_ = width_;
    sceneHeight_ = height_;
    scenePending_ = uiOverScene_ = false;
}

void GlRenderBackend::SetRenderScale(float scale) {
    const float s = std::isnan(scale) ? 1.0f : std::clamp(scale, 0.25f, 1.0f);
    if (s == renderScale_) return;
    renderScale_ = s;
    if (s < 1.0f) CreateSceneTarget();
    else DestroySceneTarget();
}

void GlRenderBackend::ResolveScene() {
    // Only colour is stretched: the interface draws without depth.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    scenePending_ = false;
}

void GlRenderBackend::SetViewport(int width, int height) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        Debug::LogError("GL renderer: viewport " + std::to_string(width) + " x " + std::to_string(height) +
                        " refused; keeping " + std::to_string(width_) + " x " + std::to_string(height_));
        return;
    }
    if (width == width_ && height == height_ && fbo_) return;
    DestroyTarget();
    CreateTarget(width, height);
}

std::vector<uint8_t> GlRenderBackend::ReadPixels(int& width, int& height) {
    width = width_;
    height = height_;
    std::vector<uint8_t> rows(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom row first; screenshots want the top row first.
    std::vector<uint8_t> out(rows.size());
    const size_t stride = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride), stride,
                    out.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height_ - 1 - y) * stride));
    return out;
}

// ---------------------------------------------------------------- frame

void GlRenderBackend::BeginFrame(const FrameInfo& frame) {
    frame_ = frame;
    settings_ = frame.settings ? *frame.settings : RenderSettings{};
    stats_ = Stats{};
    drawnCameras_.clear();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Cleared by the first camera that fills with its colour, else black on first need.
    needsClear_ = true;
    ui_.Build(world_, font());
    uiUploaded_ = false;
}

int GlRenderBackend::FogMode() const { return settings_.fog ? 1 + static_cast<int>(settings_.fogMode) : 0; }

void GlRenderBackend::SelectLights(const CameraView& camera, const DrawLists& lists, const Frustum& frustum) {
    sun_ = nullptr;
    std::vector<LocalLight>& locals = lightCandidates_;
    locals.clear();
    for (const LightDraw& l : lists.lights) {
        if (l.intensity <= 0) continue;
        if (l.type == Light::LightType::Directional) {
            if (!sun_ || l.intensity * Luminance(l.color) > sun_->intensity * Luminance(sun_->color)) sun_ = &l;
        } else if (l.range > 0 && frustum.Intersects(l.position, l.range)) {
            locals.push_back({&l, glm::distance(l.position, camera.position) - l.range});
        }
    }
    std::sort(locals.begin(), locals.end(), [](const LocalLight& a, const LocalLight& b) { return a.score < b.score; });
    if (locals.size() > static_cast<size_t>(kMaxLocalLights)) locals.resize(kMaxLocalLights);
    localLights_.clear();
    for (const LocalLight& l : locals) localLights_.push_back(l.light);
}

void GlRenderBackend::SetViewUniforms(const ViewUniforms& u, const glm::mat4& viewProj, const glm::vec3& camPos) {
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(u.tex, 0);
    glUniform3f(u.camPos, camPos.x, camPos.y, camPos.z);
    glUniform3f(u.fogParams, settings_.fogStartDistance, settings_.fogEndDistance, settings_.fogDensity);
    glUniform3f(u.fogColor, settings_.fogColor.r, settings_.fogColor.g, settings_.fogColor.b);
}

GlRenderBackend::LitProgram& GlRenderBackend::UseLit(const Material* material, const CameraView& camera,
                                                     const glm::mat4& viewProj) {
    const int lighting = !material || material->shader == Material::Shader::Lit ? 1 : 0;
    const int textured = Textured(material) ? 1 : 0;
    LitProgram& p = lit_[lighting][textured][FogMode()];
    p.program.Use();
    if (primed_[lighting][textured]) return p;
    primed_[lighting][textured] = true;
    SetViewUniforms(p.view, viewProj, camera.position);
    if (!lighting) return p;

    const Color amb = settings_.ambientLight;
    const float k = settings_.ambientIntensity;
    glUniform3f(p.ambient, amb.r * k, amb.g * k, amb.b * k);
    if (sun_) {
        const glm::vec3 to = -glm::normalize(sun_->direction);
        glUniform3f(p.dirToLight, to.x, to.y, to.z);
        glUniform3f(p.dirColor, sun_->color.r * sun_->intensity, sun_->color.g * sun_->intensity,
                    sun_->color.b * sun_->intensity);
    } else {
        glUniform3f(p.dirToLight, 0, 1, 0);
        glUniform3f(p.dirColor, 0, 0, 0);
    }
    float pos[4 * kMaxLocalLights] = {}, col[3 * kMaxLocalLights] = {}, spot[4 * kMaxLocalLights] = {};
    for (size_t i = 0; i < localLights_.size(); ++i) {
        const LightDraw& l = *localLights_[i];
        pos[i * 4 + 0] = l.position.x;
        pos[i * 4 + 1] = l.position.y;
        pos[i * 4 + 2] = l.position.z;
        pos[i * 4 + 3] = l.range;
        col[i * 3 + 0] = l.color.r * l.intensity;
        col[i * 3 + 1] = l.color.g * l.intensity;
        col[i * 3 + 2] = l.color.b * l.intensity;
        const glm::vec3 d = glm::length(l.direction) > 0 ? glm::normalize(l.direction) : glm::vec3(0, 0, 1);
        spot[i * 4 + 0] = d.x;
        spot[i * 4 + 1] = d.y;
        spot[i * 4 + 2] = d.z;
        spot[i * 4 + 3] = l.type == Light::LightType::Spot
                              ? std::cos(glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f)) * 0.5f)
                              : -2.0f;
    }
    glUniform4fv(p.lightPos, kMaxLocalLights, pos);
    glUniform3fv(p.lightColor, kMaxLocalLights, col);
    glUniform4fv(p.lightSpot, kMaxLocalLights, spot);
    return p;
}

GlRenderBackend::StreamProgram& GlRenderBackend::UseStream(int fogMode, const glm::mat4& viewProj,
                                                           const glm::vec3& camPos) {
    StreamProgram& p = stream_[fogMode];
    p.program.Use();
    SetViewUniforms(p.view, viewProj, camPos);
    return p;
}

void GlRenderBackend::BindMaterial(LitProgram& p, const Material* material, bool transparent) {
    const Material& m = material ? *material : DefaultMaterial();
    const Color c = m.color();
    const Color e = m.GetColor(Material::kEmissionColor);
    glUniform4f(p.color, c.r, c.g, c.b, c.a);
    glUniform3f(p.emission, e.r, e.g, e.b);
    glUniform4f(p.texST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
    glUniform1i(p.opaque, transparent ? 0 : 1);
    if (!Textured(material)) return;  // the program samples nothing
    GLuint tex = textures_.Get(m.mainTexture.shared(), frame_.frame);
    glBindTexture(GL_TEXTURE_2D, tex ? tex : white_);
}

void GlRenderBackend::PushInstance(const glm::mat4& model, const Bounds& world) {
    const float* p = glm::value_ptr(model);
    instanceData_.insert(instanceData_.end(), p, p + 16);
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
    const float* q = glm::value_ptr(normal);
    instanceData_.insert(instanceData_.end(), q, q + 9);
    // The local lights whose reach touches the object's box.
    float slots[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int n = 0;
    const glm::vec3 lo = world.min(), hi = world.max();
    for (size_t i = 0; i < localLights_.size() && n < 8; ++i) {
        const LightDraw& l = *localLights_[i];
        const glm::vec3 nearest = glm::clamp(l.position, lo, hi);
        const glm::vec3 d = nearest - l.position;
        if (glm::dot(d, d) < l.range * l.range) slots[n++] = static_cast<float>(i);
    }
    instanceData_.insert(instanceData_.end(), slots, slots + 8);
}

void GlRenderBackend::PointInstances(const MeshGpu& mesh, uint32_t firstInstance) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = kInstanceFloats * sizeof(float);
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
    // Orphan the old storage so the driver need not wait for last frame's draws.
    const size_t capacity = std::max<size_t>(bytes, 64 * 1024);
    if (capacity > stream.capacity) stream.capacity = capacity * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
}

void GlRenderBackend::DrawCamera(const CameraView& camera, const DrawLists& lists) {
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
    primed_[0][0] = primed_[0][1] = primed_[1][0] = primed_[1][1] = false;
    const glm::mat4 viewProj = camera.projection * camera.view;
    const Frustum frustum(viewProj);
    SelectLights(camera, lists, frustum);

    // Sort what is in view: opaque by mesh, part and material (each run one instanced draw).
    opaque_.clear();
    transparentMeshes_.clear();
    highlights_.clear();
    for (uint32_t i = 0; i < lists.meshes.size(); ++i) {
        const MeshDraw& d = lists.meshes[i];
        const Bounds world = LocalBoundsOf(d.mesh).Transformed(d.localToWorld);
        if (!frustum.Intersects(world)) {
            ++stats_.meshesCulled;
            continue;
        }
        ++stats_.meshesDrawn;
        const float distance = glm::distance(world.center, camera.position);
        const int slots = DrawnSlots(d.materials.size());
        // One material covers the whole mesh; more draw the parts, each with its own slot.
        for (int s = 0; s < std::max(slots, 1); ++s) {
            const Material* m = slots == 0 ? nullptr : d.materials[static_cast<size_t>(s)].get();
            const MeshItem item{static_cast<int>(d.mesh), slots <= 1 ? 0 : 1 + s, m, distance, i, world};
            (m && m->transparent ? transparentMeshes_ : opaque_).push_back(item);
        }
        if (d.highlighted) highlights_.push_back({static_cast<int>(d.mesh), 0, nullptr, distance, i, world});
    }
    std::sort(opaque_.begin(), opaque_.end(), [](const MeshItem& a, const MeshItem& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.range != b.range) return a.range < b.range;
        if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
        return a.distance < b.distance;
    });

    instanceData_.clear();
    batches_.clear();
    for (const MeshItem& item : opaque_) {
        const auto index = static_cast<uint32_t>(instanceData_.size() / kInstanceFloats);
        if (batches_.empty() || batches_.back().mesh != item.mesh || batches_.back().range != item.range ||
            batches_.back().material != item.material)
            batches_.push_back({item.mesh, item.range, item.material, index, 0, item.distance});
        ++batches_.back().count;
        PushInstance(lists.meshes[item.draw].localToWorld, item.bounds);
    }
    // Nearest runs first, so the depth test rejects what they hide.
    std::sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
    const auto highlightInstances = static_cast<uint32_t>(instanceData_.size() / kInstanceFloats);
    for (const MeshItem& item : highlights_) PushInstance(lists.meshes[item.draw].localToWorld, item.bounds);

    // Over a smaller scene target, 3D texts wait for the stretch and draw at full size.
    const bool lateTexts = sceneFbo_ != 0;

    // The transparent pass: meshes, sprites and texts back to front (sprites by sorting order first).
    std::vector<Sortable>& sortables = sortables_;
    sortables.clear();
    for (uint32_t i = 0; i < transparentMeshes_.size(); ++i)
        sortables.push_back({0, i, 0, transparentMeshes_[i].distance});
    for (uint32_t i = 0; i < lists.sprites.size(); ++i) {
        const SpriteDraw& s = lists.sprites[i];
        const glm::vec3 p(s.localToWorld[3]);
        const float r = glm::length(glm::vec3(s.localToWorld[0])) * s.size.x + glm::length(glm::vec3(s.localToWorld[1])) * s.size.y;
        if (!frustum.Intersects(p, r)) continue;
        sortables.push_back({1, i, s.sortingOrder, glm::distance(p, camera.position)});
    }
    if (font())
        for (uint32_t i = 0; i < lists.texts.size(); ++i) {
            const glm::vec3 p(lists.texts[i].localToWorld[3]);
            sortables.push_back({2, i, 0, glm::distance(p, camera.position)});
        }
    std::stable_sort(sortables.begin(), sortables.end(), [](const Sortable& a, const Sortable& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.distance > b.distance;
    });

    streamData_.clear();
    transparentOps_.clear();
    auto addTriangles = [&](GLuint texture, bool fontTexture, uint32_t first) {
        const auto end = static_cast<uint32_t>(streamData_.size() / kStreamFloats);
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
    for (const Sortable& s : sortables) {
        const auto first = static_cast<uint32_t>(streamData_.size() / kStreamFloats);
        if (s.kind == 0) {
            const MeshItem& item = transparentMeshes_[s.index];
            TransparentOp op;
            op.mesh = true;
            op.meshIndex = item.mesh;
            op.range = item.range;
            op.material = item.material;
            op.instance = static_cast<uint32_t>(instanceData_.size() / kInstanceFloats);
            PushInstance(lists.meshes[item.draw].localToWorld, item.bounds);
            transparentOps_.push_back(op);
        } else if (s.kind == 1) {
            const SpriteDraw& d = lists.sprites[s.index];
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
            const Color color = d.material ? Multiply(d.color, d.material->color()) : d.color;
            for (const UiCorner& c : corners_)
                PushStream(streamData_, glm::vec3(d.localToWorld * glm::vec4(c.position, 0, 1)), c.uv, color);
            const GLuint tex = sprite.texture ? textures_.Get(sprite.texture.shared(), frame_.frame) : 0;
            addTriangles(tex ? tex : white_, false, first);
        } else if (!lateTexts) {
            AppendText(lists.texts[s.index]);
            addTriangles(fontTexture_, true, first);
        }
    }
    // Late texts keep their back-to-front order among themselves.
    const auto lateFirst = static_cast<uint32_t>(streamData_.size() / kStreamFloats);
    if (lateTexts)
        for (const Sortable& s : sortables)
            if (s.kind == 2) {
                AppendText(lists.texts[s.index]);
                ++stats_.lateTexts;
            }
    const uint32_t lateCount = static_cast<uint32_t>(streamData_.size() / kStreamFloats) - lateFirst;

    // Upload this pass's instances once.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t instanceBytes = instanceData_.size() * sizeof(float);
    if (instanceBytes > instanceCapacity_) instanceCapacity_ = std::max<size_t>(instanceBytes * 2, 64 * 1024);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    if (instanceBytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceBytes), instanceData_.data());
    if (!streamData_.empty()) UploadStream(stream3d_, streamData_);

    // Opaque pass.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // see PrimitiveGeometry.h
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& b : batches_) {
        LitProgram& program = UseLit(b.material, camera, viewProj);
        BindMaterial(program, b.material, false);
        PointInstances(meshes_[b.mesh], b.firstInstance);
        DrawRange(meshes_[b.mesh], b.range, static_cast<GLsizei>(b.count));
    }
    if (!highlights_.empty()) DrawHighlights(camera, viewProj, highlightInstances);

    // Transparent pass.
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
                const MeshGpu& mesh = meshes_[op.meshIndex];
                LitProgram& program = UseLit(op.material, camera, viewProj);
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
    if (lateCount) DrawLateTexts(camera, viewProj, lateFirst, lateCount);

    DrawUi(ui_, false, &camera);
    drawnCameras_.push_back(camera.object);
}

void GlRenderBackend::DrawRange(const MeshGpu& mesh, int range, GLsizei instances) {
    const IndexRange r = mesh.ranges[range];
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_SHORT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(r.first) * sizeof(uint16_t)), instances);
    ++stats_.drawCalls;
}

void GlRenderBackend::AppendText(const TextDraw& d) {
    FontAtlas::LayoutOptions o;
    o.size = d.characterSize;
    o.lineSpacing = d.lineSpacing;
    o.anchor = AlignmentAnchor(static_cast<Text::Alignment>(static_cast<int>(d.anchor)));
    o.lineAlign = static_cast<float>(static_cast<int>(d.alignment)) * 0.5f;
    for (const FontAtlas::Quad& q : font_.Layout(d.text, o)) {
        const glm::vec3 p00(d.localToWorld * glm::vec4(q.min.x, q.min.y, 0, 1));
        const glm::vec3 p01(d.localToWorld * glm::vec4(q.min.x, q.max.y, 0, 1));
        const glm::vec3 p11(d.localToWorld * glm::vec4(q.max.x, q.max.y, 0, 1));
        const glm::vec3 p10(d.localToWorld * glm::vec4(q.max.x, q.min.y, 0, 1));
        const glm::vec2 uv00(q.uv.x, q.uv.y), uv01(q.uv.x, q.uv.w), uv11(q.uv.z, q.uv.w), uv10(q.uv.z, q.uv.y);
        PushStream(streamData_, p00, uv00, d.color);
        PushStream(streamData_, p01, uv01, d.color);
        PushStream(streamData_, p11, uv11, d.color);
        PushStream(streamData_, p00, uv00, d.color);
        PushStream(streamData_, p11, uv11, d.color);
        PushStream(streamData_, p10, uv10, d.color);
    }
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
    for (size_t i = 0; i < highlights_.size(); ++i) {
        const MeshItem& item = highlights_[i];
        // Round meshes have seams in their texture coordinates: no edge lines there.
        const bool flat = item.mesh == static_cast<int>(PrimitiveMesh::Box) ||
                          item.mesh == static_cast<int>(PrimitiveMesh::Quad) ||
                          item.mesh == static_cast<int>(PrimitiveMesh::Plane);
        glUniform3f(highlight_.shape, 0.12f, flat ? 0.15f : 0.45f, flat ? 0.85f : 0.0f);
        PointInstances(meshes_[item.mesh], firstInstance + static_cast<uint32_t>(i));
        DrawRange(meshes_[item.mesh], 0, 1);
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

void GlRenderBackend::DrawUi(const UiDrawList& list, bool overlayPass, const CameraView* camera) {
    // Which batches this pass draws: its camera's, or (overlay) every batch whose camera did not draw.
    auto wanted = [&](const UiBatch& b) {
        if (!overlayPass) return camera && !b.camera.IsNull() && b.camera == camera->object;
        return b.camera.IsNull() ||
               std::find(drawnCameras_.begin(), drawnCameras_.end(), b.camera) == drawnCameras_.end();
    };
    bool any = false;
    for (const UiBatch& b : list.batches()) any = any || wanted(b);
    if (!any) return;
    if (scenePending_) ResolveScene();
    if (sceneFbo_) uiOverScene_ = true;

    // Every camera pass and the overlay pass draw from the same interface vertices: upload
    // them once a frame. The ad overlay (drawn last) brings its own.
    const bool frameUi = &list == &ui_;
    if (!frameUi || !uiUploaded_) {
        streamData_.clear();
        for (const UiVertex& v : list.vertices()) PushStream(streamData_, {v.position, 0}, v.uv, v.color);
        UploadStream(streamUi_, streamData_);
        uiUploaded_ = frameUi;
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Screen pixels (origin lower-left) of the world's screen onto the whole target.
    const glm::vec2 s = glm::max(list.screenSize(), glm::vec2(1.0f));
    glm::mat4 toClip(1.0f);
    toClip[0][0] = 2.0f / s.x;
    toClip[1][1] = 2.0f / s.y;
    toClip[3][0] = -1.0f;
    toClip[3][1] = -1.0f;
    StreamProgram& program = UseStream(0, toClip, glm::vec3(0.0f));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(streamUi_.vao);
    for (const UiBatch& b : list.batches()) {
        if (!wanted(b)) continue;
        glUniform1i(program.font, b.source == UiBatch::Source::Font ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, UiTexture(b));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        stats_.uiVertices += static_cast<int>(b.count);
    }
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderBackend::BuildAdOverlay() {
    adOverlay_.Reset(glm::vec2(0.0f));
    // The simulated network draws its own overlay from interface objects; this one covers the
    // app-open advertisement, which has none, and a network advertisement whose overlay is gone.
    std::string kind, hint;
    if (AppOpenAds* app = world_.FindService<AppOpenAds>(); app && app->showing()) {
        kind = "App-open ad";
        hint = "Closes in " + std::to_string(app->secondsLeft());
    } else if (AdMediationService* service = world_.FindService<AdMediationService>()) {
        auto* network = dynamic_cast<SimulatedAdNetwork*>(&service->mediation());
        if (network && network->showing() && !network->overlay()) {
            kind = "Advertisement";
            hint = "Closes in " + std::to_string(network->secondsLeft());
        }
    }
    if (kind.empty()) return;
    const ScreenSize& screen = ScreenSize::Of(world_);
    const glm::vec2 size(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
    adOverlay_.Reset(size);
    const float unit = std::min(size.x, size.y) / 720.0f;
    adOverlay_.AddRect({{0, 0}, size}, Color(0.05f, 0.05f, 0.08f, 0.96f));
    const glm::vec2 c = size * 0.5f;
    adOverlay_.AddText("Advertisement", {{0, c.y + 20 * unit}, {size.x, c.y + 100 * unit}}, 56 * unit, {0.5f, 0.5f},
                       Color(0.85f, 0.85f, 0.9f, 1), font());
    adOverlay_.AddText(kind, {{0, c.y - 40 * unit}, {size.x, c.y + 10 * unit}}, 32 * unit, {0.5f, 0.5f},
                       Color(0.6f, 0.6f, 0.65f, 1), font());
    adOverlay_.AddText(hint, {{0, c.y - 120 * unit}, {size.x, c.y - 60 * unit}}, 30 * unit, {0.5f, 0.5f},
                       Color(0.6f, 0.6f, 0.65f, 1), font());
}

void GlRenderBackend::EndFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    if (needsClear_) {  // no camera drew this frame
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        needsClear_ = false;
    }
    if (scenePending_) ResolveScene();
    DrawUi(ui_, true, nullptr);
    BuildAdOverlay();
    stats_.adOverlay = !adOverlay_.batches().empty();
    if (stats_.adOverlay) DrawUi(adOverlay_, true, nullptr);

    // Hand the finished frame to the window; it presents.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (frame_.frame % 300 == 0) textures_.Collect(frame_.frame, kTextureIdleFrames);
    scenePending_ = uiOverScene_ = false;
    stats_.sceneWidth = sceneFbo_ ? sceneWidth_ : width_;
    stats_.sceneHeight = sceneFbo_ ? sceneHeight_ : height_;
    last_ = stats_;
}

}  // namespace engine
