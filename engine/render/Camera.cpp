/*
 * Converts between screen, viewport and world points, and builds the view and projection matrices
 * from the same pose and lens fields. Screen calls divide or multiply by the pixel size and leave
 * the rest to the viewport calls. Going outwards, ViewPointAt yields a view-space point that the
 * transform's rotation and position carry into the world; WorldToViewportPoint runs the same steps
 * backwards. While enabled, the camera is listed in its world's RenderWorld, where main() looks it
 * up.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

void Camera::Reflect(Reflector& r) {
    r("fieldOfView", fieldOfView)("nearClipPlane", nearClipPlane)("farClipPlane", farClipPlane)(
        "backgroundColor", backgroundColor)("clearFlags", clearFlags)("depth", depth)("cullingMask", cullingMask)(
        "orthographic", orthographic)("orthographicSize", orthographicSize);
}

// Returns the first problem found, or an empty string when the fields are usable. The isfinite
// tests are needed because NaN makes every range comparison false and would slip through.
std::string Camera::CheckFields() const {
    if (!std::isfinite(fieldOfView) || fieldOfView <= 0 || fieldOfView >= 180)
        return "fieldOfView must lie between 0 and 180 degrees";
    if (!std::isfinite(nearClipPlane) || nearClipPlane <= 0) return "nearClipPlane must be above 0";
    // Relies on the check above: nearClipPlane is known to be finite and positive here.
    if (!std::isfinite(farClipPlane) || farClipPlane <= nearClipPlane) return "farClipPlane must be beyond nearClipPlane";
    if (!std::isfinite(orthographicSize) || orthographicSize <= 0) return "orthographicSize must be above 0";
    if (!std::isfinite(depth)) return "depth must be finite";
    return {};
}

void Camera::OnEnable() { RenderWorld::Of(world()).cameras.Add(this); }

void Camera::OnDisable() {
    if (auto* rw = world().FindService<RenderWorld>()) rw->cameras.Remove(this);
}

Camera* Camera::main() {
    World* w = World::Current();
    if (!w) return nullptr;
    auto* rw = w->FindService<RenderWorld>();
    return rw ? rw->mainCamera() : nullptr;
}

glm::vec2 Camera::pixelSize() const {
    const ScreenSize& s = ScreenSize::Of(world());
    return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

float Camera::aspect() const {
    const glm::vec2 p = pixelSize();
    return p.x / p.y;
}

glm::vec3 Camera::ViewPointAt(const glm::vec2& viewport, float distance) const {
    // Maps 0..1 to -1..1, so the centre of the view becomes (0, 0).
    const glm::vec2 ndc = viewport * 2.0f - 1.0f;
    if (orthographic) return {ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, distance};
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // With a 90 degree field of view, aspect 2 and distance 10, viewport (1, 0.5) gives (20, 0,
    // 10).
    return {ndc.x * tanHalf * aspect() * distance, ndc.y * tanHalf * distance, distance};
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    const Transform* t = transform();
    const glm::quat rot = t->rotation();
    const glm::vec3 nearPoint = ViewPointAt(viewport, nearClipPlane);
    Ray ray;
    ray.origin = t->position() + rot * nearPoint;
    if (orthographic) {
        ray.direction = rot * glm::vec3(0, 0, 1);
    } else {
        // Any positive distance gives the same direction in perspective, since x and y grow in
        // step with it; 1 is simply convenient.
        const glm::vec3 dir = ViewPointAt(viewport, 1.0f);
        ray.direction = glm::normalize(rot * dir);
    }
    return ray;
}

// On a 1920 by 1080 screen, pixel (960, 540) becomes viewport (0.5, 0.5).
Ray Camera::ScreenPointToRay(const glm::vec2& screen) const { return ViewportPointToRay(screen / pixelSize()); }

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const Transform* t = transform();
    // Undoes the position, then the rotation; scale is left out, as in worldToCameraMatrix.
    const glm::vec3 v = glm::inverse(t->rotation()) * (world - t->position());
    glm::vec2 ndc;
    if (orthographic) {
        ndc = {v.x / (orthographicSize * aspect()), v.y / orthographicSize};
    } else {
        const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        // A point in the camera's own plane has no projection; keep the numbers finite.
        const float z = std::abs(v.z) < 1e-6f ? (v.z < 0 ? -1e-6f : 1e-6f) : v.z;
        ndc = {v.x / (z * tanHalf * aspect()), v.y / (z * tanHalf)};
    }
    const glm::vec2 vp = ndc * 0.5f + 0.5f;
    // Returns the true depth, not the adjusted z used for dividing, so ViewportToWorldPoint can
    // take the result back.
    return {vp.x, vp.y, v.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 vp = WorldToViewportPoint(world);
    const glm::vec2 px = pixelSize();
    return {vp.x * px.x, vp.y * px.y, vp.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Transform* t = transform();
    return t->position() + t->rotation() * ViewPointAt({viewport.x, viewport.y}, viewport.z);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        // orthographicSize is half the height, so size 5 at aspect 2 spans -10..10 across and
        // -5..5 up.
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

}  // namespace engine

SH_REGISTER_COMPONENT(engine::Camera);
