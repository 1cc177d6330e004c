#pragma once
// A camera: views along its transform's forward (+Z), up its transform's up, with a vertical
// field of view in degrees and the screen's aspect. Screen points are pixels from the
// bottom-left corner; viewport points run 0..1 across the screen, (0.5, 0.5) the centre.
// Rays start on the near plane, like the point a tap touches.
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/RenderList.h"
#include "engine/scene/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ray.h"

namespace engine {

class Camera : public Component {
    SH_COMPONENT(Camera)
public:
    /// SolidColor fills with backgroundColor first; DepthOnly draws over earlier cameras;
    /// Nothing clears nothing.
    SH_NESTED_ENUM(ClearFlags, SolidColor, DepthOnly, Nothing)

    /// The tag that makes a camera the main camera.
    static constexpr const char* kMainCameraTag = "MainCamera";

    /// Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    /// Distance of the near plane, where rays start.
    float nearClipPlane = 0.3f;
    /// Nothing beyond this distance is drawn.
    float farClipPlane = 1000.0f;
    /// What SolidColor fills with.
    Color backgroundColor = Color::black();
    /// How it starts its part of the frame.
    ClearFlags clearFlags = ClearFlags::SolidColor;
    /// Cameras draw from the lowest depth up.
    float depth = 0.0f;
    /// Layers it draws: bit n for layer n (-1 for all).
    int32_t cullingMask = -1;
    /// Parallel projection instead of perspective.
    bool orthographic = false;
    /// Half the view's height in world units (orthographic).
    float orthographicSize = 5.0f;

    void Reflect(Reflector& r) override;
    std::string CheckFields() const override;
    void OnEnable() override;
    void OnDisable() override;

    /// The enabled camera on an active object tagged "MainCamera" in the current world, or
    /// nullptr.
    static Camera* main();

    /// Width over height of its world's screen.
    float aspect() const;
    /// Its world's screen size in pixels.
    glm::vec2 pixelSize() const;

    /// The ray from the near plane through a viewport point.
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
    /// The ray from the near plane through a screen point in pixels.
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    /// The ray through the centre of the view (viewport 0.5, 0.5).
    Ray CenterRay() const { return ViewportPointToRay({0.5f, 0.5f}); }
    /// Viewport x, y of a world point, and z its distance in front of the camera (negative
    /// behind it, where x and y mean nothing).
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    /// Screen x, y in pixels of a world point, and z its distance in front of the camera.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// The world point at viewport x, y and distance z in front of the camera.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;

    /// World to view space (left-handed, +Z forward); the transform's scale is ignored.
    glm::mat4 worldToCameraMatrix() const;
    /// View to clip space (left-handed, depth -1..1).
    glm::mat4 projectionMatrix() const;

private:
    template <class>
    friend class RenderList;
    RenderSlot renderSlot_;
    // The view-space point at viewport (x, y) on the plane z = distance.
    glm::vec3 ViewPointAt(const glm::vec2& viewport, float distance) const;
};

}  // namespace engine
