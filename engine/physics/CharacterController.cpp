#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/physics/FieldChecks.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

SH_REGISTER_COMPONENT(engine::CharacterController);

namespace {

constexpr int kSlideIterations = 4;
const glm::vec3 kUp(0, 1, 0);

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One attempt at a move: lift by the step, slide sideways, come down.
struct Mover {
    PhysicsWorld& physics;
    const CharacterController& cc;
    float gap;       // kept from every surface
    float cosLimit;  // floors at least this flat are walkable

    struct Result {
        glm::vec3 pos;
        uint32_t flags = CollidedNone;
        bool grounded = false;
        bool steep = false;  // ended on a floor too steep to stand on
    };

    bool Sweep(const glm::vec3& from, const glm::vec3& to, PhysicsWorld::SweepHit* hit) const {
        return physics.SweepCharacter(cc, from, to, hit);
    }

    // Distance to travel towards a hit `dist` away so that `gap` stays between us and the
    // surface, whose normal meets the direction of travel at cosine `facing`.
    float Approach(float dist, float facing) const { return std::max(0.0f, dist - gap / std::max(facing, 0.25f)); }

    // Sideways slide: walls stop the part of the motion that goes into them; the rest goes
    // along. Sideways motion never gains height (steps and slopes are climbed by the lift).
    glm::vec3 SlideSideways(glm::vec3 pos, glm::vec3 motion, uint32_t& flags) const {
        const glm::vec3 wanted = motion;
        glm::vec3 planes[kSlideIterations];
        int planeCount = 0;
        for (int i = 0; i < kSlideIterations; ++i) {
            float len = glm::length(motion);
            if (len < 1e-6f) break;
            glm::vec3 dir = motion / len;
            PhysicsWorld::SweepHit hit;
            if (!Sweep(pos, pos + motion, &hit)) {
                pos += motion;
                break;
            }
            flags |= CollidedSides;
            glm::vec3 n(hit.normal.x, 0, hit.normal.z);
            n = glm::length(n) > 1e-3f ? glm::normalize(n) : hit.normal;
            float travel = Approach(hit.fraction * len, -glm::dot(dir, n));
            pos += dir * travel;
            motion = dir * (len - travel);
            motion -= n * glm::dot(motion, n);
            for (int k = 0; k < planeCount; ++k) {
                if (glm::dot(motion, planes[k]) >= -1e-6f) continue;
                // Into an earlier wall as well: only the crease between the two is free.
                glm::vec3 crease = glm::cross(planes[k], n);
                float cl = glm::length(crease);
                motion = cl > 1e-4f ? (crease / cl) * glm::dot(motion, crease / cl) : glm::vec3(0);
                break;
            }
            planes[planeCount++] = n;
            motion.y = 0;
            if (glm::dot(motion, wanted) <= 0) break;
        }
        return pos;
    }

    // Downward move of `wanted`, sweeping `probe` further to feel the ground just below.
    void ComeDown(Result& r, float wanted, float probe) const {
        float sweep = wanted + probe;
        if (sweep <= 1e-7f) return;
        PhysicsWorld::SweepHit hit;
        if (!Sweep(r.pos, r.pos - kUp * sweep, &hit)) {
            r.pos -= kUp * wanted;
            return;
        }
        float dist = hit.fraction * sweep;
        if (hit.normal.y >= cosLimit) {
            r.pos -= kUp * Approach(dist, hit.normal.y);
            r.grounded = true;
            r.flags |= CollidedBelow;
            return;
        }
        r.steep = true;
        r.flags |= CollidedSides;
        if (dist >= wanted) {
            r.pos -= kUp * wanted;
            return;
        }
        // Too steep to stand on: slide down along it for the rest of the way.
        float travel = Approach(dist, hit.normal.y);
        r.pos -= kUp * travel;
        glm::vec3 motion = -kUp * (wanted - travel);
        motion -= hit.normal * glm::dot(motion, hit.normal);
        for (int i = 1; i < kSlideIterations; ++i) {
            motion.y = std::min(motion.y, 0.0f);
            float len = glm::length(motion);
            if (len < 1e-6f) break;
            glm::vec3 dir = motion / len;
            if (!Sweep(r.pos, r.pos + motion, &hit)) {
                r.pos += motion;
                break;
            }
            float t = Approach(hit.fraction * len, -glm::dot(dir, hit.normal));
            r.pos += dir * t;
            if (hit.normal.y >= cosLimit) {
                r.grounded = true;
                r.steep = false;
                r.flags |= CollidedBelow;
                break;
            }
            motion = dir * (len - t);
            motion -= hit.normal * glm::dot(motion, hit.normal);
        }
    }

