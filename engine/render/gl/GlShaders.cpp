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

// Every switch is written out with a number, even when it is 0, so the shader text can test each
// with #if. The closing newline matters: callers append further #define lines or shader source
// directly after it.
std::string Defines(int lighting, int textured, int fog, int sceneDepth = 0, int localLights = 0, int flat = 0) {
    return "#define LIGHTING " + std::to_string(lighting) + "\n#define TEXTURED " + std::to_string(textured) +
           "\n#define FOG_MODE " + std::to_string(fog) + "\n#define SCENE_DEPTH " + std::to_string(sceneDepth) +
           "\n#define LOCAL_LIGHTS " + std::to_string(localLights) + "\n#define FLAT_FACES " + std::to_string(flat) +
           "\n";
}

// Meshes with one normal per face: every vertex of a triangle carries the same normal.
bool FlatFaces(int mesh) {
    // The mesh arrives as a plain int, so a value that matches none of the three simply gives
    // false and takes the smooth-normal variant.
    return mesh == static_cast<int>(PrimitiveMesh::Box) || mesh == static_cast<int>(PrimitiveMesh::Quad) ||
           mesh == static_cast<int>(PrimitiveMesh::Plane);
}

// For programs that have no fallback: a failed compile or link throws with the log. BuildLit
// reports failure by returning null instead, because a lit variant can be replaced.
void Build(GlShaderProgram& program, const char* name, const std::string& vertex, const std::string& fragment,
           bool desktop) {
    std::string error;
    if (!program.Build(name, vertex, fragment, desktop, error)) throw EngineError("GL renderer: " + error);
}

// Which lit variant a batch reached by `lights` local lights takes.
int LightVariant(int lights) { return lights == 0 ? 0 : lights <= 2 ? 1 : 2; }

// Built on first use and shared from then on; BindMaterial reads it when a draw has no material.
const Material& DefaultMaterial() {
    static const Material m;
    return m;
}

}  // namespace

// Locations belong to one linked program, so this has to run after Build has succeeded. A uniform
// the variant lacks comes back as -1, which glUniform calls ignore, so the setters need no test
// per variant.
void GlRenderBackend::ViewUniforms::Find(GlShaderProgram& program) {
    viewProj = program.Uniform("uViewProj");
    tex = program.Uniform("uTex");
    camPos = program.Uniform("uCamPos");
    fogParams = program.Uniform("uFogParams");
    fogColor = program.Uniform("uFogColor");
}

// Turns a draw's material, light count and mesh, together with the current settings, into the
// switches of one lit variant. A null material counts as lit. With variants on, a lit draw reached
// by 2 local lights gets variant 1 and one reached by 3 gets variant 2.
GlRenderBackend::LitKey GlRenderBackend::KeyFor(const Material* material, int lights, int mesh) const {
    LitKey k;
    k.lighting = !material || material->shader == Material::Shader::Lit ? 1 : 0;
    k.textured = gl::Textured(material) ? 1 : 0;
    k.fog = FogMode();
    // Unlit, the normal is not read; without variants this is the per-pixel reference.
    k.variant = k.lighting && lightVariants_ ? LightVariant(lights) : kLightVariants - 1;
    // Flat goes with the light variants: with those off it stays 0 even for a box.
    k.flat = k.lighting && lightVariants_ && FlatFaces(mesh) ? 1 : 0;
    k.torch = k.lighting && torchOn_ ? 1 : 0;
    // Only materials that ask pay for the extra code.
    if (material) {
        // World UVs and bump both need a texture, so an untextured material never asks for them,
        // whatever its values.
        k.worldUv = k.textured && material->worldUv > 0 ? 1 : 0;
        k.bump = k.lighting && k.textured && material->bump > 0 ? 1 : 0;
        const Color rim = material->GetColor(Material::kRimColor);
        // One positive channel is enough, and lighting is not required.
        k.rim = rim.r > 0 || rim.g > 0 || rim.b > 0 ? 1 : 0;
    }
    return k;
}

