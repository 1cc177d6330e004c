#pragma once
// What a navigation bake needs to know about the agents and the voxel grid. World units
// (metres and degrees); the builder converts to voxels.
#include <cstdint>

#include "engine/scene/Reflect.h"

namespace engine {

/// Agent size and voxel resolution of a bake; the defaults fit a human-size agent.
struct NavBakeSettings {
    float cellSize = 0.3f;        // horizontal voxel size
    float cellHeight = 0.2f;      // vertical voxel size
    float agentHeight = 2.0f;     // clearance an agent needs
    float agentRadius = 0.6f;     // walkable area is shrunk by this much from walls
    float agentMaxClimb = 0.9f;   // step height an agent walks up
    float agentMaxSlope = 45.0f;  // steepest walkable slope, degrees
    float regionMinSize = 8.0f;   // islands smaller than this many cells (side) are dropped
    float regionMergeSize = 20.0f;
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;          // in cells
    float detailSampleDistance = 6.0f;  // in cells
    float detailSampleMaxError = 1.0f;  // in cell heights
    int32_t tileSize = 64;              // tile side in cells; grown when a map needs too many tiles

    /// Lists the fields for settings data.
    void Reflect(Reflector& r) {
        r("cellSize", cellSize)("cellHeight", cellHeight)("agentHeight", agentHeight);
        r("agentRadius", agentRadius)("agentMaxClimb", agentMaxClimb)("agentMaxSlope", agentMaxSlope);
        r("regionMinSize", regionMinSize)("regionMergeSize", regionMergeSize);
        r("edgeMaxLength", edgeMaxLength)("edgeMaxError", edgeMaxError);
        r("detailSampleDistance", detailSampleDistance)("detailSampleMaxError", detailSampleMaxError);
        r("tileSize", tileSize);
    }
};

}  // namespace engine
