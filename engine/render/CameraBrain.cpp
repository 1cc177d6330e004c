#include "engine/render/CameraBrain.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/RenderWorld.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

void CameraBrain::Reflect(Reflector& r) { r("defaultBlendTime", defaultBlendTime)("ignoreTimeScale", ignoreTimeScale); }

void CameraBrain::OnEnable() {
    state_.Reset();
    RenderWorld::Of(world()).brains.Add(this);
}

void CameraBrain::OnDisable() {
    if (auto* rw = world().FindService<RenderWorld>()) rw->brains.Remove(this);
    state_.Reset();
}

float CameraBrain::BlendEase(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

void CameraBrain::Tick(float dt) {
    RenderWorld& rw = RenderWorld::Of(world());
    VirtualCamera* live = rw.liveVirtualCamera();
    Transform* t = transform();
    if (ignoreTimeScale) dt = world().time.unscaledDeltaTime;

    if (live != state_.live.get()) {
        const float blend = defaultBlendTime;
        // NaN counts as a cut too.
        const bool cut = !state_.everLive || !(blend > 0.0f);
        state_.from = CameraPose{t->position(), t->rotation()};
        state_.blending = live && !cut;
        state_.elapsed = 0;
        state_.started = false;
        state_.duration = state_.blending ? blend : 0.0f;
        state_.live = Ref<VirtualCamera>(live);
    }
    if (!live) {
        state_.blending = false;
        return;
    }
    state_.everLive = true;

    CameraPose pose = live->pose();
    if (state_.blending) {
        // The tick that notices the change shows the start; each later tick first adds its
        // own frame time. The tolerance keeps a sum of frame times a hair short of the
        // duration from costing a frame.
        if (state_.started) state_.elapsed += dt;
        state_.started = true;
        const float progress = state_.elapsed / state_.duration;
        if (progress >= 1.0f - 1e-5f) {
            state_.blending = false;
        } else {
            const float e = BlendEase(progress);
            pose.position = glm::mix(state_.from.position, pose.position, e);
            pose.rotation = glm::slerp(state_.from.rotation, pose.rotation, e);
        }
    }
    t->SetPositionAndRotation(pose.position, pose.rotation);
}

}  // namespace engine

SH_REGISTER_COMPONENT(engine::CameraBrain);
