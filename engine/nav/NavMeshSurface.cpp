/*
 * Ties a baked mesh to the life of its map object: Awake and Bake ask the navigation service to
 * bake, and OnDestroy releases by the object's handle.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/nav/NavigationService.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

void NavMeshSurface::Awake() { Bake(); }

void NavMeshSurface::Bake() { world().Service<NavigationService>().BakeMap(*gameObject()); }

void NavMeshSurface::OnDestroy() {
    if (auto* nav = world().FindService<NavigationService>()) nav->ReleaseMap(gameObject()->handle());
}

}  // namespace engine

SH_REGISTER_COMPONENT(engine::NavMeshSurface, .Method("Bake", &engine::NavMeshSurface::Bake));
