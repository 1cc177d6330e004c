#include "engine/nav/NavMesh.h"

#include <cmath>
#include <stdexcept>

namespace engine {

namespace {
bool Finite(const glm::vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
}  // namespace

void NavQueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

NavMesh::NavMesh(dtNavMesh* mesh, const NavBakeSettings& settings, NavGround ground, int polygons, int tiles)
    : mesh_(mesh),
      query_(CreateQuery()),
      settings_(settings),
      ground_(std::move(ground)),
      polygons_(polygons),
      tiles_(tiles) {
    if (!query_) {
        dtFreeNavMesh(mesh_);
        throw std::bad_alloc();
    }
}

NavMesh::~NavMesh() {
    query_.reset();
    dtFreeNavMesh(mesh_);
}

NavQueryPtr NavMesh::CreateQuery() const {
    NavQueryPtr q(dtAllocNavMeshQuery());
    if (q && dtStatusFailed(q->init(mesh_, 4096))) q.reset();
    return q;
}

NavPoint NavMesh::FindNearest(const glm::vec3& p, const glm::vec3& halfExtents) const {
    NavPoint out;
    if (!Finite(p) || !Finite(halfExtents)) return out;
    float nearest[3];
    dtPolyRef ref = 0;
    // Success with ref 0 means "nothing in the box", not a hit.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, &filter_, &ref, nearest)) || ref == 0) return out;
    // Detour picks among polygons whose bounds touch the box, so the point may lie outside it.
    for (int k = 0; k < 3; ++k)
        if (std::fabs(nearest[k] - (&p.x)[k]) > (&halfExtents.x)[k] + 1e-4f) return out;
    out.ref = ref;
    out.position = {nearest[0], nearest[1], nearest[2]};
    return out;
}

glm::vec3 NavMesh::searchExtents() const {
    const float side = settings_.agentRadius * 2.0f + settings_.cellSize * 2.0f;
    return {side, settings_.agentHeight, side};
}

NavPoint NavMesh::FindGoal(const glm::vec3& p) const {
    // The wide look finds the floor under a goal on a crate, a lift or a ledge.
    if (NavPoint near = FindNearest(p, searchExtents())) return near;
    return FindNearest(p, {30.0f, 30.0f, 30.0f});
}

NavPathStatus NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to,
                                     std::vector<glm::vec3>& corners) const {
    corners.clear();
    const NavPoint start = FindNearest(from, searchExtents());
    const NavPoint goal = FindGoal(to);
    if (!start || !goal) return NavPathStatus::Invalid;
    dtPolyRef path[kMaxPath];
    int count = 0;
    const dtStatus status =
        query_->findPath(start.ref, goal.ref, &start.position.x, &goal.position.x, &filter_, path, &count, kMaxPath);
    if (dtStatusFailed(status) || count == 0) return NavPathStatus::Invalid;
    glm::vec3 end = goal.position;
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || path[count - 1] != goal.ref;
    // A partial path ends in the polygon nearest the goal: end at the goal clamped into it.
    if (partial) query_->closestPointOnPoly(path[count - 1], &goal.position.x, &end.x, nullptr);
    float straight[kMaxPath * 3];
    int n = 0;
    if (dtStatusFailed(
            query_->findStraightPath(&start.position.x, &end.x, path, count, straight, nullptr, nullptr, &n, kMaxPath)))
        return NavPathStatus::Invalid;
    for (int i = 0; i < n; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

float NavMesh::StandingHeight(dtPolyRef ref, const glm::vec3& p) const {
    float meshY = p.y;
    if (dtStatusFailed(query_->getPolyHeight(ref, &p.x, &meshY))) meshY = p.y;
    // The mesh sits a voxel or two above the floor it was voxelised from, and more where it
    // bridges a step (up to the climb height), so look that far down for the true floor.
    const float below = settings_.agentMaxClimb + settings_.cellHeight * 2.0f;
    const float above = settings_.cellHeight * 2.0f;
    if (auto y = ground_.HeightNear(p.x, p.z, meshY, below, above)) return *y;
    return meshY;
}

}  // namespace engine
