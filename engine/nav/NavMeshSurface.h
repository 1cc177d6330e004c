#pragma once
#include "engine/scene/Component.h"

namespace engine {

/// Put on a map's root: bakes the map's navigation mesh from its walkable static boxes when
/// the map is created (its first activation) and makes it the current mesh; the mesh goes
/// with the map when the map is destroyed, unless a newer map has replaced it.
class NavMeshSurface : public Component {
    SH_COMPONENT(NavMeshSurface)
public:
    /// Bakes the map (its first activation).
    void Awake() override;
    /// Drops the mesh if it is still the current one.
    void OnDestroy() override;
    /// Bakes again (after the map's static geometry changed).
    void Bake();
};

}  // namespace engine
