/*
 * Each Update counts a frame, runs Check when the count reaches checkEvery, then moves the
 * source's occlusion one step towards the latest verdict. Check alone casts the ray and can set
 * blocked_ to true. The easing also runs on frames without a ray, so a new verdict fades in over
 * several frames unless fadeTime is 0.
 */
#include "game/audio/SoundOcclusion.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ListenerPose.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

namespace game {

std::string SoundOcclusion::CheckFields() const {
    if (checkEvery < 1 || checkEvery > 120) return "checkEvery must be within 1..120 frames";
    if (!std::isfinite(fadeTime) || fadeTime < 0 || fadeTime > 10) return "fadeTime must be within 0..10 s";
    return blockers.Check();
}

engine::AudioSource* SoundOcclusion::Source() const {
    if (engine::AudioSource* s = source.get()) return s;
    return GetComponent<engine::AudioSource>();
}

void SoundOcclusion::OnEnable() {
    checked_ = false;
    blocked_ = false;
    // Spread the sources over the frames between checks by their slot, so they do not all cast at once.
    frame_ = static_cast<int64_t>(handle().index % static_cast<uint32_t>(std::max(1, checkEvery)));
    if (engine::AudioSource* s = Source()) s->occlusion = 0;
}

void SoundOcclusion::Check() {
    checked_ = true;
    blocked_ = false;
    const engine::AudioSource* s = Source();
    const engine::ListenerPose::Pose ears = engine::ListenerPose::Of(world()).Current();
    if (!s || !ears.present) return;
    const glm::vec3 to = s->transform()->position();
    const glm::vec3 way = to - ears.position;
    const float d = glm::length(way);
    // Written as a negated comparison so that a NaN distance returns too; the verdict then stays
    // clear.
    if (!(d > 0.25f) || !std::isfinite(d)) return;
    engine::RaycastHit hit;
    // A hit on the source's own body (or anything under its root) is the source, not a wall.
    if (engine::Physics::Raycast(ears.position, way, d - 0.1f, blockers, hit)) {
        const engine::Transform* t = hit.transform();
        const engine::Transform* root = s->transform();
        while (root->parent()) root = root->parent();
        // A hit that yields no transform counts as a wall.
        blocked_ = !(t && (t == root || t->IsChildOf(root)));
    }
}

void SoundOcclusion::Update() {
    // With checkEvery 4 and a start value of 2, the first ray goes out on the second Update, then
    // on every fourth.
    if (++frame_ >= checkEvery) {
        frame_ = 0;
        Check();
    }
    engine::AudioSource* s = Source();
    if (!s) return;
    const float target = blocked_ ? 1.0f : 0.0f;
    const float step = fadeTime > 0 ? engine::Time::unscaledDeltaTime() / fadeTime : 1.0f;
    // The min and max stop the step overshooting: from 0.95 with a step of 0.1 it lands on 1, not
    // 1.05.
    s->occlusion = s->occlusion < target ? std::min(target, s->occlusion + step) : std::max(target, s->occlusion - step);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::SoundOcclusion);
