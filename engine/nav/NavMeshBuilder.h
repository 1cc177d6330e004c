#pragma once
// Bakes a tiled Detour navigation mesh from solid boxes and triangles with Recast.
#include <memory>
#include <string>

#include "engine/nav/NavBakeSettings.h"
#include "engine/nav/NavBuildInput.h"
#include "engine/nav/NavMesh.h"

namespace engine {

/// The outcome of one bake: a mesh, or no mesh and the reason.
struct NavBakeResult {
    std::shared_ptr<NavMesh> mesh;  // null when nothing is walkable or the input is refused
    std::string error;              // why there is no mesh ("" when there is one)
    int skippedBoxes = 0;           // boxes with non-finite values, left out
    int triangles = 0;              // triangles rasterized
    double milliseconds = 0;        // wall time of the bake
};

/// Recast bakes of neutral input.
class NavMeshBuilder {
public:
    /// Bakes the input; never throws for bad input (the result carries the error instead).
    static NavBakeResult Build(const NavBuildInput& input, const NavBakeSettings& settings);
    /// Why the settings cannot bake ("" when they can).
    static std::string CheckSettings(const NavBakeSettings& settings);
};

}  // namespace engine