// Compiles a variant at most once per key code. The entry goes into the map before compiling and
// stays there with ok false after a failure, so later calls return null at once instead of
// compiling and logging again. The program is held through a pointer, so references given out stay
// valid as the map grows.
GlRenderBackend::LitProgram* GlRenderBackend::BuildLit(LitKey key) {
    auto [it, added] = lit_.try_emplace(key.Code());
    if (!added) return it->second->ok ? it->second.get() : nullptr;
    it->second = std::make_unique<LitProgram>();
    LitProgram& p = *it->second;
    p.key = key;
    // The variant number is translated here into the number of lights the shader is compiled for.
    std::string defines = Defines(key.lighting, key.textured, key.fog, 0, kVariantLights[key.variant], key.flat);
    defines += "#define TORCH " + std::to_string(key.torch) + "\n#define WORLD_UV " + std::to_string(key.worldUv) +
               "\n#define BUMP " + std::to_string(key.bump) + "\n#define RIM " + std::to_string(key.rim) + "\n";
    std::string error;
    // The fog text sits between the defines and the fragment body: it needs FOG_MODE before it,
    // and its function must be declared before lit_frag calls it.
    if (!p.program.Build("lit", defines + glsl::lit_vert, defines + glsl::fog + glsl::lit_frag, desktop_, error)) {
        Debug::LogError("GL renderer: " + error + "; using the plain full light loop");
        return nullptr;
    }
    // Set only once the program has linked; both BuildLit and LitVariant take ok as the sign that
    // it can be drawn with.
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
    p.torchColor = g.Uniform("uTorchColor");
    p.torchDir = g.Uniform("uTorchDir");
    p.torchCone = g.Uniform("uTorchCone");
    p.worldUv = g.Uniform("uWorldUv");
    p.bump = g.Uniform("uBump");
    p.rimColor = g.Uniform("uRimColor");
    return &p;
}

// Always returns a usable program: the exact variant if it is built, else one compiled now, else
// the plain one. A key that failed earlier is found with ok false and goes straight to the plain
// one.
GlRenderBackend::LitProgram& GlRenderBackend::LitVariant(LitKey key) {
    const auto it = lit_.find(key.Code());
    if (it != lit_.end() && it->second->ok) return *it->second;
    LitProgram* p = nullptr;
    if (it == lit_.end()) {
        // Counts compiles that happen outside a prewarm, when a draw has to wait for them.
        if (!prewarming_) ++lateBuilds_;
        p = BuildLit(key);
    }
    if (p) return *p;
    // The plain full loop of each switch was built at start; it draws the same light, only slower
    // and without the material's extras.
    LitKey base;
    // Sets the same fields as BuildPrograms and leaves the rest at their defaults, so the code
    // matches an entry made at start; at() would throw if BuildPrograms had not run. The program
    // returned can differ from the key asked for, so callers must go by its own key.
    base.variant = kLightVariants - 1;
    base.lighting = key.lighting;
    base.textured = key.textured;
    base.fog = key.fog;
    return *lit_.at(base.Code());
}

