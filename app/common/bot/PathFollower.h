#pragma once
// The walking plan of one go step: a path over the navigation mesh from the player's feet to
// the goal, planned again now and then (the player drifts, doors open), and the corner to head
// for next.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavMesh.h"

namespace app::bot {

/// Follows one goal over the current navigation mesh.
class PathFollower {
public:
    /// Seconds between two plans.
    static constexpr double kReplanSeconds = 0.5;

    /// Starts over towards a new goal.
    void SetGoal(const glm::vec3& goal);
    /// The point to walk towards now (the goal itself when there is no mesh).
    glm::vec3 Next(const engine::NavMesh* mesh, const glm::vec3& feet, double now);

    /// The last plan's end (the reachable point nearest the goal when it was partial).
    glm::vec3 planEnd() const { return corners_.empty() ? goal_ : corners_.back(); }
    /// A few words on the plan, for failure messages; `within` is how near the goal counts.
    std::string Describe(float within) const;

private:
    void Plan(const engine::NavMesh* mesh, const glm::vec3& feet, double now);

    glm::vec3 goal_{0.0f};
    std::vector<glm::vec3> corners_;
    size_t next_ = 0;  // the corner headed for
    engine::NavPathStatus status_ = engine::NavPathStatus::Complete;
    bool onMesh_ = false;
    bool planned_ = false;
    double plannedAt_ = 0;
};

}  // namespace app::bot
