#pragma once
// The game's path-finding agent: walks its object over the current navigation mesh towards
// the target of the DestinationSetter on the same object (or towards a destination set by
// code), re-planning as the target moves. It moves in the physics phase (see
// NavigationService.h) and keeps its object on the floor under the mesh.
#include <optional>

#include <glm/vec3.hpp>

#include "engine/nav/NavAgentCore.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/MovingBody.h"
#include "engine/scene/Component.h"

namespace engine {

/// Walks its object to its DestinationSetter's target; a moving body, so triggers see it.
class PathAgent : public Component, public MovingBody, public NavStepper {
    SH_COMPONENT(PathAgent)
public:
    /// Walks only while on; off stops the agent at once (the path is kept).
    bool canMove = true;
    /// Plans and re-plans towards the destination only while on.
    bool canSearch = true;
    /// Walking speed, metres per second.
    float maxSpeed = 3.5f;
    /// Turning speed about the vertical axis, degrees per second.
    float rotationSpeed = 360.0f;
    /// Turns the object to face where it walks.
    bool enableRotation = true;
    /// The end of the path counts as reached within this path distance, metres.
    float endReachedDistance = 0.2f;

    /// Lists the switches and tuning values above.
    void Reflect(Reflector& r) override;
    /// Refuses negative or non-finite speeds and distances.
    std::string CheckFields() const override;
    /// Joins the physics step and snaps onto the mesh at its next step.
    void OnEnable() override;
    /// Stops at once and leaves the physics step.
    void OnDisable() override;
    /// One physics step of walking (called by the navigation service).
    void NavStep(float dt) override;

    /// Walks to p when no enabled DestinationSetter with a target says otherwise.
    void SetDestination(const glm::vec3& p);
    /// Forgets the destination set by code.
    void ClearDestination() { hasDestination_ = false; }
    /// The point walked to: the setter's target, else the destination set by code.
    std::optional<glm::vec3> destination() const;
    /// Plans afresh at the next step.
    void SearchPath() { core_.RequestPlan(); }
    /// Puts the object on the mesh point nearest p at once; false (and no move) when none.
    bool Teleport(const glm::vec3& p);

    /// True while standing within endReachedDistance of the path's end (which is the
    /// destination, or the reachable point nearest it).
    bool reachedEndOfPath() const { return core_.reachedEndOfPath(); }
    /// True while standing within endReachedDistance of the destination itself.
    bool reachedDestination() const;
    /// Path distance left to the path's end, metres.
    float remainingDistance() const;
    /// Velocity of the last physics step.
    glm::vec3 velocity() const { return core_.velocity(); }
    /// True while a path is planned.
    bool hasPath() const { return core_.hasPath(); }
    /// True once the agent stands on the current mesh.
    bool isOnNavMesh() const { return core_.isOnNavMesh(); }
    /// Complete, Partial (the goal cannot be reached: the path leads near it) or Invalid.
    NavPathStatus pathStatus() const { return core_.pathStatus(); }
    /// Where the current path ends.
    glm::vec3 pathEnd() const { return core_.pathEnd(); }
    /// Full searches made so far (tests and the benchmark read it).
    int fullPlans() const { return core_.fullPlans(); }

private:
    NavAgentCore core_;
    glm::vec3 destination_{0.0f};
    bool hasDestination_ = false;
};

}  // namespace engine