void GlRenderBackend::BuildPrograms() {
    // The plain full light loop of every switch now, so a broken shader stops the start; the
    // lighter and richer variants are built by a prewarm or on first need.
    for (int lighting = 0; lighting < 2; ++lighting)
        for (int textured = 0; textured < 2; ++textured)
            for (int fog = 0; fog < 4; ++fog) {
                // Two lighting, two texture and four fog settings make 16 programs. Fog 0 is off
                // and 1 to 3 are the settings' modes plus one, matching FogMode().
                LitKey k;
                k.variant = kLightVariants - 1;
                k.lighting = lighting;
                k.textured = textured;
                k.fog = fog;
                // BuildLit only logs a failure; for these fallbacks it has to be fatal, since
                // LitVariant has nothing further to fall back to.
                if (!BuildLit(k)) throw EngineError("GL renderer: the lit program does not build");
            }
    for (int fog = 0; fog < 4; ++fog) {
        StreamProgram& p = stream_[fog];
        const std::string defines = Defines(0, 1, fog);
        Build(p.program, "stream", defines + glsl::stream_vert, defines + glsl::fog + glsl::stream_frag, desktop_);
        p.view.Find(p.program);
        p.font = p.program.Uniform("uFont");
        StreamProgram& late = lateText_[fog];
        // Same sources as the stream program, but with SCENE_DEPTH 1, which is why the depth
        // uniforms are looked up only here.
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
    // The highlight reuses the lit vertex stage with all switches off, and its fragment stage is
    // built without the fog text.
    const std::string defines = Defines(0, 0, 0);
    Build(highlight_.program, "highlight", defines + glsl::lit_vert, defines + glsl::highlight_frag, desktop_);
    highlight_.view.Find(highlight_.program);
    highlight_.glow = highlight_.program.Uniform("uGlow");
    highlight_.shape = highlight_.program.Uniform("uShape");
    Build(finish_.program, "finish", glsl::finish_vert, glsl::finish_frag, desktop_);
    finish_.scene = finish_.program.Uniform("uScene");
    finish_.params = finish_.program.Uniform("uFinish");
}

// 0 means no fog, so the modes shift up by one: mode 2 becomes 3. The result also indexes stream_.
int GlRenderBackend::FogMode() const { return settings_.fog ? 1 + static_cast<int>(settings_.fogMode) : 0; }

// glUniform calls write to the program in use, so the caller must call Use() on the program that
// owns these locations first.
void GlRenderBackend::SetViewUniforms(const ViewUniforms& u, const glm::mat4& viewProj, const glm::vec3& camPos) {
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(u.tex, 0);
    glUniform3f(u.camPos, camPos.x, camPos.y, camPos.z);
    // The exponential modes take their exponent's factor ready for exp2: -k log2(e), or -k² log2(e).
    constexpr float kLog2E = 1.44269504f;
    const float k = settings_.fogDensity;
    // e^(-kd) equals 2^(-k log2(e) d). With density 0.02 the factor is about -0.0289, and at
    // distance 50 that gives 2^-1.44, or 0.37, the same as e^-1. Modes other than squared all get
    // the plain form.
    const float folded = settings_.fogMode == RenderSettings::FogMode::ExponentialSquared ? -k * k * kLog2E : -k * kLog2E;
    glUniform3f(u.fogParams, settings_.fogStartDistance, settings_.fogEndDistance, folded);
    glUniform3f(u.fogColor, settings_.fogColor.r, settings_.fogColor.g, settings_.fogColor.b);
}

// Selects the variant and makes it current, then uploads the camera, fog and light values the
// first time that program is used in a pass. Call it before BindMaterial, which writes to the
// current program.
GlRenderBackend::LitProgram& GlRenderBackend::UseLit(const Material* material, int lights, int mesh,
                                                     const CameraView& camera, const glm::mat4& viewProj) {
    LitProgram& p = LitVariant(KeyFor(material, lights, mesh));
    p.program.Use();
    // Uniform values stay with their program, so once per pass is enough. A change to the settings
    // or lights within the same pass would not reach a program already primed.
    if (p.primedPass == pass_) return p;
    p.primedPass = pass_;
    SetViewUniforms(p.view, viewProj, camera.position);
    if (!p.key.lighting) return p;
    if (p.key.torch) {
        glUniform4fv(p.torchColor, 1, torchColor_);
        glUniform4fv(p.torchDir, 1, torchDir_);
        glUniform2fv(p.torchCone, 1, torchCone_);
    }

    const Color amb = settings_.ambientLight;
    const float k = settings_.ambientIntensity;
    glUniform3f(p.ambient, amb.r * k, amb.g * k, amb.b * k);
    if (const LightDraw* sun = planner_.sun()) {
        // The light's direction points the way it travels; the shader gets the way back towards
        // it.
        const glm::vec3 to = -glm::normalize(sun->direction);
        glUniform3f(p.dirToLight, to.x, to.y, to.z);
        glUniform3f(p.dirColor, sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                    sun->color.b * sun->intensity);
    } else {
        // With no sun the colour is black, and the direction is just a valid unit vector.
        glUniform3f(p.dirToLight, 0, 1, 0);
        glUniform3f(p.dirColor, 0, 0, 0);
    }
    // Folded so the pixel stage divides nothing: 1 / range², and the soft cone edge (from the
    // rim's cosine to a quarter of the way to straight ahead) as a scale and offset.
    float pos[4 * kMaxLocalLights] = {}, col[4 * kMaxLocalLights] = {}, spot[4 * kMaxLocalLights] = {};
    // The arrays start at zero, so slots past the last light upload as black. The loop relies on
    // the planner giving at most kMaxLocalLights.
    const auto locals = planner_.localLights();
    for (size_t i = 0; i < locals.size(); ++i) {
        const LightDraw& l = *locals[i];
        // Keeps a zero or negative range from dividing by zero below. A range of 10 uploads as
        // 0.01.
        const float range = std::max(l.range, 1e-4f);
        pos[i * 4 + 0] = l.position.x;
        pos[i * 4 + 1] = l.position.y;
        pos[i * 4 + 2] = l.position.z;
        pos[i * 4 + 3] = 1.0f / (range * range);
        col[i * 4 + 0] = l.color.r * l.intensity;
        col[i * 4 + 1] = l.color.g * l.intensity;
        col[i * 4 + 2] = l.color.b * l.intensity;
        // Normalizing a zero vector would give NaN, so a light without a direction gets +Z.
        const glm::vec3 d = glm::length(l.direction) > 0 ? glm::normalize(l.direction) : glm::vec3(0, 0, 1);
        spot[i * 4 + 0] = d.x;
        spot[i * 4 + 1] = d.y;
        spot[i * 4 + 2] = d.z;
        if (l.type == Light::LightType::Spot) {
            // spotAngle is the full cone, hence the half. For 60 degrees outer is 0.866, inner
            // 0.8995, the scale about 29.9 and the offset about -25.9, so cosine * scale + offset
            // is 0 at the rim and 1 at inner. The lower clamp keeps inner and outer apart; at 0
            // degrees both would be 1 and the scale would divide by zero.
            const float outer = std::cos(glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f)) * 0.5f);
            const float inner = outer + 0.25f * (1.0f - outer);
            spot[i * 4 + 3] = 1.0f / (inner - outer);
            // The scale fills the last free slot of spot, so the offset travels in the colour's
            // fourth component.
            col[i * 4 + 3] = -outer * spot[i * 4 + 3];
        } else {
            // Scale 0 and offset 1 give 1 in every direction, so other lights go through the same
            // formula without a branch.
            spot[i * 4 + 3] = 0.0f;
            col[i * 4 + 3] = 1.0f;
        }
    }
    glUniform4fv(p.lightPos, kMaxLocalLights, pos);
    glUniform4fv(p.lightColor, kMaxLocalLights, col);
    glUniform4fv(p.lightSpot, kMaxLocalLights, spot);
    return p;
}

