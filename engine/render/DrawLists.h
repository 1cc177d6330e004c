#pragma once
// What the render world hands a backend each frame: plain records, valid for the call that
// receives them only (pointers and spans point into the world's objects and lists).
#include <cstdint>
#include <span>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/CanvasDraw.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Color.h"
#include "engine/scene/Handle.h"

namespace engine {

class Mesh;
class Sprite;
struct RenderSettings;

/// The frame as a whole.
struct FrameInfo {
    int64_t frame = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    const RenderSettings* settings = nullptr;
    /// Unscaled seconds since the world started (what highlights pulse by).
    double time = 0;
    /// The interface, when the backend draws it; empty otherwise.
    CanvasDrawData canvases;
};

/// One camera's view. Matrices are left-handed (+Z forward in view space); the projection
/// maps depth to -1..1 like GL's, so a GL backend uses them as they are.
struct CameraView {
    Handle object;
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float aspect = 1;
    bool orthographic = false;
    float orthographicSize = 5;
    Color backgroundColor = Color::black();
    Camera::ClearFlags clearFlags = Camera::ClearFlags::SolidColor;
    float depth = 0;
    int32_t cullingMask = -1;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
};

struct LightDraw {
    Handle object;
    Light::LightType type = Light::LightType::Directional;
    Color color;
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;
    glm::vec3 position{0.0f};
    /// Where it shines (its transform's forward).
    glm::vec3 direction{0, 0, 1};
};

struct MeshDraw {
    Handle object;
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    /// Drawn instead of `mesh` when set.
    const Mesh* asset = nullptr;
    glm::mat4 localToWorld{1.0f};
    /// One per slot; a slot may be empty (draw it with a default white material). Slots past
    /// DrawnSlots are not drawn.
    std::span<const AssetRef<Material>> materials;
    int layer = 0;
    bool castShadows = true;
    bool receiveShadows = true;
    /// Marked as what a tap would act on.
    bool highlighted = false;
};

/// A sprite lies in its object's XY plane, facing -Z, placed by the sprite's pivot.
struct SpriteDraw {
    Handle object;
    const Sprite* sprite = nullptr;  // never null in a list
    /// Optional override of the default sprite material.
    const Material* material = nullptr;
    Color color;
    glm::vec2 size{1.0f};  // world units before the transform's scale
    bool sliced = false;
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;
    glm::mat4 localToWorld{1.0f};
    int layer = 0;
};

/// Text lies in its object's XY plane, facing -Z, placed by its anchor.
struct TextDraw {
    Handle object;
    std::string_view text;
    float characterSize = 0.1f;
    float lineSpacing = 1;
    TextMesh::Anchor anchor = TextMesh::Anchor::UpperLeft;
    TextMesh::Alignment alignment = TextMesh::Alignment::Left;
    Color color;
    glm::mat4 localToWorld{1.0f};
    int layer = 0;
};

/// What one camera sees, already filtered by its culling mask. Order within a list is not
/// meaningful; the backend sorts (opaque front to back, transparent and sprites back to front).
struct DrawLists {
    std::span<const LightDraw> lights;
    std::span<const MeshDraw> meshes;
    std::span<const SpriteDraw> sprites;
    std::span<const TextDraw> texts;
};

}  // namespace engine
