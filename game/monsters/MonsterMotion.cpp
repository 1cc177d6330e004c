#include "game/monsters/MonsterMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/render/Camera.h"
#include "engine/render/DrawPlanner.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

namespace game {
namespace {
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
enum Slot { kTorso, kHead, kJaw, kArmL, kArmR, kLegL, kLegR };
// How long a twitch takes to ease back to rest.
constexpr float kTwitchEase = 0.35f;
}  // namespace

void MonsterMotion::Reflect(engine::Reflector& r) {
    r("torso", torso)("head", head)("jaw", jaw)("armL", armL)("armR", armR)("legL", legL)("legR", legR);
    r("breathRate", breathRate)("breathDepth", breathDepth)("jawAngle", jawAngle)("twitchEvery", twitchEvery)(
        "twitchAngle", twitchAngle)("stride", stride)("stepTime", stepTime)("stepHeight", stepHeight)(
        "maxLegAngle", maxLegAngle)("activeDistance", activeDistance)("seed", seed);
}

MonsterMotion::Rest MonsterMotion::RestOf(const engine::Transform* t) {
    if (!t) return {};
    return {t->localPosition(), t->localRotation(), t->localScale()};
}

glm::vec3 MonsterMotion::FootOf(const engine::Transform* t) {
    // The lowest middle of the leg's mesh: where it meets the floor.
    const auto* r = t->gameObject()->GetComponent<engine::MeshRenderer>();
    const engine::Bounds b = r ? r->localBounds() : engine::Bounds{{0, -0.5f, 0}, {0, 1, 0}};
    const glm::vec3 low(b.center.x, b.min().y, b.center.z);
    return t->localPosition() + t->localRotation() * (low * t->localScale());
}

void MonsterMotion::Start() {
    engine::Transform* parts[7] = {torso.get(), head.get(), jaw.get(), armL.get(), armR.get(), legL.get(), legR.get()};
    for (int i = 0; i < 7; ++i) rest_[i] = RestOf(parts[i]);
    if (parts[kLegL]) legs_[0].foot = FootOf(parts[kLegL]);
    if (parts[kLegR]) legs_[1].foot = FootOf(parts[kLegR]);
    // Its own source: drawing from the shared one would shift what the game's random choices
    // (spawn points, voices) pick, and the routes rely on those.
    random_ = engine::Random(0x6D6F6E73u ^ static_cast<uint64_t>(static_cast<uint32_t>(seed)) * 0x9E3779B97F4A7C15ull);
    nextTwitch_ = twitchEvery > 0 ? random_.NextFloat(0.3f, 2.0f * twitchEvery) : 0;
    started_ = true;
}

void MonsterMotion::OnEnable() {
    // A revive or a map reset moves the monster: feet are placed afresh where it stands.
    for (Leg& l : legs_) {
        l.placed = false;
        l.swing = -1;
    }
}

bool MonsterMotion::InView(const glm::vec3& position, float radius) const {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const glm::vec3 eye = cam->transform()->position();
    const glm::vec3 d = position - eye;
    if (glm::dot(d, d) > (activeDistance + radius) * (activeDistance + radius)) return false;
    const engine::ViewFrustum frustum(cam->projectionMatrix() * cam->worldToCameraMatrix());
    return frustum.Intersects(position, radius);
}

void MonsterMotion::Update() {
    if (!started_) return;
    const float dt = engine::Time::deltaTime();
    time_ += dt;
    // About the size of the largest monster; a loose bound is enough to cull with.
    if (!InView(transform()->position(), 2.5f)) {
        for (Leg& l : legs_) l.placed = false;
        return;
    }
    movedTime_ += dt;
    Breathe(std::sin(time_ * breathRate * kTau));
    Twitch(dt);
    // One foot in the air at a time.
    Walk(dt, legs_[0], legL.get(), rest_[kLegL], legs_[1].swing >= 0);
    Walk(dt, legs_[1], legR.get(), rest_[kLegR], legs_[0].swing >= 0);

    // Arms: against the opposite leg, plus the twitch when it is theirs.
    const glm::quat eased = glm::slerp(glm::quat(1, 0, 0, 0), twitch_, std::max(0.0f, 1.0f - twitchAge_ / kTwitchEase));
    engine::Transform* arms[2] = {armL.get(), armR.get()};
    for (int i = 0; i < 2; ++i) {
        if (!arms[i]) continue;
        const float swing = -0.6f * legs_[1 - i].pitch;
        glm::quat q = rest_[kArmL + i].rotation * glm::angleAxis(swing, glm::vec3(1, 0, 0));
        if (twitchTarget_ == 1 + i) q = q * eased;
        arms[i]->SetLocalRotation(q);
    }
    if (engine::Transform* h = head.get())
        h->SetLocalRotation(twitchTarget_ == 0 ? rest_[kHead].rotation * eased : rest_[kHead].rotation);
}

void MonsterMotion::Breathe(float phase) {
    if (engine::Transform* t = torso.get()) {
        const float s = breathDepth * phase;
        t->SetLocalScale(rest_[kTorso].scale * glm::vec3(1 + s, 1 + 0.4f * s, 1 + s));
    }
    if (engine::Transform* h = head.get())
        h->SetLocalPosition(rest_[kHead].position + glm::vec3(0, 0.5f * breathDepth * 0.2f * phase, 0));
    if (engine::Transform* j = jaw.get()) {
        const float open = glm::radians(jawAngle) * (0.5f + 0.5f * phase);
        j->SetLocalRotation(rest_[kJaw].rotation * glm::angleAxis(open, glm::vec3(1, 0, 0)));
    }
}

void MonsterMotion::Twitch(float dt) {
    twitchAge_ += dt;
    if (twitchEvery <= 0) return;
    nextTwitch_ -= dt;
    if (nextTwitch_ > 0) return;
    nextTwitch_ = random_.NextFloat(0.3f, 2.0f * twitchEvery);
    // Mostly the head; an arm now and then, or always when there is no head (the snail's eyes).
    const bool arms = armL || armR;
    if (arms && (!head || random_.NextFloat(0, 1) < 0.3f))
        twitchTarget_ = armL && (!armR || random_.NextFloat(0, 1) < 0.5f) ? 1 : 2;
    else
        twitchTarget_ = 0;
    const float a = glm::radians(twitchAngle);
    const glm::vec3 euler(random_.NextFloat(-0.6f, 0.6f) * a, random_.NextFloat(-1, 1) * a, random_.NextFloat(-0.5f, 0.5f) * a);
    twitch_ = glm::quat(euler);
    twitchAge_ = 0;
}

void MonsterMotion::Walk(float dt, Leg& leg, engine::Transform* t, const Rest& rest, bool otherSwinging) {
    if (!t || stride <= 0) return;
    const engine::Transform* parent = t->parent();
    const glm::mat4 toWorld = parent ? parent->localToWorldMatrix() : glm::mat4(1.0f);
    const glm::vec3 home = glm::vec3(toWorld * glm::vec4(leg.foot, 1));
    const float legLength = glm::length(leg.foot - rest.position);
    if (!leg.placed || glm::distance(leg.planted, home) > 3 * std::max(stride, legLength)) {
        leg.planted = home;
        leg.swing = -1;
        leg.placed = true;
    }
    glm::vec3 foot = leg.planted;
    if (leg.swing >= 0) {
        leg.swing += dt / std::max(stepTime, 0.01f);
        const float s = std::min(leg.swing, 1.0f);
        foot = glm::mix(leg.from, leg.to, s) + glm::vec3(0, stepHeight * std::sin(s * std::numbers::pi_v<float>), 0);
        if (leg.swing >= 1) {
            leg.planted = leg.to;
            leg.swing = -1;
        }
    } else {
        glm::vec3 behind = home - leg.planted;
        behind.y = 0;
        if (!otherSwinging && glm::length(behind) > stride) {
            // Lands as far ahead of home as it was behind: the body keeps walking meanwhile.
            leg.from = leg.planted;
            leg.to = home + behind * 0.5f;
            leg.to.y = home.y;
            leg.swing = 0;
        }
    }
    // Aim the leg from its hip at the foot, within its reach.
    const glm::mat4 toLocal = glm::inverse(toWorld);
    const glm::vec3 want = glm::vec3(toLocal * glm::vec4(foot, 1)) - rest.position;
    const glm::vec3 restDir = leg.foot - rest.position;
    if (glm::length(want) < 1e-4f || glm::length(restDir) < 1e-4f) return;
    glm::quat turn = glm::rotation(glm::normalize(restDir), glm::normalize(want));
    const float angle = glm::angle(turn), limit = glm::radians(maxLegAngle);
    if (angle > limit) turn = glm::slerp(glm::quat(1, 0, 0, 0), turn, limit / angle);
    t->SetLocalRotation(turn * rest.rotation);
    // Forward is +Z: a foot ahead of the hip (positive z) swings the leg forward.
    leg.pitch = std::atan2(want.z, -want.y) - std::atan2(restDir.z, -restDir.y);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::MonsterMotion);