    Result Attempt(const glm::vec3& start, const glm::vec3& motion, float stepOffset) const {
        Result r;
        r.pos = start;
        glm::vec3 sideways(motion.x, 0, motion.z);
        bool movesSideways = glm::length(sideways) > 1e-6f;
        float step = movesSideways ? std::max(0.0f, stepOffset) : 0.0f;
        float rise = std::max(motion.y, 0.0f);
        float lifted = 0;
        if (step + rise > 0) {
            PhysicsWorld::SweepHit hit;
            float wanted = step + rise;
            if (Sweep(r.pos, r.pos + kUp * wanted, &hit)) {
                lifted = Approach(hit.fraction * wanted, -hit.normal.y);
                if (lifted < step + rise - 1e-5f && rise > 0) r.flags |= CollidedAbove;
            } else {
                lifted = wanted;
            }
            r.pos += kUp * lifted;
        }
        if (movesSideways) r.pos = SlideSideways(r.pos, sideways, r.flags);
        // Undo the part of the lift that was the step, then fall as asked.
        float down = std::min(step, lifted) + std::max(-motion.y, 0.0f);
        ComeDown(r, down, motion.y <= 0 ? 2 * gap : 0.0f);
        return r;
    }
};

}  // namespace

void CharacterController::Reflect(Reflector& r) {
    r("center", center)("height", height)("radius", radius)("stepOffset", stepOffset)("slopeLimit", slopeLimit)(
        "skinWidth", skinWidth)("minMoveDistance", minMoveDistance)("navigationStatic", navigationStatic);
}

std::string CharacterController::CheckFields() const {
    using namespace fieldcheck;
    std::string stepReason;
    if (std::isfinite(stepOffset) && std::isfinite(height) && stepOffset >= height)
        stepReason = "stepOffset must be below height, got " + Format(stepOffset) + " for a height of " + Format(height);
    std::string slopeReason;
    if (!(std::isfinite(slopeLimit) && slopeLimit >= 0 && slopeLimit <= 90))
        slopeReason = "slopeLimit must be between 0 and 90 degrees, got " + Format(slopeLimit);
    return First(Positive("height", height), Positive("radius", radius), NotNegative("stepOffset", stepOffset),
                 Positive("skinWidth", skinWidth), NotNegative("minMoveDistance", minMoveDistance), stepReason,
                 slopeReason, CheckCenter());
}

ColliderShape CharacterController::WorldShape(const glm::vec3& s) const {
    ColliderShape shape;
    shape.type = ColliderShape::Type::Capsule;
    glm::vec3 a = glm::abs(s);
    shape.dims = glm::vec3(radius * std::max(a.x, a.z), height * a.y, 0);
    shape.axis = 1;
    return shape;
}

uint32_t CharacterController::Move(const glm::vec3& motion) {
    if (!isActiveAndEnabled() || !Finite(motion)) return CollidedNone;
    if (glm::length(motion) < minMoveDistance) return CollidedNone;
    PhysicsWorld& physics = world().Service<PhysicsWorld>();
    physics.SyncTransforms();
    Transform& t = *transform();
    if (!physics.HasBody(*this)) return CollidedNone;  // refused fields: logged by the world

    const glm::vec3 before = t.TransformPoint(center);
    Mover mover{physics, *this, std::max(skinWidth, 1e-3f),
                std::cos(glm::radians(std::clamp(std::isfinite(slopeLimit) ? slopeLimit : 45.0f, 0.0f, 90.0f))) - 1e-4f};
    // Something may have moved into us since the last move (a closing door): get out first.
    glm::vec3 start = physics.ResolveCharacterPenetration(*this, before);
    Mover::Result r = mover.Attempt(start, motion, stepOffset);
    if (r.steep && r.pos.y > start.y + 1e-4f) {
        // The step carried us onto a slope we may not climb: move as if there were no step.
        r = mover.Attempt(start, motion, 0);
    }
    glm::vec3 end = physics.ResolveCharacterPenetration(*this, r.pos);

    t.SetPosition(t.position() + (end - before));
    physics.CharacterMoved(*this);
    grounded_ = r.grounded;
    flags_ = r.flags;
    float dt = world().time.deltaTime;
    velocity_ = dt > 0 ? (end - before) / dt : glm::vec3(0);
    return flags_;
}

}  // namespace engine
