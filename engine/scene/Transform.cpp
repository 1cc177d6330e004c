/*
 * Keeps an object's local pose and derives world poses from it through the parent chain. Setters
 * of world values convert to local ones and end in the local setters, which raise the version and
 * queue a watched transform. WorldMatrix compares versions and stamps to decide whether to
 * rebuild, so a parent's change reaches its children only when they are next asked. Changes to the
 * tree itself are handed to the World.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
// fmod keeps the sign of its input, so negative results are lifted by a turn: -450 gives -90, then
// 270.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // fmod of a value a hair below 360 can round to 360 in float.
    if (r >= 360.0f) r = 0.0f;
    return r;
}
}  // namespace

glm::quat Transform::EulerToQuat(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    // Roll first, then pitch, then yaw: q = yaw * pitch * roll.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::QuatToEuler(const glm::quat& qIn) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m = Ry * Rx * Rz; column-major: m[col][row].
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    // 0.9999 is a pitch of about 89.2 degrees. Beyond it yaw and roll turn about nearly the same
    // axis, and the atan2 arguments of this branch shrink towards zero.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold roll into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Transform* Transform::parent() const { return go_->parent_ ? &go_->parent_->transform : nullptr; }

void Transform::SetLocalPosition(const glm::vec3& p) { localPosition_ = p; Bump(); }
// Normalizing here keeps repeated small rotations from drifting away from unit length.
void Transform::SetLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); Bump(); }
void Transform::SetLocalScale(const glm::vec3& s) { localScale_ = s; Bump(); }
// Queues a transform at most once per round, however often it changes, and ignores a watch set
// under an older generation.
void Transform::Queue() {
    World::TransformWatch& w = go_->world().transformWatch();
    if (watchedIn_ != w.generation || queuedIn_ == w.round) return;
    queuedIn_ = w.round;
    w.changed.push_back(this);
}
glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(EulerToQuat(d)); }

const glm::mat4& Transform::WorldMatrix() const {
    const Transform* p = parent();
    // This call may rebuild the parent and give it a new stamp, so it must come before the stamp
    // is read below.
    const glm::mat4* parentWorld = p ? &p->WorldMatrix() : nullptr;
    const uint64_t ps = p ? p->stamp_ : 0;
    // If a parent built with stamp 5 moves, its next rebuild takes a new stamp, say 8. The child
    // still holds 5 in parentStamp_, so it rebuilds too.
    if (cacheWorldMatrices && stamp_ != 0 && cachedVersion_ == version_ && cachedParent_ == p && parentStamp_ == ps)
        return world_;
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    world_ = parentWorld ? *parentWorld * local : local;
    cachedVersion_ = version_;
    cachedParent_ = p;
    parentStamp_ = ps;
    // The counter is shared by all transforms, so no two computed matrices carry the same stamp.
    stamp_ = nextStamp_++;
    return world_;
}

const glm::mat4& Transform::InverseWorldMatrix() const {
    const glm::mat4& m = WorldMatrix();
    if (!cacheWorldMatrices || inverseStamp_ != stamp_) {
        inverseWorld_ = glm::inverse(m);
        inverseStamp_ = stamp_;
    }
    return inverseWorld_;
}

glm::mat4 Transform::localToWorldMatrix() const { return WorldMatrix(); }
glm::mat4 Transform::worldToLocalMatrix() const { return InverseWorldMatrix(); }

glm::vec3 Transform::position() const {
    // Only the parent's matrix is needed, so asking for a position does not build this transform's
    // own.
    const Transform* p = parent();
    return p ? glm::vec3(p->WorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}
void Transform::SetPosition(const glm::vec3& pos) {
    const Transform* p = parent();
    SetLocalPosition(p ? glm::vec3(p->InverseWorldMatrix() * glm::vec4(pos, 1.0f)) : pos);
}
glm::quat Transform::rotation() const {
    const Transform* p = parent();
    // Composed from quaternions rather than read out of the matrix, so scale in the chain cannot
    // distort it.
    return p ? p->rotation() * localRotation_ : localRotation_;
}
void Transform::SetRotation(const glm::quat& q) {
    const Transform* p = parent();
    SetLocalRotation(p ? glm::inverse(p->rotation()) * q : q);
}
glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(EulerToQuat(d)); }
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}
glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(InverseWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::Translate(const glm::vec3& delta, Space space) {
    // Self turns delta by the world rotation but does not scale it: a delta of length 1 moves 1
    // world unit, even under a scaled parent.
    SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const glm::vec3& euler, Space space) {
    glm::quat q = EulerToQuat(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target at the same spot gives no direction to normalize, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // With up along dir the cross product below vanishes. Looking straight down, dir is (0,-1,0),
    // so up becomes +Z, which gives right = +X and realUp = +Z.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // Basis with +Z = dir, +Y near up, +X = up x forward (left-handed right vector).
    glm::vec3 right = glm::normalize(glm::cross(up, dir));
    glm::vec3 realUp = glm::cross(dir, right);
    glm::mat3 m(right, realUp, dir);
    SetRotation(glm::quat_cast(m));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* np = newParent ? newParent->go_ : nullptr;
    if (np == go_->parent_) return;
    for (GameObject* a = np; a; a = a->parent_)
        if (a == go_) return;  // refusing a cycle
    // The world pose must be read before the move, since afterwards it would be computed through
    // the new parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    go_->world().ReparentInternal(go_, np);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        // World scale 6 under a parent of scale 2 becomes local 3. An axis where the parent's
        // scale is 0 takes the world value undivided.
        glm::vec3 ps = np ? np->transform.lossyScale() : glm::vec3(1);
        SetLocalScale(glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    // Without worldPositionStays no setter has run, yet the parent changed, so watchers still have
    // to be told.
    Bump();
}

int Transform::childCount() const { return static_cast<int>(go_->children_.size()); }
Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) throw EngineError("child index " + std::to_string(i) + " out of range of " + go_->path());
    return &go_->children_[static_cast<size_t>(i)]->transform;
}
Transform* Transform::Find(std::string_view path) const {
    GameObject* g = go_->FindChild(path);
    return g ? &g->transform : nullptr;
}
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const auto& list = go_->parent_ ? go_->parent_->children_ : go_->world().roots();
    auto it = std::find(list.begin(), list.end(), go_);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}
void Transform::SetSiblingIndex(int index) { go_->world().SetSiblingIndexInternal(go_, index); }
// The index is clamped to the end of the list by SetSiblingIndexInternal.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

}  // namespace engine
