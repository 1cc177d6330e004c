#pragma once
// The engine's navigation-mesh agent: walks its object to a point given by SetDestination,
// with acceleration and braking. Moves in the physics phase like PathAgent.
#include <glm/vec3.hpp>

#include "engine/nav/NavAgentCore.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/MovingBody.h"
#include "engine/scene/Component.h"

namespace engine {

/// Walks its object to a point over the mesh; a moving body, so triggers see it.
class NavMeshAgent : public Component, public MovingBody, public NavStepper {
    SH_COMPONENT(NavMeshAgent)
public:
    /// Top speed, metres per second.
    float speed = 3.5f;
    /// Turning speed about the vertical axis, degrees per second.
    float angularSpeed = 120.0f;
    /// Speeding up (and braking), metres per second squared; 0 or less: top speed at once.
    float acceleration = 8.0f;
    /// Stops this far (path distance) before the end of the path, metres.
    float stoppingDistance = 0.0f;
    /// Slows down to stop at the end instead of arriving at full speed.
    bool autoBraking = true;
    /// While true the agent keeps its path but stands still.
    bool isStopped = false;
    /// Turns the object to face where it walks.
    bool updateRotation = true;

    /// Lists the tuning values and switches above.
    void Reflect(Reflector& r) override;
    /// Refuses negative or non-finite speeds and distances.
    std::string CheckFields() const override;
    /// Joins the physics step and snaps onto the mesh at its next step.
    void OnEnable() override;
    /// Stops at once and leaves the physics step.
    void OnDisable() override;
    /// One physics step of walking (called by the navigation service).
    void NavStep(float dt) override;

    /// Walks to the mesh point nearest p; false (and the old destination kept) when p is not
    /// a finite point, there is no mesh, or nothing of the mesh lies near it.
    bool SetDestination(const glm::vec3& p);
    /// The destination last accepted.
    glm::vec3 destination() const { return destination_; }
    /// Forgets the destination and the path; the agent stands still.
    void ResetPath();
    /// Puts the object on the mesh point nearest p at once; false (and no move) when none.
    bool Warp(const glm::vec3& p);

    /// Path distance left to the end of the path (0 without a path), metres.
    float remainingDistance() const;
    /// Velocity of the last physics step.
    glm::vec3 velocity() const { return core_.velocity(); }
    /// True while a path is planned.
    bool hasPath() const { return core_.hasPath(); }
    /// Paths are planned within the step, so none is ever waiting.
    bool pathPending() const { return false; }
    /// True once the agent stands on the current mesh.
    bool isOnNavMesh() const { return core_.isOnNavMesh(); }
    /// Complete, Partial (the goal cannot be reached: the path leads near it) or Invalid.
    NavPathStatus pathStatus() const { return core_.pathStatus(); }
    /// True while standing within stoppingDistance of the path's end.
    bool reachedEndOfPath() const { return core_.reachedEndOfPath(); }

private:
    NavAgentCore core_;
    glm::vec3 destination_{0.0f};
    bool hasDestination_ = false;
};

}  // namespace engine
