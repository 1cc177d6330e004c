// The backend's programs: compiled once at start from the embedded .glsl sources, one variant
// per switch instead of a branch (llvmpipe runs both sides of an if), and the uniforms a pass
// and a material set on them.
#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/base/Debug.h"
#include "engine/base/EngineError.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/gl/GlCommon.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/GlShaderSources.h"

namespace engine {
namespace {

std::string Defines(int lighting, int textured, int fog, int sceneDepth = 0, int localLights = 0, int flat = 0) {
    return "#define LIGHTING " + std::to_string(lighting) + "\n#define TEXTURED " + std::to_string(textured) +
           "\n#define FOG_MODE " + std::to_string(fog) + "\n#define SCENE_DEPTH " + std::to_string(sceneDepth) +
           "\n#define LOCAL_LIGHTS " + std::to_string(localLights) + "\n#define FLAT_FACES " + std::to_string(flat) +
           "\n";
}

// Meshes with one normal per face: every vertex of a triangle carries the same normal.
bool FlatFaces(int mesh) {
    return mesh == static_cast<int>(PrimitiveMesh::Box) || mesh == static_cast<int>(PrimitiveMesh::Quad) ||
           mesh == static_cast<int>(PrimitiveMesh::Plane);
}

void Build(GlShaderProgram& program, const char* name, const std::string& vertex, const std::string& fragment,
           bool desktop) {
    std::string error;
    if (!program.Build(name, vertex, fragment, desktop, error)) throw EngineError("GL renderer: " + error);
}

// Which lit variant a batch reached by `lights` local lights takes.
int LightVariant(int lights) { return lights == 0 ? 0 : lights <= 2 ? 1 : 2; }

const Material& DefaultMaterial() {
    static const Material m;
    return m;
}

}  // namespace

void GlRenderBackend::ViewUniforms::Find(GlShaderProgram& program) {
    viewProj = program.Uniform("uViewProj");
    tex = program.Uniform("uTex");
    camPos = program.Uniform("uCamPos");
    fogParams = program.Uniform("uFogParams");
    fogColor = program.Uniform("uFogColor");
}

GlRenderBackend::LitProgram& GlRenderBackend::LitVariant(int lights, int lighting, int textured, int fog, int flat) {
    const int v = lighting && lightVariants_ ? LightVariant(lights) : kLightVariants - 1;
    // Unlit, the normal is not read; without variants this is the per-pixel reference.
    flat = lighting && lightVariants_ ? flat : 0;
    LitProgram& p = lit_[v][flat][lighting][textured][fog];
    if (p.tried) return p.ok ? p : lit_[kLightVariants - 1][0][lighting][textured][fog];
    p.tried = true;
    p.variant = v;
    p.flat = flat;
    const std::string defines = Defines(lighting, textured, fog, 0, kVariantLights[v], flat);
    std::string error;
    if (!p.program.Build("lit", defines + glsl::lit_vert, defines + glsl::fog + glsl::lit_frag, desktop_, error)) {
        // The full variant was built at start; it draws the same, only slower.
        Debug::LogError("GL renderer: " + error + "; using the full light loop");
        return lit_[kLightVariants - 1][0][lighting][textured][fog];
    }
    p.ok = true;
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
    return p;
}

void GlRenderBackend::BuildPrograms() {
    // The full light loop of every switch now, so a broken shader stops the start; the lighter
    // variants are built on first need.
    const bool variants = lightVariants_;
    lightVariants_ = false;
    for (int lighting = 0; lighting < 2; ++lighting)
        for (int textured = 0; textured < 2; ++textured)
            for (int fog = 0; fog < 4; ++fog) {
                LitProgram& p = LitVariant(kMaxLocalLights, lighting, textured, fog, 0);
                if (!p.ok) throw EngineError("GL renderer: the lit program does not build");
            }
    lightVariants_ = variants;
    for (int fog = 0; fog < 4; ++fog) {
        StreamProgram& p = stream_[fog];
        const std::string defines = Defines(0, 1, fog);
        Build(p.program, "stream", defines + glsl::stream_vert, defines + glsl::fog + glsl::stream_frag, desktop_);
        p.view.Find(p.program);
        p.font = p.program.Uniform("uFont");
        StreamProgram& late = lateText_[fog];
        const std::string lateDefines = Defines(0, 1, fog, 1);
        Build(late.program, "late text", lateDefines + glsl::stream_vert, lateDefines + glsl::fog + glsl::stream_frag,
              desktop_);
        late.view.Find(late.program);
        late.font = late.program.Uniform("uFont");
        late.sceneDepth = late.program.Uniform("uSceneDepth");
        late.depthParams = late.program.Uniform("uDepthParams");
        late.frameSize = late.program.Uniform("uFrameSize");
        late.sceneTexel = late.program.Uniform("uSceneTexel");
    }
    const std::string defines = Defines(0, 0, 0);
    Build(highlight_.program, "highlight", defines + glsl::lit_vert, defines + glsl::highlight_frag, desktop_);
    highlight_.view.Find(highlight_.program);
    highlight_.glow = highlight_.program.Uniform("uGlow");
    highlight_.shape = highlight_.program.Uniform("uShape");
}

int GlRenderBackend::FogMode() const { return settings_.fog ? 1 + static_cast<int>(settings_.fogMode) : 0; }

void GlRenderBackend::SetViewUniforms(const ViewUniforms& u, const glm::mat4& viewProj, const glm::vec3& camPos) {
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(u.tex, 0);
    glUniform3f(u.camPos, camPos.x, camPos.y, camPos.z);
    glUniform3f(u.fogParams, settings_.fogStartDistance, settings_.fogEndDistance, settings_.fogDensity);
    glUniform3f(u.fogColor, settings_.fogColor.r, settings_.fogColor.g, settings_.fogColor.b);
}

GlRenderBackend::LitProgram& GlRenderBackend::UseLit(const Material* material, int lights, int mesh,
                                                     const CameraView& camera, const glm::mat4& viewProj) {
    const int lighting = !material || material->shader == Material::Shader::Lit ? 1 : 0;
    const int textured = gl::Textured(material) ? 1 : 0;
    LitProgram& p = LitVariant(lights, lighting, textured, FogMode(), FlatFaces(mesh) ? 1 : 0);
    const int v = p.variant;
    p.program.Use();
    if (primed_[v][p.flat][lighting][textured]) return p;
    primed_[v][p.flat][lighting][textured] = true;
    SetViewUniforms(p.view, viewProj, camera.position);
    if (!lighting) return p;

    const Color amb = settings_.ambientLight;
    const float k = settings_.ambientIntensity;
    glUniform3f(p.ambient, amb.r * k, amb.g * k, amb.b * k);
    if (const LightDraw* sun = planner_.sun()) {
        const glm::vec3 to = -glm::normalize(sun->direction);
        glUniform3f(p.dirToLight, to.x, to.y, to.z);
        glUniform3f(p.dirColor, sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                    sun->color.b * sun->intensity);
    } else {
        glUniform3f(p.dirToLight, 0, 1, 0);
        glUniform3f(p.dirColor, 0, 0, 0);
    }
    float pos[4 * kMaxLocalLights] = {}, col[3 * kMaxLocalLights] = {}, spot[4 * kMaxLocalLights] = {};
    const auto locals = planner_.localLights();
    for (size_t i = 0; i < locals.size(); ++i) {
        const LightDraw& l = *locals[i];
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
    if (!gl::Textured(material)) return;  // the program samples nothing
    GLuint tex = textures_.Get(m.mainTexture.shared(), frame_.frame);
    glBindTexture(GL_TEXTURE_2D, tex ? tex : white_);
}

}  // namespace engine
