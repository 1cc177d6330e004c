#pragma once
// The walking part shared by PathAgent and NavMeshAgent: placement on the mesh, planning
// towards a goal, following the corridor, turning. Not a component; each agent owns one.
#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec3.hpp>
#include <recastnavigation/DetourPathCorridor.h>

#include "engine/nav/NavMesh.h"

namespace engine {

class Transform;
class Component;

/// How an agent wants to move during one step.
struct NavMoveParams {            // fields in world units
    float maxSpeed = 3.5f;        // metres per second
    float acceleration = 0.0f;    // metres per second squared; 0 or less: full speed at once
    bool autoBraking = false;     // slow down so as to stop at the end of the path
    float angularSpeed = 360.0f;  // degrees per second; 0 or less: never turns the object
    float stopDistance = 0.2f;    // the end is reached within this path distance
    bool move = true;             // false: plans but stands still
    bool plan = true;             // false: keeps the current path whatever the goal does
};

class NavAgentCore {
public:
    /// Unplaced, without a path.
    NavAgentCore();
    /// A copy (a template's agent) starts unplaced, without a path.
    NavAgentCore(const NavAgentCore&);
    NavAgentCore& operator=(const NavAgentCore&) = delete;

    /// One step: snaps the agent onto `mesh` when needed, plans towards `goal` (nearest point
    /// on the mesh), walks and turns `transform`. No mesh or no goal: the agent stands still.
    /// `who` is named in the error lines, each logged once per episode of the fault.
    void Step(NavMesh* mesh, uint64_t meshGeneration, Transform& transform, const std::optional<glm::vec3>& goal,
              const NavMoveParams& params, float dt, double now, const Component& who);

    /// Forgets placement and path; the next step snaps the agent again.
    void Reset();
    /// Drops the path but keeps the placement.
    void ClearPath();
    /// Forces a full plan at the next step.
    void RequestPlan() { needFullPlan_ = true; }
    /// Moves the agent to the mesh point nearest p (within the snap box); false when none.
    bool Warp(NavMesh* mesh, uint64_t meshGeneration, Transform& transform, const glm::vec3& p);
    /// Stops at once: velocity and speed to zero.
    void Halt();

    /// True while a path is planned (towards the goal or the point nearest it).
    bool hasPath() const { return hasPath_; }
    /// True once the agent has been snapped onto the current mesh.
    bool isOnNavMesh() const { return placed_; }
    /// How far the current path gets; Invalid without one.
    NavPathStatus pathStatus() const { return hasPath_ ? status_ : NavPathStatus::Invalid; }
    /// True while the agent stands within the stop distance of its path's end.
    bool reachedEndOfPath() const { return hasPath_ && reached_; }
    /// World velocity of the last step.
    glm::vec3 velocity() const { return velocity_; }
    /// Where the current path ends (the goal, or the reachable point nearest it).
    glm::vec3 pathEnd() const;
    /// Path distance from the agent to its path's end; 0 without a path.
    float RemainingDistance(NavMesh* mesh) const;
    /// Number of full plans made so far (the benchmark and tests read it).
    int fullPlans() const { return fullPlans_; }

private:
    bool Place(NavMesh& mesh, const glm::vec3& position, const Component& who);
    bool UpdateGoal(NavMesh& mesh, const glm::vec3& goal, double now, const Component& who);
    bool TryMoveTarget(NavMesh& mesh, const NavPoint& goal);
    void FullPlan(NavMesh& mesh, const NavPoint& goal, double now);
    void Walk(NavMesh& mesh, const NavMoveParams& params, float dt, double now);
    void Turn(Transform& transform, const glm::vec3& direction, float angularSpeed, float dt) const;

    dtPathCorridor corridor_;
    uint64_t meshGeneration_ = 0;
    glm::vec3 written_{0.0f};  // where this agent last put its object
    glm::vec3 plannedGoal_{0.0f};
    glm::vec3 velocity_{0.0f};
    float speed_ = 0.0f;
    double lastFullPlan_ = -1e9;
    double lastTopology_ = 0.0;
    int fullPlans_ = 0;
    NavPathStatus status_ = NavPathStatus::Invalid;
    bool placed_ = false;
    bool hasPath_ = false;
    bool needFullPlan_ = true;
    bool reached_ = false;
    bool loggedOffMesh_ = false;
    bool loggedBadGoal_ = false;
    bool loggedFarGoal_ = false;
};

}  // namespace engine
