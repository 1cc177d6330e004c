#pragma once
// Reads a map's static walkable geometry into neutral bake input.
#include "engine/nav/NavBuildInput.h"

namespace engine {

class GameObject;

/// Collects a map's navigation-static boxes.
class NavGeometryGatherer {
public:
    /// The solid BoxColliders flagged navigationStatic under root (root included) that are
    /// enabled, on objects active below root, and not part of a moving body.
    static NavBuildInput Gather(const GameObject& root);
};

}  // namespace engine
