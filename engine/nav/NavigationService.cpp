/*
 * Bakes walkable geometry into one current mesh and steps the registered agents over it in the
 * physics phase. Every change of mesh goes through SetMesh, which raises the generation number
 * that agents use to notice the swap. Agents are held as handles and resolved again on each step,
 * so one that no longer exists is skipped.
 */
#include "engine/nav/NavigationService.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Debug.h"
#include "engine/nav/NavGeometryGatherer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

NavigationService::NavigationService(World& world) : world_(world) {
    hookId_ = world_.AddPhaseHook(
        FramePhase::Physics, [this](float dt) { StepAgents(dt); }, kStepOrder);
}

// The hook's lambda captures this, so it has to leave the world before the service is gone.
NavigationService::~NavigationService() { world_.RemovePhaseHook(hookId_); }

const NavBakeResult& NavigationService::BakeMap(GameObject& mapRoot) {
    return Bake(NavGeometryGatherer::Gather(mapRoot), mapRoot.handle(), mapRoot.path());
}

const NavBakeResult& NavigationService::Bake(const NavBuildInput& input, Handle owner, const std::string& name) {
    lastBake_ = NavMeshBuilder::Build(input, settings);
    char timing[64];
    std::snprintf(timing, sizeof timing, "%.1f ms", lastBake_.milliseconds);
    std::string skipped;
    if (lastBake_.skippedBoxes > 0)
        skipped = "; left out " + std::to_string(lastBake_.skippedBoxes) + " boxes with non-finite values";
    if (lastBake_.mesh) {
        Debug::Log("navigation: baked '" + name + "' in " + timing + ": " +
                   std::to_string(lastBake_.mesh->polygonCount()) + " polygons in " +
                   std::to_string(lastBake_.mesh->tileCount()) + " tiles from " + std::to_string(lastBake_.triangles) +
                   " triangles" + skipped);
    } else {
        Debug::LogError("navigation: map '" + name + "' has no navigation mesh: " + lastBake_.error +
                        "; its agents stand still" + skipped);
    }
    // Runs after a failed bake too: the null mesh replaces the old one, so agents don't go on
    // walking the previous map.
    SetMesh(lastBake_.mesh, owner);
    return lastBake_;
}

void NavigationService::SetMesh(std::shared_ptr<NavMesh> mesh, Handle owner) {
    mesh_ = std::move(mesh);
    owner_ = owner;
    ++generation_;
}

void NavigationService::ReleaseMap(Handle owner) {
    // If map A is baked and then map B, owner_ is B, so releasing A afterwards leaves B's mesh in
    // place.
    if (owner.IsNull() || !(owner == owner_)) return;
    SetMesh(nullptr, {});
}

void NavigationService::Register(Component& agent) {
    const Handle h = agent.handle();
    // Keeps one entry per agent, so enabling it twice does not step it twice.
    if (std::find(agents_.begin(), agents_.end(), h) == agents_.end()) agents_.push_back(h);
}

void NavigationService::Unregister(Component& agent) { std::erase(agents_, agent.handle()); }

void NavigationService::StepAgents(float dt) {
    // A copy: an agent's step may enable or disable others. Kept between steps so the steady
    // frame does not allocate it.
    stepAgents_.assign(agents_.begin(), agents_.end());
    // An agent added during this loop waits for the next step; one disabled during it is still in
    // the copy, and the checks below skip it.
    for (Handle h : stepAgents_) {
        Component* c = world_.ResolveComponent(h);
        if (!c || !c->isActiveAndEnabled() || c->gameObject()->isDestroyPending()) continue;
        auto* stepper = dynamic_cast<NavStepper*>(c);
        if (!stepper) continue;
        world_.Guard(c, "navigation step", [&] { stepper->NavStep(dt); });
    }
}

}  // namespace engine
