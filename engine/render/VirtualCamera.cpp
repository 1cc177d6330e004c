/*
 * Computes the pose a virtual camera asks for and lists the camera in its world's RenderWorld
 * while enabled, stamped so that equal priorities can be ordered by activation.
 */
#include "engine/render/VirtualCamera.h"

#include <cmath>

#include "engine/render/CameraBrain.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
// Rotation whose forward is dir and whose up is near world up (as Transform::LookAt).
bool FacingRotation(glm::vec3 dir, glm::quat& out) {
    // A target at the camera's own position gives no direction; out is then left as it was, and
    // pose() keeps the follow or own rotation.
    if (glm::length(dir) < 1e-6f) return false;
    dir = glm::normalize(dir);
    glm::vec3 up(0, 1, 0);
    // Looking almost straight up or down makes the cross product with world up vanish, so Z serves
    // as up there.
    if (std::abs(glm::dot(dir, up)) > 0.9999f) up = glm::vec3(0, 0, 1);
    const glm::vec3 right = glm::normalize(glm::cross(up, dir));
    const glm::vec3 realUp = glm::cross(dir, right);
    out = glm::normalize(glm::quat_cast(glm::mat3(right, realUp, dir)));
    return true;
}
}  // namespace

void VirtualCamera::Reflect(Reflector& r) {
    r("priority", priority)("follow", follow)("lookAt", lookAt)("followOffset", followOffset);
}

void VirtualCamera::OnEnable() {
    RenderWorld& rw = RenderWorld::Of(world());
    // Stamped before joining the list, so a listed camera already carries its new activation
    // order.
    stamp_.value = rw.NextActivationStamp();
    rw.virtualCameras.Add(this);
}

void VirtualCamera::OnDisable() {
    if (auto* rw = world().FindService<RenderWorld>()) rw->virtualCameras.Remove(this);
}

CameraPose VirtualCamera::pose() const {
    CameraPose p;
    const Transform* own = transform();
    if (const Transform* f = follow.get()) {
        p.rotation = f->rotation();
        p.position = f->position() + p.rotation * followOffset;
    } else {
        p.position = own->position();
        p.rotation = own->rotation();
    }
    // Aims from the final position, after followOffset has been applied.
    if (const Transform* target = lookAt.get()) FacingRotation(target->position() - p.position, p.rotation);
    return p;
}

bool VirtualCamera::isLive() const {
    auto* rw = world().FindService<RenderWorld>();
    if (!rw) return false;
    for (const CameraBrain* b : rw->brains.items())
        if (b->activeVirtualCamera() == this) return true;
    return false;
}

}  // namespace engine

SH_REGISTER_COMPONENT(engine::VirtualCamera);