// Unlike UseLit this uploads the view values on every call. fogMode must be a value from
// FogMode(), as it indexes stream_ directly.
GlRenderBackend::StreamProgram& GlRenderBackend::UseStream(int fogMode, const glm::mat4& viewProj,
                                                           const glm::vec3& camPos) {
    StreamProgram& p = stream_[fogMode];
    p.program.Use();
    SetViewUniforms(p.view, viewProj, camPos);
    return p;
}

// Uploads one material's values; p must be the program UseLit just made current. The extras are
// tested on p.key rather than on the material, because a fallback program lacks them.
void GlRenderBackend::BindMaterial(LitProgram& p, const Material* material, bool transparent) {
    const Material& m = material ? *material : DefaultMaterial();
    const Color c = m.color();
    const Color e = m.GetColor(Material::kEmissionColor);
    glUniform4f(p.color, c.r, c.g, c.b, c.a);
    glUniform3f(p.emission, e.r, e.g, e.b);
    glUniform4f(p.texST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
    glUniform1i(p.opaque, transparent ? 0 : 1);
    if (p.key.rim) {
        const Color r = m.GetColor(Material::kRimColor);
        glUniform3f(p.rimColor, r.r, r.g, r.b);
    }
    // The key has worldUv set only for a value above 0, so the division holds; a worldUv of 2
    // uploads as 0.5.
    if (p.key.worldUv) glUniform1f(p.worldUv, 1.0f / m.worldUv);
    if (p.key.bump) glUniform1f(p.bump, m.bump);
    if (!gl::Textured(material)) return;  // the program samples nothing
    // A texture that yields no GL name is replaced by white_, so the textured program still has
    // something bound to sample.
    GLuint tex = textures_.Get(m.mainTexture.shared(), frame_.frame);
    glBindTexture(GL_TEXTURE_2D, tex ? tex : white_);
}

}  // namespace engine
