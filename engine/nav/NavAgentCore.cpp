/*
 * Walks one agent over a Detour navigation mesh. Step runs in a fixed order: it makes sure the
 * agent is placed on the current mesh, checks the goal, refreshes the path through UpdateGoal,
 * advances the corridor in Walk, then writes the transform and turns it. The corridor holds the
 * agent's position on the mesh as well as its path, so planning and walking start from there
 * rather than from the transform. The flags placed_, hasPath_ and needFullPlan_ carry the state
 * between steps, and written_ reveals moves made by others.
 */
#include "engine/nav/NavAgentCore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "engine/base/Debug.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

constexpr float kMovedFromOutside = 1e-3f;  // a gap this big between our write and the transform
constexpr float kGoalMoved = 1e-4f;
// Slack in metres, used both to accept a moved target as having arrived and to widen the stop
// distance against rounding.
constexpr float kTargetMatch = 1e-3f;
constexpr float kMaxTargetShift = 4.0f;          // larger jumps are planned from scratch
constexpr double kPartialReplanInterval = 0.25;  // an unreachable goal is re-planned at most this often
constexpr double kTopologyInterval = 0.5;

bool Finite(const glm::vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
// Horizontal distance, with y being up. moveAlongSurface does not project its result onto the
// surface height, so comparing heights there would reject good results.
float Dist2D(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
glm::vec3 V(const float* f) { return {f[0], f[1], f[2]}; }

std::string Point(const glm::vec3& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", p.x, p.y, p.z);
    return buf;
}

}  // namespace

NavAgentCore::NavAgentCore() { corridor_.init(NavMesh::kMaxPath); }

// The corridor owns its polygon buffer, so a copy gets a new one instead of sharing it; no state
// is taken from the source.
NavAgentCore::NavAgentCore(const NavAgentCore&) : NavAgentCore() {}

// The logged flags survive, so a fault that persists across a reset is not reported again.
void NavAgentCore::Reset() {
    placed_ = false;
    ClearPath();
    Halt();
}

// The corridor and plannedGoal_ keep their old values; needFullPlan_ is what makes the next step
// plan even when the goal has not changed.
void NavAgentCore::ClearPath() {
    hasPath_ = false;
    reached_ = false;
    needFullPlan_ = true;
    status_ = NavPathStatus::Invalid;
}

void NavAgentCore::Halt() {
    velocity_ = glm::vec3(0.0f);
    speed_ = 0.0f;
}

// Meaningful while hasPath_ is true, since ClearPath leaves the corridor's target in place.
glm::vec3 NavAgentCore::pathEnd() const { return V(corridor_.getTarget()); }

bool NavAgentCore::Place(NavMesh& mesh, const glm::vec3& position, const Component& who) {
    const NavPoint p = mesh.FindNearest(position, mesh.searchExtents());
    if (!p) {
        // Step retries the placement every step while the agent is off the mesh, so the flag
        // limits this to one line until a placement succeeds.
        if (!loggedOffMesh_)
            Debug::LogError("navigation: " + who.DebugName() + " at " + Point(position) +
                            " is off the navigation mesh; it stands still");
        loggedOffMesh_ = true;
        placed_ = false;
        ClearPath();
        return false;
    }
    loggedOffMesh_ = false;
    corridor_.reset(p.ref, &p.position.x);
    placed_ = true;
    // The unsnapped position is stored because the transform has not been moved. Storing the
    // snapped point would make the next step see a gap and place the agent again.
    written_ = position;
    ClearPath();
    return true;
}

bool NavAgentCore::Warp(NavMesh* mesh, uint64_t meshGeneration, Transform& transform, const glm::vec3& p) {
    if (!mesh || !Finite(p)) return false;
    meshGeneration_ = meshGeneration;
    const NavPoint snapped = mesh->FindNearest(p, mesh->searchExtents());
    if (!snapped) return false;
    corridor_.reset(snapped.ref, &snapped.position.x);
    placed_ = true;
    loggedOffMesh_ = false;
    ClearPath();
    Halt();
    glm::vec3 at = snapped.position;
    at.y = mesh->StandingHeight(snapped.ref, at);
    transform.SetPosition(at);
    // Read back instead of copying `at`, so that rounding inside the transform does not look like
    // an outside move to Step.
    written_ = transform.position();
    return true;
}

void NavAgentCore::Step(NavMesh* mesh, uint64_t meshGeneration, Transform& transform,
                        const std::optional<glm::vec3>& goal, const NavMoveParams& params, float dt, double now,
                        const Component& who) {
    const glm::vec3 before = transform.position();
    if (!mesh) {
        // The bake already said why there is no mesh; standing still says nothing more.
        placed_ = false;
        ClearPath();
        Halt();
        return;
    }
    // Polygon references belong to one mesh, so a new generation makes the corridor's references
    // meaningless and forces a new placement.
    if (meshGeneration != meshGeneration_) {
        meshGeneration_ = meshGeneration;
        placed_ = false;
    }
    // Code, a tween or a parent moved the object: start again from where it is now.
    if (placed_ && glm::length(before - written_) > kMovedFromOutside) placed_ = false;
    if (!placed_ && !Place(*mesh, before, who)) {
        Halt();
        return;
    }

    // Without a goal the placement is kept, so a later goal can be planned without another snap.
    if (!goal) {
        ClearPath();
        Halt();
        return;
    }
    if (!Finite(*goal)) {
        if (!loggedBadGoal_)
            Debug::LogError("navigation: " + who.DebugName() +
                            " was given a destination that is not a finite point; it stands still");
        loggedBadGoal_ = true;
        ClearPath();
        Halt();
        return;
    }
    loggedBadGoal_ = false;
    // Measured against the goal last planned for, not last step's, so slow drift adds up: a goal
    // creeping 0.00004 m a step triggers on the third step, at 0.00012.
    const bool goalMoved = glm::length(*goal - plannedGoal_) > kGoalMoved;
    // A goal already found to be far from the mesh is looked up again only once it moves.
    if (params.plan && (needFullPlan_ || goalMoved || (!hasPath_ && !loggedFarGoal_))) {
        if (!UpdateGoal(*mesh, *goal, now, who)) {
            Halt();
            return;
        }
    }
    // Leaving on a zero dt also protects the division that computes the velocity below. Walk is
    // skipped here, so reached_ has to be refreshed from the path length.
    if (!hasPath_ || !params.move || dt <= 0.0f) {
        Halt();
        if (hasPath_) reached_ = RemainingDistance(mesh) <= params.stopDistance + kTargetMatch;
        return;
    }

    Walk(*mesh, params, dt, now);
    glm::vec3 at = V(corridor_.getPos());
    at.y = mesh->StandingHeight(corridor_.getFirstPoly(), at);
    if (at != before) transform.SetPosition(at);  // an agent at rest leaves its transform alone
    written_ = transform.position();
    // Taken from the distance really covered, height included, so an agent held up by a wall
    // reports less than speed_.
    velocity_ = (written_ - before) / dt;
    const glm::vec3 flat(velocity_.x, 0.0f, velocity_.z);
    if (glm::length(flat) > 1e-4f) Turn(transform, flat, params.angularSpeed, dt);
}

// Tries the cheap shift of the path's end first and falls back on a full search. Returns whether
// there is a path to walk.
bool NavAgentCore::UpdateGoal(NavMesh& mesh, const glm::vec3& goal, double now, const Component& who) {
    const NavPoint g = mesh.FindGoal(goal);
    if (!g) {
        if (!loggedFarGoal_)
            Debug::LogError("navigation: " + who.DebugName() + " has a destination " + Point(goal) +
                            " far from the navigation mesh; it stands still");
        loggedFarGoal_ = true;
        plannedGoal_ = goal;
        ClearPath();
        // Must follow ClearPath, which sets this flag to true.
        needFullPlan_ = false;  // asked again only when the goal moves
        return false;
    }
    loggedFarGoal_ = false;
    if (hasPath_ && !needFullPlan_) {
        if (TryMoveTarget(mesh, g)) {
            plannedGoal_ = goal;
            return true;
        }
        // Keep walking the old partial path for a moment rather than search every step.
        if (status_ == NavPathStatus::Partial && now - lastFullPlan_ < kPartialReplanInterval) return true;
    }
    FullPlan(mesh, g, now);
    plannedGoal_ = goal;
    return hasPath_;
}

// Slides the corridor's end over the mesh to the new goal and joins the polygons crossed to the
// path, avoiding a search. A false return leaves the corridor untouched. Partial paths are refused
// because they end somewhere other than the goal.
bool NavAgentCore::TryMoveTarget(NavMesh& mesh, const NavPoint& goal) {
    const int count = corridor_.getPathCount();
    if (count == 0 || status_ != NavPathStatus::Complete) return false;
    const glm::vec3 target = V(corridor_.getTarget());
    if (Dist2D(target, goal.position) > kMaxTargetShift) return false;
    constexpr int kMaxVisited = 16;
    dtPolyRef visited[kMaxVisited];
    int nvisited = 0;
    float result[3];
    const dtStatus st = mesh.query().moveAlongSurface(corridor_.getLastPoly(), &target.x, &goal.position.x,
                                                      &mesh.filter(), result, visited, &nvisited, kMaxVisited);
    // The target slid against a wall or crossed more polygons than we keep: plan afresh.
    if (dtStatusFailed(st) || dtStatusDetail(st, DT_BUFFER_TOO_SMALL) || nvisited == 0) return false;
    if (Dist2D(V(result), goal.position) > kTargetMatch) return false;
    dtPolyRef path[NavMesh::kMaxPath];
    // The merge edits its array in place, so it works on a copy until the result is known to be
    // good.
    std::copy(corridor_.getPath(), corridor_.getPath() + count, path);
    // Joins at the first path polygon that was also visited: path A B C with visited C D gives A B
    // C D, while visited C B shortens it to A B. If the path is full the tail is cut off, which
    // the check on the last polygon catches.
    const int n = dtMergeCorridorEndMoved(path, count, NavMesh::kMaxPath, visited, nvisited);
    if (n == 0 || path[n - 1] != visited[nvisited - 1]) return false;
    corridor_.setCorridor(&goal.position.x, path, n);
    reached_ = false;
    return true;
}

void NavAgentCore::FullPlan(NavMesh& mesh, const NavPoint& goal, double now) {
    ++fullPlans_;
    lastFullPlan_ = now;
    needFullPlan_ = false;
    reached_ = false;
    const glm::vec3 start = V(corridor_.getPos());
    dtPolyRef path[NavMesh::kMaxPath];
    int n = 0;
    const dtStatus st = mesh.query().findPath(corridor_.getFirstPoly(), goal.ref, &start.x, &goal.position.x,
                                              &mesh.filter(), path, &n, NavMesh::kMaxPath);
    if (dtStatusFailed(st) || n == 0) {
        hasPath_ = false;
        status_ = NavPathStatus::Invalid;
        return;
    }
    glm::vec3 end = goal.position;
    // A search can also stop short of the goal polygon, so the last polygon is compared as well as
    // the status flag.
    const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || path[n - 1] != goal.ref;
    // The best guess ends in the polygon nearest the goal: end at the goal clamped into it.
    if (partial) mesh.query().closestPointOnPoly(path[n - 1], &goal.position.x, &end.x, nullptr);
    corridor_.setCorridor(&end.x, path, n);
    hasPath_ = true;
    status_ = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

void NavAgentCore::Walk(NavMesh& mesh, const NavMoveParams& params, float dt, double now) {
    dtNavMeshQuery& q = mesh.query();
    const dtQueryFilter* filter = &mesh.filter();
    constexpr int kCorners = 4;
    float cv[kCorners * 3];
    unsigned char cf[kCorners];
    dtPolyRef cp[kCorners];

    // A corridor grown by many small target moves can wind; untangle it now and then.
    if (now - lastTopology_ >= kTopologyInterval && corridor_.getPathCount() > 2) {
        lastTopology_ = now;
        corridor_.optimizePathTopology(&q, filter);
    }
    // Corners the agent practically stands on are dropped, so n can be 0 at the end of the path.
    int n = corridor_.findCorners(cv, cf, cp, kCorners, &q, filter);
    if (n > 1) {
        // Straighten the corridor towards the corner after next, as far as the agent can see.
        corridor_.optimizePathVisibility(&cv[3], mesh.settings().agentRadius * 30.0f + 1.0f, &q, filter);
        n = corridor_.findCorners(cv, cf, cp, kCorners, &q, filter);
    }
    auto remainingThroughCorners = [&](int count) {
        float d = 0.0f;
        glm::vec3 at = V(corridor_.getPos());
        for (int i = 0; i < count; ++i) {
            d += glm::length(V(&cv[i * 3]) - at);
            at = V(&cv[i * 3]);
        }
        return d;
    };
    // Four corners may not reach the end of a long path. The distance is then unknown, and the
    // huge value rules out both arriving and braking.
    const bool endVisible = n == 0 || (cf[n - 1] & DT_STRAIGHTPATH_END);
    const float remaining = endVisible ? remainingThroughCorners(n) : 1e30f;
    if (remaining <= params.stopDistance + kTargetMatch) {
        reached_ = true;
        Halt();
        return;
    }
    reached_ = false;

    float desired = params.maxSpeed;
    // The highest speed from which the agent can still stop in time, v = sqrt(2ad). With
    // acceleration 8, stop distance 0.2 and 0.45 m remaining, that is sqrt(2 * 8 * 0.25) = 2 m/s.
    if (params.autoBraking && params.acceleration > 0.0f && endVisible)
        desired =
            std::min(desired, std::sqrt(2.0f * params.acceleration * std::max(0.0f, remaining - params.stopDistance)));
    // Acceleration limits speeding up; a lower desired speed applies at once.
    speed_ = params.acceleration > 0.0f
                 ? (speed_ < desired ? std::min(desired, speed_ + params.acceleration * dt) : desired)
                 : desired;
    float budget = std::min(speed_ * dt, remaining);
    // Spends the step's distance corner by corner, so a bend costs no speed. With 0.07 m to go and
    // a corner 0.05 m away, the other 0.02 m goes towards the next corner.
    for (int iter = 0; iter < kCorners && budget > 1e-6f && n > 0; ++iter) {
        const glm::vec3 pos = V(corridor_.getPos());
        const glm::vec3 corner = V(&cv[0]);
        const glm::vec3 delta = corner - pos;
        const float d = glm::length(delta);
        if (d < 1e-6f) break;
        const float step = std::min(budget, d);
        const glm::vec3 target = pos + delta * (step / d);
        if (!corridor_.movePosition(&target.x, &q, filter)) break;
        budget -= step;
        if (step < d - 1e-5f) break;  // the corner is still ahead
        n = corridor_.findCorners(cv, cf, cp, kCorners, &q, filter);
    }
    const glm::vec3 end = V(corridor_.getTarget());
    const bool lastLeg = n == 1 && (cf[0] & DT_STRAIGHTPATH_END);
    // Checked again after moving, so arrival shows in the same step. The straight distance equals
    // the path distance only when the end is the next corner.
    if (n == 0 || (lastLeg && glm::length(V(corridor_.getPos()) - end) <= params.stopDistance + kTargetMatch))
        reached_ = true;
}

// Measures the whole path, unlike Walk, which looks a few corners ahead. A failed query also gives
// 0.
float NavAgentCore::RemainingDistance(NavMesh* mesh) const {
    if (!mesh || !hasPath_ || corridor_.getPathCount() == 0) return 0.0f;
    float straight[NavMesh::kMaxPath * 3];
    int n = 0;
    if (dtStatusFailed(mesh->query().findStraightPath(corridor_.getPos(), corridor_.getTarget(), corridor_.getPath(),
                                                      corridor_.getPathCount(), straight, nullptr, nullptr, &n,
                                                      NavMesh::kMaxPath)))
        return 0.0f;
    float d = 0.0f;
    glm::vec3 at = V(corridor_.getPos());
    for (int i = 0; i < n; ++i) {
        d += glm::length(V(&straight[i * 3]) - at);
        at = V(&straight[i * 3]);
    }
    return d;
}

void NavAgentCore::Turn(Transform& transform, const glm::vec3& direction, float angularSpeed, float dt) const {
    if (angularSpeed <= 0.0f) return;
    const glm::vec3 f = transform.forward();
    const float current = glm::degrees(std::atan2(f.x, f.z));
    const float wanted = glm::degrees(std::atan2(direction.x, direction.z));
    // Picks the shorter way round: from 170 to -170 degrees the difference of -340 becomes 20. At
    // 360 degrees per second and a dt of 0.02, this step turns 7.2 of them.
    float delta = std::remainder(wanted - current, 360.0f);
    const float maxTurn = angularSpeed * dt;
    delta = std::clamp(delta, -maxTurn, maxTurn);
    if (std::fabs(delta) < 1e-4f) return;
    // About the world's up axis, so any tilt of the model is kept.
    transform.SetRotation(Transform::EulerToQuat({0.0f, delta, 0.0f}) * transform.rotation());
}

}  // namespace engine
