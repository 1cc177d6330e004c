#pragma once
// A baked navigation mesh (Detour) with the main thread's query. Made by NavMeshBuilder; the
// navigation service holds the current one.
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/nav/NavBakeSettings.h"
#include "engine/nav/NavGround.h"

namespace engine {

/// A point on the mesh and the polygon that holds it; false when no polygon was found.
struct NavPoint {
    dtPolyRef ref = 0;
    glm::vec3 position{0.0f};
    explicit operator bool() const { return ref != 0; }
};

/// How far a planned path gets: to the goal, to the reachable point nearest it, or nowhere.
enum class NavPathStatus { Complete, Partial, Invalid };

/// Frees a query made by CreateQuery.
struct NavQueryDeleter {
    void operator()(dtNavMeshQuery* q) const;
};
using NavQueryPtr = std::unique_ptr<dtNavMeshQuery, NavQueryDeleter>;

/// One baked mesh; shared by the service and whoever still walks on it.
class NavMesh {
public:
    /// Takes ownership of a Detour mesh; `ground` holds the walkable source triangles.
    NavMesh(dtNavMesh* mesh, const NavBakeSettings& settings, NavGround ground, int polygons, int tiles);
    /// Frees the Detour mesh and the query.
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Largest number of polygons one path or corridor holds.
    static constexpr int kMaxPath = 256;

    /// The Detour mesh itself.
    dtNavMesh& detour() const { return *mesh_; }
    /// The main thread's query. Detour queries are not thread-safe: another thread makes its
    /// own with CreateQuery.
    dtNavMeshQuery& query() const { return *query_; }
    /// A fresh query for another thread (null when out of memory).
    NavQueryPtr CreateQuery() const;
    /// The filter every query uses (all walkable polygons, cost by distance).
    const dtQueryFilter& filter() const { return filter_; }

    /// The point of the mesh nearest p inside the box p ± halfExtents (false when none).
    NavPoint FindNearest(const glm::vec3& p, const glm::vec3& halfExtents) const;
    /// The box agents and goals are snapped within: a little wider than an agent.
    glm::vec3 searchExtents() const;
    /// The mesh point a goal at p leads to: nearest within the snap box, else within 30 m.
    NavPoint FindGoal(const glm::vec3& p) const;
    /// The corners of the shortest path from `from` to `to`, each snapped to the mesh; a
    /// goal that cannot be reached gives the path to the reachable point nearest it.
    NavPathStatus CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;
    /// The height an agent at p on polygon `ref` stands at: the source floor under it when
    /// there is one close to the mesh, else the mesh's own height.
    float StandingHeight(dtPolyRef ref, const glm::vec3& p) const;

    /// The settings it was baked with.
    const NavBakeSettings& settings() const { return settings_; }
    /// Polygons over all tiles.
    int polygonCount() const { return polygons_; }
    /// Tiles that hold polygons.
    int tileCount() const { return tiles_; }

private:
    dtNavMesh* mesh_;
    NavQueryPtr query_;
    dtQueryFilter filter_;
    NavBakeSettings settings_;
    NavGround ground_;
    int polygons_;
    int tiles_;
};

}  // namespace engine
