/*
 * Drives a path-following core from a component's fields and settings. Enabling resets the core
 * and registers the agent with the navigation service; each NavStep then hands the core the
 * current mesh, its generation, the goal and cleaned-up limits, and the core works on the
 * transform. SetDestination only records a goal, so it takes effect at the next step.
 */
#include "engine/nav/NavMeshAgent.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
bool Finite(const glm::vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
// The speed fields are public and can change without passing CheckFields, so NaN, infinity and
// negative values become 0 here.
float NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }
}  // namespace

void NavMeshAgent::Reflect(Reflector& r) {
    r("speed", speed)("angularSpeed", angularSpeed)("acceleration", acceleration)("stoppingDistance", stoppingDistance)(
        "autoBraking", autoBraking)("isStopped", isStopped)("updateRotation", updateRotation);
}

std::string NavMeshAgent::CheckFields() const {
    for (auto [name, v] : {std::pair{"speed", speed}, std::pair{"angularSpeed", angularSpeed},
                           std::pair{"acceleration", acceleration}, std::pair{"stoppingDistance", stoppingDistance}})
        if (!std::isfinite(v) || v < 0) return std::string(name) + " must be a finite number >= 0";
    return {};
}

void NavMeshAgent::OnEnable() {
    core_.Reset();
    world().Service<NavigationService>().Register(*this);
}

void NavMeshAgent::OnDisable() {
    core_.Halt();
    // Uses the lookup that may return null, so disabling also works when no navigation service
    // exists.
    if (auto* nav = world().FindService<NavigationService>()) nav->Unregister(*this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& p) {
    const NavMesh* mesh = world().Service<NavigationService>().mesh();
    if (!Finite(p) || !mesh) return false;
    if (!mesh->FindGoal(p)) return false;
    // Keeps the requested point, not the mesh point found for it; NavStep passes this raw position
    // on.
    destination_ = p;
    hasDestination_ = true;
    return true;
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    core_.ClearPath();
    core_.Halt();
}

bool NavMeshAgent::Warp(const glm::vec3& p) {
    NavigationService& nav = world().Service<NavigationService>();
    return core_.Warp(nav.mesh(), nav.generation(), *transform(), p);
}

void NavMeshAgent::NavStep(float dt) {
    NavigationService& nav = world().Service<NavigationService>();
    NavMoveParams p;
    p.maxSpeed = NonNegative(speed);
    p.acceleration = NonNegative(acceleration);
    p.autoBraking = autoBraking;
    // A turning speed of 0 is how a switched-off updateRotation reaches the core.
    p.angularSpeed = updateRotation ? NonNegative(angularSpeed) : 0.0f;
    p.stopDistance = NonNegative(stoppingDistance);
    p.move = !isStopped;
    std::optional<glm::vec3> goal;
    // The flag is needed because the default destination, the origin, is itself a valid point.
    if (hasDestination_) goal = destination_;
    core_.Step(nav.mesh(), nav.generation(), *transform(), goal, p, dt, world().time.fixedTime, *this);
}

float NavMeshAgent::remainingDistance() const {
    const auto* nav = world().FindService<NavigationService>();
    return core_.RemainingDistance(nav ? nav->mesh() : nullptr);
}

}  // namespace engine

SH_REGISTER_COMPONENT(engine::NavMeshAgent, .Method("ResetPath", &engine::NavMeshAgent::ResetPath));
