#include "app/common/bot/PathFollower.h"

#include <cstdio>

#include "app/common/bot/Steering.h"

namespace app::bot {
namespace {

// A corner closer than this counts as passed.
constexpr float kCornerReached = 0.3f;

}  // namespace

void PathFollower::SetGoal(const glm::vec3& goal) {
    goal_ = goal;
    corners_.clear();
    planned_ = false;
}

void PathFollower::Plan(const engine::NavMesh* mesh, const glm::vec3& feet, double now) {
    planned_ = true;
    plannedAt_ = now;
    corners_.clear();
    onMesh_ = mesh != nullptr;
    if (!mesh) {
        status_ = engine::NavPathStatus::Complete;
        corners_.push_back(goal_);
        return;
    }
    status_ = mesh->CalculatePath(feet, goal_, corners_);
    if (status_ == engine::NavPathStatus::Invalid || corners_.empty()) {
        // Off the mesh (a ledge, a lift): head straight for the goal and plan again soon.
        corners_.assign(1, goal_);
    }
    // The first corner is where the plan started: walking back to it would undo the progress.
    if (corners_.size() > 1 && FlatDistance(corners_.front(), feet) < 0.5f) corners_.erase(corners_.begin());
    next_ = 0;
}

glm::vec3 PathFollower::Next(const engine::NavMesh* mesh, const glm::vec3& feet, double now) {
    if (!planned_ || now - plannedAt_ >= kReplanSeconds) Plan(mesh, feet, now);
    if (corners_.empty()) return goal_;
    while (next_ + 1 < corners_.size() && FlatDistance(corners_[next_], feet) <= kCornerReached) ++next_;
    return corners_[next_];
}

std::string PathFollower::Describe(float within) const {
    if (!onMesh_) return "no navigation mesh, walking straight";
    if (status_ == engine::NavPathStatus::Invalid) return "no path (start or goal off the mesh)";
    char buf[160];
    const glm::vec3 e = planEnd();
    // The mesh snaps a goal beside it onto its edge and calls that path complete.
    if (status_ == engine::NavPathStatus::Partial || FlatDistance(e, goal_) > within) {
        std::snprintf(buf, sizeof buf, "the goal is not reachable on the mesh; nearest reachable point "
                      "(%.2f, %.2f, %.2f)",
                      e.x, e.y, e.z);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "path of %zu corners", corners_.size());
    return buf;
}

}  // namespace app::bot
