/*
 * Builds the cores behind the transform tweens and routes calls on a target to its world's
 * TweenSystem. A DO call checks its transform, wraps the end values in a core and adds it to the
 * system of the transform's own world. The core then reads its start in Capture, may turn its end
 * into an offset from that start in MakeRelative, and writes the value for progress u in Apply, so
 * Capture has to come first. Once the object is gone, a core writes nothing.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/base/EngineError.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

TransformArg::TransformArg(GameObject* go) : transform(go ? &go->transform : nullptr) {}

namespace {

/// A transform found again by handle at every write, so a core never holds a pointer.
class TransformCore : public TweenCore {
protected:
    TransformCore(Transform& t) : world_(t.gameObject()->world()), handle_(t.gameObject()->handle()) {}
    // Null when the handle no longer finds an object; every core tests this before it reads or
    // writes.
    Transform* T() const {
        GameObject* go = world_.ResolveObject(handle_);
        return go ? &go->transform : nullptr;
    }
    World& world_;
    Handle handle_;
};

enum class Vec3Property { Position, LocalPosition, LocalScale };

glm::vec3 Read(const Transform& t, Vec3Property p) {
    switch (p) {
    case Vec3Property::Position: return t.position();
    case Vec3Property::LocalPosition: return t.localPosition();
    case Vec3Property::LocalScale: return t.localScale();
    }
    return {};
}

void Write(Transform& t, Vec3Property p, const glm::vec3& v) {
    switch (p) {
    case Vec3Property::Position: t.SetPosition(v); break;
    case Vec3Property::LocalPosition: t.SetLocalPosition(v); break;
    case Vec3Property::LocalScale: t.SetLocalScale(v); break;
    }
}

class Vec3Core final : public TransformCore {
public:
    Vec3Core(Transform& t, Vec3Property p, const glm::vec3& end) : TransformCore(t), prop_(p), end_(end) {}
    void Capture() override {
        if (Transform* t = T()) start_ = Read(*t, prop_);
    }
    // Start (1, 0, 0) and end (0, 2, 0) give (1, 2, 0). A second call would add the start again.
    void MakeRelative() override { end_ += start_; }
    void Apply(float u) override {
        Transform* t = T();
        if (!t) return;
        // The ends are written as stored, free of blend rounding, and a u outside 0 to 1 is held
        // there, so an overshooting ease stays flat. From 2 to 6, u 0.25 gives 3.
        Write(*t, prop_, u <= 0 ? start_ : u >= 1 ? end_ : start_ + (end_ - start_) * u);
    }

private:
    Vec3Property prop_;
    glm::vec3 start_{0.0f};
    glm::vec3 end_;
};

class RotationCore final : public TransformCore {
public:
    RotationCore(Transform& t, bool local, const glm::quat& end) : TransformCore(t), local_(local), end_(end) {}
    // Shorten follows the read because the sign it picks depends on the start just taken.
    void Capture() override {
        if (Transform* t = T()) start_ = local_ ? t->localRotation() : t->rotation();
        Shorten();
    }
    void MakeRelative() override {
        // This order applies the given turn about the axes of the starting rotation. The product
        // may land in the other hemisphere, hence the second Shorten.
        end_ = start_ * end_;
        Shorten();
    }
    void Apply(float u) override {
        Transform* t = T();
        if (!t) return;
        glm::quat q = u <= 0 ? start_ : u >= 1 ? end_ : glm::normalize(glm::slerp(start_, end_, u));
        if (local_) t->SetLocalRotation(q);
        else t->SetRotation(q);
    }

private:
    // q and -q are the same rotation; taking the one in start's hemisphere turns the short way.
    void Shorten() {
        // From identity, a 270 degree turn has w = cos 135 = -0.71, so the dot is negative and the
        // flipped end is reached by 90 degrees the other way.
        if (glm::dot(start_, end_) < 0) end_ = -end_;
    }
    bool local_;
    glm::quat start_{1, 0, 0, 0};
    glm::quat end_;
};

class JumpCore final : public TransformCore {
public:
    JumpCore(Transform& t, bool local, const glm::vec3& end, float power, int jumps)
        : TransformCore(t), local_(local), end_(end), power_(power), jumps_(std::max(1, jumps)) {}
    void Capture() override {
        if (Transform* t = T()) start_ = local_ ? t->localPosition() : t->position();
    }
    void MakeRelative() override { end_ += start_; }
    void Apply(float u) override {
        Transform* t = T();
        if (!t) return;
        glm::vec3 p;
        if (u <= 0) {
            p = start_;
        } else if (u >= 1) {
            p = end_;
        } else {
            p = start_ + (end_ - start_) * u;
            // f is the progress within the current hop. With 2 jumps, u 0.25 gives s 0.5 and f
            // 0.5, so 4 * 0.5 * 0.5 = 1 adds the full power; at u 0.5, s is 1, f is 0 and the path
            // touches the straight way.
            const float s = u * static_cast<float>(jumps_);
            const float f = s - std::floor(s);
            p.y += power_ * 4.0f * f * (1.0f - f);  // up out-quad, down in-quad: one parabola
        }
        if (local_) t->SetLocalPosition(p);
        else t->SetPosition(p);
    }

private:
    bool local_;
    glm::vec3 start_{0.0f};
    glm::vec3 end_;
    float power_;
    int jumps_;
};

enum class ShakeKind { Position, Rotation, Scale };

// An even z plus an even angle covers equal areas of the sphere alike, where two even angles would
// crowd the poles. The max keeps sqrt from a negative input, which would give NaN.
glm::vec3 RandomUnit() {
    const float z = Random::Range(-1.0f, 1.0f);
    const float a = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// Swings along a random zigzag around the rest value. Capture draws the whole path and Apply only
// reads it, so one u gives the same offset until the next Capture.
class ShakeCore final : public TransformCore {
public:
    ShakeCore(Transform& t, ShakeKind kind, float duration, const glm::vec3& strength, int vibrato, float randomness,
              bool fadeOut)
        : TransformCore(t), kind_(kind), duration_(duration), strength_(strength), vibrato_(vibrato),
          randomness_(randomness), fadeOut_(fadeOut) {}

    void Capture() override {
        if (Transform* t = T()) {
            baseRotation_ = t->localRotation();
            base_ = kind_ == ShakeKind::Position ? t->localPosition() : t->localScale();
        }
        // The way: from rest through n-1 points and back to rest, in equal time slices.
        const long wanted = std::lround(std::clamp(static_cast<float>(vibrato_) * duration_, 0.0f, 10000.0f));
        // Vibrato 10 over 3 seconds gives 30 points. At least 2 are kept, so one lies away from
        // rest; the loop below leaves the last at zero, which is the way back.
        const int n = std::max(2, static_cast<int>(wanted));
        points_.assign(static_cast<size_t>(n), glm::vec3(0.0f));
        glm::vec3 dir = RandomUnit();
        for (int i = 0; i < n - 1; ++i) {
            if (i > 0) {
                // Back the way it came, bent by up to `randomness` degrees about a random
                // perpendicular axis, so it vibrates rather than drifts.
                const glm::vec3 back = -dir;
                // Crossing with a nearly parallel axis gives a vector close to zero that cannot be
                // normalized well, so y replaces x when back lies near x.
                const glm::vec3 helper = std::abs(back.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
                glm::vec3 axis = glm::normalize(glm::cross(back, helper));
                axis = glm::angleAxis(Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>), back) * axis;
                const float bend = glm::radians(Random::Range(-randomness_, randomness_));
                dir = glm::normalize(glm::angleAxis(bend, axis) * back);
            }
            // With n 5 the four points are scaled by 1, 0.75, 0.5 and 0.25. As n is at least 2,
            // the divisor is never zero.
            const float decay = fadeOut_ ? 1.0f - static_cast<float>(i) / static_cast<float>(n - 1) : 1.0f;
            points_[static_cast<size_t>(i)] = dir * strength_ * decay;
        }
    }

    void Apply(float u) override {
        Transform* t = T();
        if (!t) return;
        glm::vec3 offset(0.0f);
        if (u > 0 && u < 1 && !points_.empty()) {
            // With 30 points, u 0.25 gives s 7.5, so k is 7 and the offset lies halfway from point
            // 6 to point 7; slice 0 starts from rest. The min keeps k valid should s round up to
            // the point count.
            const float s = u * static_cast<float>(points_.size());
            const size_t k = std::min(points_.size() - 1, static_cast<size_t>(s));
            const glm::vec3 from = k == 0 ? glm::vec3(0.0f) : points_[k - 1];
            offset = from + (points_[k] - from) * (s - static_cast<float>(k));
        }
        switch (kind_) {
        case ShakeKind::Position: t->SetLocalPosition(base_ + offset); break;
        case ShakeKind::Scale: t->SetLocalScale(base_ + offset); break;
        case ShakeKind::Rotation:
            // A zero offset writes the captured rotation itself, so no rounding from the product
            // remains at the ends. Otherwise the offset turns about the rest rotation's own axes.
            t->SetLocalRotation(offset == glm::vec3(0.0f) ? baseRotation_
                                                          : baseRotation_ * Transform::EulerToQuat(offset));
            break;
        }
    }

private:
    ShakeKind kind_;
    float duration_;
    glm::vec3 strength_;
    int vibrato_;
    float randomness_;
    bool fadeOut_;
    glm::vec3 base_{0.0f};
    glm::quat baseRotation_{1, 0, 0, 0};
    std::vector<glm::vec3> points_;
};

// `call` names the public method in the message. The throw comes before a core is made, so a
// failed call adds no tween.
Transform& Need(const TransformArg& t, const char* call) {
    if (!t.transform) throw EngineError(std::string("Tweens::") + call + ": the transform is absent");
    return *t.transform;
}

Tween AddFor(Transform& t, std::unique_ptr<TweenCore> core, float duration) {
    return t.gameObject()->world().Service<TweenSystem>().Add(std::move(core), duration, TweenTarget(&t));
}

Tween Shake(const TransformArg& arg, ShakeKind kind, float duration, const glm::vec3& strength, int vibrato,
            float randomness, bool fadeOut, const char* call) {
    Transform& t = Need(arg, call);
    return AddFor(t, std::make_unique<ShakeCore>(t, kind, duration, strength, vibrato, randomness, fadeOut),
                  duration);
}

}  // namespace

TweenSystem& Tweens::System() {
    World* w = World::Current();
    if (!w) throw EngineError("Tweens: no world");
    return w->Service<TweenSystem>();
}

// Only a target without a world falls back to the current one, which throws when there is none.
TweenSystem& Tweens::SystemFor(const TweenTarget& target) {
    return target.world ? target.world->Service<TweenSystem>() : System();
}

Tween Tweens::DOMove(TransformArg t, const glm::vec3& to, float duration) {
    Transform& tr = Need(t, "DOMove");
    return AddFor(tr, std::make_unique<Vec3Core>(tr, Vec3Property::Position, to), duration);
}

Tween Tweens::DOLocalMove(TransformArg t, const glm::vec3& to, float duration) {
    Transform& tr = Need(t, "DOLocalMove");
    return AddFor(tr, std::make_unique<Vec3Core>(tr, Vec3Property::LocalPosition, to), duration);
}

Tween Tweens::DORotate(TransformArg t, const glm::quat& to, float duration) {
    Transform& tr = Need(t, "DORotate");
    return AddFor(tr, std::make_unique<RotationCore>(tr, false, to), duration);
}

// A quaternion does not count turns: from zero rotation, 350 degrees about y turns 10 degrees the
// other way and 360 does not turn at all.
Tween Tweens::DORotate(TransformArg t, const glm::vec3& eulerDegrees, float duration) {
    return DORotate(t, Transform::EulerToQuat(eulerDegrees), duration);
}

Tween Tweens::DOLocalRotate(TransformArg t, const glm::quat& to, float duration) {
    Transform& tr = Need(t, "DOLocalRotate");
    return AddFor(tr, std::make_unique<RotationCore>(tr, true, to), duration);
}

Tween Tweens::DOLocalRotate(TransformArg t, const glm::vec3& eulerDegrees, float duration) {
    return DOLocalRotate(t, Transform::EulerToQuat(eulerDegrees), duration);
}

Tween Tweens::DOScale(TransformArg t, const glm::vec3& to, float duration) {
    Transform& tr = Need(t, "DOScale");
    return AddFor(tr, std::make_unique<Vec3Core>(tr, Vec3Property::LocalScale, to), duration);
}

Tween Tweens::DOScale(TransformArg t, float to, float duration) { return DOScale(t, glm::vec3(to), duration); }

Tween Tweens::DOJump(TransformArg t, const glm::vec3& to, float jumpPower, int numJumps, float duration) {
    Transform& tr = Need(t, "DOJump");
    return AddFor(tr, std::make_unique<JumpCore>(tr, false, to, jumpPower, numJumps), duration);
}

Tween Tweens::DOLocalJump(TransformArg t, const glm::vec3& to, float jumpPower, int numJumps, float duration) {
    Transform& tr = Need(t, "DOLocalJump");
    return AddFor(tr, std::make_unique<JumpCore>(tr, true, to, jumpPower, numJumps), duration);
}

Tween Tweens::DOShakePosition(TransformArg t, float duration, const glm::vec3& strength, int vibrato,
                              float randomness, bool fadeOut) {
    return Shake(t, ShakeKind::Position, duration, strength, vibrato, randomness, fadeOut, "DOShakePosition");
}

Tween Tweens::DOShakePosition(TransformArg t, float duration, float strength, int vibrato, float randomness,
                              bool fadeOut) {
    // The explicit vec3 selects the vector overload; passing the float on would call this method
    // again without end.
    return DOShakePosition(t, duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}

Tween Tweens::DOShakeRotation(TransformArg t, float duration, const glm::vec3& strength, int vibrato,
                              float randomness, bool fadeOut) {
    return Shake(t, ShakeKind::Rotation, duration, strength, vibrato, randomness, fadeOut, "DOShakeRotation");
}

Tween Tweens::DOShakeRotation(TransformArg t, float duration, float strength, int vibrato, float randomness,
                              bool fadeOut) {
    return DOShakeRotation(t, duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}

Tween Tweens::DOShakeScale(TransformArg t, float duration, const glm::vec3& strength, int vibrato, float randomness,
                           bool fadeOut) {
    return Shake(t, ShakeKind::Scale, duration, strength, vibrato, randomness, fadeOut, "DOShakeScale");
}

Tween Tweens::DOShakeScale(TransformArg t, float duration, float strength, int vibrato, float randomness,
                           bool fadeOut) {
    return DOShakeScale(t, duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}

// None returns 0 before a system is looked up, so it neither throws without a current world nor
// stands for tweens added without a target.
int Tweens::Kill(const TweenTarget& target, bool complete) {
    return target.IsNone() ? 0 : SystemFor(target).Kill(target, complete);
}

int Tweens::Rewind(const TweenTarget& target, bool includeDelay) {
    return target.IsNone() ? 0 : SystemFor(target).Rewind(target, includeDelay);
}

int Tweens::Complete(const TweenTarget& target) { return target.IsNone() ? 0 : SystemFor(target).Complete(target); }

bool Tweens::IsTweening(const TweenTarget& target) {
    return !target.IsNone() && SystemFor(target).CountOf(target) > 0;
}

}  // namespace engine
