/*
 * Connects a component's fields and goal to the core that does the walking. While enabled, the
 * agent is stepped by the navigation service, and each step hands the core the current mesh, its
 * generation, a freshly looked up goal and cleaned tuning values. The query methods then read the
 * core's state back.
 */
#include "engine/nav/PathAgent.h"

#include <cmath>

#include "engine/nav/DestinationSetter.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

void PathAgent::Reflect(Reflector& r) {
    r("canMove", canMove)("canSearch", canSearch)("maxSpeed", maxSpeed)("rotationSpeed", rotationSpeed)(
        "enableRotation", enableRotation)("endReachedDistance", endReachedDistance);
}

std::string PathAgent::CheckFields() const {
    if (!std::isfinite(maxSpeed) || maxSpeed < 0) return "maxSpeed must be a finite number >= 0";
    if (!std::isfinite(rotationSpeed) || rotationSpeed < 0) return "rotationSpeed must be a finite number >= 0";
    if (!std::isfinite(endReachedDistance) || endReachedDistance < 0)
        return "endReachedDistance must be a finite number >= 0";
    return {};
}

void PathAgent::OnEnable() {
    core_.Reset();
    world().Service<NavigationService>().Register(*this);
}

void PathAgent::OnDisable() {
    core_.Halt();
    // Tests for the service instead of requiring it, so disabling also works in a world that has
    // none.
    if (auto* nav = world().FindService<NavigationService>()) nav->Unregister(*this);
}

void PathAgent::SetDestination(const glm::vec3& p) {
    destination_ = p;
    hasDestination_ = true;
}

// An enabled setter with a target wins, and one without a target falls through to the destination
// set by code. A disabled setter means no goal at all, even if code has set one.
std::optional<glm::vec3> PathAgent::destination() const {
    if (const auto* setter = GetComponent<DestinationSetter>()) {
        // Both switches must be on for the agent to walk.
        if (!setter->isActiveAndEnabled()) return std::nullopt;
        if (Transform* t = setter->target.get()) return t->position();
    }
    if (hasDestination_) return destination_;
    return std::nullopt;
}

void PathAgent::NavStep(float dt) {
    NavigationService& nav = world().Service<NavigationService>();
    NavMoveParams p;
    // The fields are public and can change without CheckFields, so they are cleaned again here: a
    // speed of -2 or infinity becomes 0.
    p.maxSpeed = std::isfinite(maxSpeed) ? std::max(0.0f, maxSpeed) : 0.0f;
    p.angularSpeed = enableRotation && std::isfinite(rotationSpeed) ? rotationSpeed : 0.0f;
    p.stopDistance = std::isfinite(endReachedDistance) ? std::max(0.0f, endReachedDistance) : 0.0f;
    p.move = canMove;
    p.plan = canSearch;
    core_.Step(nav.mesh(), nav.generation(), *transform(), destination(), p, dt, world().time.fixedTime, *this);
}

bool PathAgent::Teleport(const glm::vec3& p) {
    NavigationService& nav = world().Service<NavigationService>();
    return core_.Warp(nav.mesh(), nav.generation(), *transform(), p);
}

bool PathAgent::reachedDestination() const {
    const auto goal = destination();
    // A partial path can end short of the goal, so reaching its end is required but not enough.
    if (!goal || !core_.reachedEndOfPath()) return false;
    const glm::vec3 at = transform()->position();
    const auto* nav = world().FindService<NavigationService>();
    const float height = nav && nav->mesh() ? nav->mesh()->settings().agentHeight : 2.0f;
    // Distance is measured on the ground plane, with height checked apart so that a goal on
    // another storey doesn't count. With the defaults and no mesh, a goal 0.1 m aside and 1 m up
    // is reached, but one 3 m up is not.
    return std::hypot(at.x - goal->x, at.z - goal->z) <= endReachedDistance + 1e-3f &&
           std::fabs(at.y - goal->y) <= height;
}

float PathAgent::remainingDistance() const {
    const auto* nav = world().FindService<NavigationService>();
    return core_.RemainingDistance(nav ? nav->mesh() : nullptr);
}

}  // namespace engine

SH_REGISTER_COMPONENT(engine::PathAgent, .Method("SearchPath", &engine::PathAgent::SearchPath));
