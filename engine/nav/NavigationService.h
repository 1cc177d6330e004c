#pragma once
// The world's navigation: the current map's mesh (the map baked last) and the agents that
// walk on it. Agents move in the physics phase, at kStepOrder: after every FixedUpdate of
// that step (where game code sets targets and switches) and before the physics world's own
// hook, which pushes moved transforms into the collision world before it simulates and
// reports triggers; so a trigger sees an agent where it stands in that same step.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavBakeSettings.h"
#include "engine/nav/NavBuildInput.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/scene/Handle.h"
#include "engine/scene/World.h"

namespace engine {

class GameObject;
class Component;

/// What the navigation service steps once per physics step.
class NavStepper {
public:
    virtual ~NavStepper() = default;
    /// Moves the agent's object by one physics step of dt seconds.
    virtual void NavStep(float dt) = 0;
};

/// The current navigation mesh and the agents' step, one per world.
class NavigationService : public WorldService {
public:
    /// Adds the agents' physics-phase hook to the world.
    explicit NavigationService(World& world);
    ~NavigationService() override;

    /// Physics-phase order of the agents' step (the physics world's hook runs at 0).
    static constexpr int kStepOrder = -100;

    /// Agent size and voxel grid for the bakes from now on (settings data may fill it).
    NavBakeSettings settings;

    /// Bakes the walkable static boxes under mapRoot and makes the result the current mesh,
    /// even when it is empty. Logs one line: the time and size, or the error.
    const NavBakeResult& BakeMap(GameObject& mapRoot);
    /// Bakes neutral input the same way, on behalf of `owner` (named `name` in the log line).
    const NavBakeResult& Bake(const NavBuildInput& input, Handle owner, const std::string& name);
    /// Makes `mesh` (may be null) the current one, belonging to the object `owner`.
    void SetMesh(std::shared_ptr<NavMesh> mesh, Handle owner = {});
    /// Drops the current mesh if it belongs to `owner` (its map is going away).
    void ReleaseMap(Handle owner);

    /// The current mesh, or nullptr when the current map has none.
    NavMesh* mesh() const { return mesh_.get(); }
    /// The current mesh, shared (for a worker that queries it with its own query).
    std::shared_ptr<NavMesh> sharedMesh() const { return mesh_; }
    /// Bumped whenever the current mesh changes; agents snap again when it does.
    uint64_t generation() const { return generation_; }
    /// The last bake's outcome.
    const NavBakeResult& lastBake() const { return lastBake_; }

    /// Adds an agent to the physics step (from its OnEnable); agents step in the order added.
    void Register(Component& agent);
    /// Takes it out again (from its OnDisable).
    void Unregister(Component& agent);
    /// Agents taking part in the physics step.
    size_t agentCount() const { return agents_.size(); }

private:
    void StepAgents(float dt);

    World& world_;
    int hookId_ = 0;
    std::shared_ptr<NavMesh> mesh_;
    Handle owner_;
    uint64_t generation_ = 1;
    NavBakeResult lastBake_;
    std::vector<Handle> agents_;
    std::vector<Handle> stepAgents_;  // StepAgents' snapshot of agents_
};

}  // namespace engine
