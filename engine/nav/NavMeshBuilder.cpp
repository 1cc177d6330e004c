/*
 * Bakes boxes and loose triangles into a tiled Detour navigation mesh. The sources become one
 * triangle soup, its triangles are marked walkable by slope, and its bounds are cut into a grid of
 * tiles. Each tile is then voxelised, filtered, eroded to the agent's radius, turned into polygons
 * and added to the mesh, reading the shared soup, areas and settings through one TileBake. Helpers
 * end a bake by throwing, and Build turns those exceptions into the result's error text, so a
 * caller gets either a mesh or a reason.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

namespace engine {

namespace {

constexpr int kMaxGridCells = 8192;  // per side; 2.4 km at the default cell size
constexpr int kMaxTileBits = 8;      // 256 tiles; leaves 14 bits of polygons per tile
constexpr int kVertsPerPoly = 6;
// Detour's filter passes a polygon only if it shares a flag bit with the include mask, so a
// polygon left with flags 0 is never walked on.
constexpr unsigned short kWalkFlag = 1;

bool Finite(float v) { return std::isfinite(v); }

/// A Recast or Detour step that refused to run (out of memory, or limits it checks itself).
struct BakeFailure {
    // Not owned: callers pass string literals, which outlive the throw.
    const char* step;
};
// Callers write `ptr && rcBuild...(*ptr)` as the condition, so a failed allocation stops before
// the dereference and is reported as a failure of the same step.
void Require(bool ok, const char* step) {
    if (!ok) throw BakeFailure{step};
}
bool Finite(const glm::vec3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }

// Recast and Detour objects must go back through their own free functions. These deleters let
// unique_ptr do that even when a later step throws.
struct HeightfieldDel {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDel {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDel {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDel {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDel {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
struct NavMeshDel {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};

/// A box kept as a solid: Recast rasterizes surfaces only, so a closed box would be hollow
/// and the floor inside it would bake as an island that goals and agents snap into.
struct Solid {
    // World to box space, used to clip a vertical world line against the plain local extent
    // however the box is turned.
    glm::mat4 toLocal;
    glm::vec3 lo, hi;            // local extent
    glm::vec3 worldLo, worldHi;  // world bounds
};

/// The triangle soup every source is turned into.
struct Soup {
    std::vector<float> verts;  // x, y, z
    std::vector<int> tris;
    std::vector<Solid> solids;
    int skippedBoxes = 0;

    // Returns the index of the new vertex. Equal positions are not merged, so each box and each
    // loose triangle has corners of its own.
    int Add(const glm::vec3& v) {
        verts.insert(verts.end(), {v.x, v.y, v.z});
        return static_cast<int>(verts.size() / 3 - 1);
    }
    glm::vec3 Vert(int i) const { return {verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]}; }
    int VertCount() const { return static_cast<int>(verts.size() / 3); }
    int TriCount() const { return static_cast<int>(tris.size() / 3); }
};

void AddBox(Soup& soup, const NavBox& box) {
    // A negative size describes the same box as its positive twin; without abs the low corner
    // would lie above the high one.
    const glm::vec3 half = glm::abs(box.size) * 0.5f;
    bool finite = Finite(box.center) && Finite(box.size);
    for (int c = 0; c < 4 && finite; ++c)
        for (int r = 0; r < 4; ++r) finite = finite && Finite(box.toWorld[c][r]);
    if (!finite) {
        ++soup.skippedBoxes;
        return;
    }
    std::array<glm::vec3, 8> world;
    // The bits of i choose the side on each axis: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
    // is therefore (+, -, +). The face table below relies on this numbering.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        world[i] = glm::vec3(box.toWorld * glm::vec4(box.center + sign * half, 1.0f));
    }
    // Finite inputs can still overflow when multiplied. The test comes before anything is added,
    // so a skipped box leaves no stray vertices in the soup.
    if (!std::all_of(world.begin(), world.end(), [](const glm::vec3& v) { return Finite(v); })) {
        ++soup.skippedBoxes;
        return;
    }
    int base = static_cast<int>(soup.verts.size() / 3);
    for (const glm::vec3& v : world) soup.Add(v);
    const glm::mat4 toLocal = glm::inverse(box.toWorld);
    bool invertible = true;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) invertible = invertible && Finite(toLocal[c][r]);
    // A flat box or one with a singular matrix has no inside to fill: its faces still go into the
    // soup, but it adds no solid. A singular matrix shows up as non-finite values in its inverse.
    if (invertible && half.x > 0 && half.y > 0 && half.z > 0) {
        Solid solid{toLocal, box.center - half, box.center + half, world[0], world[0]};
        for (const glm::vec3& v : world)
            solid.worldLo = glm::min(solid.worldLo, v), solid.worldHi = glm::max(solid.worldHi, v);
        soup.solids.push_back(solid);
    }
    // Each face as four corners and the local direction it faces. Recast takes a triangle's
    // front from cross(b - a, c - a); the matrix may mirror, so every triangle is checked
    // against its face's outward direction (M * n is outward for any invertible M).
    struct Face {
        int a, b, c, d;
        glm::vec3 n;
    };
    // Corners run around the quad, so (a, b, c) and (a, c, d) cover it. The top face, for example,
    // uses 2, 3, 7 and 6, the four corners with bit 1 set.
    static const Face faces[6] = {
        {0, 2, 6, 4, {-1, 0, 0}}, {1, 5, 7, 3, {1, 0, 0}},  {0, 4, 5, 1, {0, -1, 0}},
        {2, 3, 7, 6, {0, 1, 0}},  {0, 1, 3, 2, {0, 0, -1}}, {4, 6, 7, 5, {0, 0, 1}},
    };
    for (const Face& f : faces) {
        // With w = 0 the translation drops out and only the direction is transformed.
        const glm::vec3 out = glm::vec3(box.toWorld * glm::vec4(f.n, 0.0f));
        const int quad[2][3] = {{f.a, f.b, f.c}, {f.a, f.c, f.d}};
        for (const auto& t : quad) {
            const glm::vec3 a = world[t[0]], b = world[t[1]], c = world[t[2]];
            // For an unrotated box of size 2, top triangle 2, 3, 7 gives cross((2,0,0), (2,0,2)) =
            // (0,-4,0), against out = (0,1,0). It is stored as 2, 7, 3 and faces up. Left facing
            // down, it would fail the slope test and the box would have no floor.
            const bool flip = glm::dot(glm::cross(b - a, c - a), out) < 0.0f;
            soup.tris.insert(soup.tris.end(), {base + t[0], base + (flip ? t[2] : t[1]), base + (flip ? t[1] : t[2])});
        }
    }
}

/// Fills the heightfield columns whose centres lie inside the box from its bottom to just
/// under its top, as unwalkable; the top face's own span keeps its area when they merge.
void FillSolid(rcContext& ctx, rcHeightfield& hf, const Solid& b, int mergeThreshold) {
    const float cs = hf.cs, ch = hf.ch;
    // Cell range under the box's world bounds, cut to this tile. With cs = 0.3 and bmin = 0, a box
    // from x = 1.0 to 2.0 gives columns 3 to 6, whose centres run from 1.05 to 1.95. A rotated box
    // fills only part of its bounds, so each column is still tested below.
    const int x0 = std::max(0, static_cast<int>(std::floor((b.worldLo.x - hf.bmin[0]) / cs)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((b.worldHi.x - hf.bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((b.worldLo.z - hf.bmin[2]) / cs)));
    const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((b.worldHi.z - hf.bmin[2]) / cs)));
    // The vertical line through a column centre, in the box's local space: o + t * d, t = world y.
    const glm::vec3 d(b.toLocal * glm::vec4(0, 1, 0, 0));
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const float wx = hf.bmin[0] + (x + 0.5f) * cs, wz = hf.bmin[2] + (z + 0.5f) * cs;
            const glm::vec3 o(b.toLocal * glm::vec4(wx, 0, wz, 1));
            // Clips the line against the three local slabs. Since t is world height, what remains
            // of [t0, t1] is directly the bottom and top of the box in this column.
            float t0 = -1e30f, t1 = 1e30f;
            bool inside = true;
            for (int k = 0; k < 3 && inside; ++k) {
                // The line runs parallel to this pair of faces, so it is either between them along
                // its whole length or never, and dividing by d[k] would be meaningless. An upright
                // box takes this branch for both x and z.
                if (std::fabs(d[k]) < 1e-9f) {
                    inside = o[k] >= b.lo[k] && o[k] <= b.hi[k];
                    continue;
                }
                float ta = (b.lo[k] - o[k]) / d[k], tb = (b.hi[k] - o[k]) / d[k];
                // A negative d[k], as in a box turned upside down, meets the high face first.
                if (ta > tb) std::swap(ta, tb);
                t0 = std::max(t0, ta);
                t1 = std::min(t1, tb);
                inside = t0 < t1;
            }
            if (!inside) continue;
            // World heights to voxel heights. With bmin = 0 and ch = 0.2, a top at 1.1 gives hi =
            // 5.5, so the fill ends at voxel 5 while the top face itself occupies 5 to 6 and stays
            // the surface.
            const float lo = (t0 - hf.bmin[1]) / ch, hi = (t1 - hf.bmin[1]) / ch;
            // The lower end stops one short of the limit, so smin + 1 is a valid lower bound for
            // the next clamp and every span is at least one voxel tall.
            const int smin = std::clamp(static_cast<int>(std::floor(lo)), 0, RC_SPAN_MAX_HEIGHT - 1);
            const int smax = std::clamp(static_cast<int>(std::floor(hi)), smin + 1, RC_SPAN_MAX_HEIGHT);
            // A stretch wholly below the field would otherwise be clamped up into voxel 0.
            if (hi < 0.0f) continue;
            Require(rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax),
                              RC_NULL_AREA, mergeThreshold),
                    "rasterization");
        }
    }
}

// Smallest number of bits that can count v things: 1 gives 0, 5 gives 3, 256 gives 8.
int CeilLog2(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

/// A bake that ends without a mesh for a reason the caller is told (not a Recast failure).
struct BakeRefused {
    // Passed to the caller word for word, so it must read as a full message.
    std::string error;
};

/// Every box and every well-formed loose triangle as one soup.
Soup GatherSoup(const NavBuildInput& input) {
    Soup soup;
    for (const NavBox& box : input.boxes) AddBox(soup, box);
    // Loose triangles: refuse the ones with bad indices or non-finite corners.
    for (size_t t = 0; t + 2 < input.triangles.size(); t += 3) {
        int idx[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            idx[k] = input.triangles[t + k];
            ok = ok && idx[k] >= 0 && static_cast<size_t>(idx[k]) < input.vertices.size() &&
                 Finite(input.vertices[static_cast<size_t>(idx[k])]);
        }
        // Nothing of this triangle is in the soup yet, so it vanishes whole. Unlike skipped boxes,
        // refused triangles are not counted.
        if (!ok) continue;
        for (int k = 0; k < 3; ++k) soup.tris.push_back(soup.Add(input.vertices[static_cast<size_t>(idx[k])]));
    }
    return soup;
}

/// Each triangle's area (walkable where it is flat enough) and the corners of the walkable ones.
struct Walkable {
    std::vector<unsigned char> areas;
    std::vector<glm::vec3> groundCorners;
};

Walkable MarkWalkable(rcContext& ctx, const Soup& soup, float maxSlope) {
    const int nverts = soup.VertCount(), ntris = soup.TriCount();
    Walkable w;
    w.areas.assign(static_cast<size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, maxSlope, soup.verts.data(), nverts, soup.tris.data(), ntris, w.areas.data());
    for (int t = 0; t < ntris; ++t)
        if (w.areas[static_cast<size_t>(t)] == RC_WALKABLE_AREA)
            for (int k = 0; k < 3; ++k) w.groundCorners.push_back(soup.Vert(soup.tris[static_cast<size_t>(t * 3 + k)]));
    if (w.groundCorners.empty()) throw BakeRefused{"no walkable geometry (no surface flat enough to stand on)"};
    return w;
}

/// The bounds of the soup and how they are cut into tiles.
struct TileGrid {
    float bmin[3], bmax[3];
    int tileSize = 0, tilesX = 0, tilesZ = 0, tileBits = 0, polyBits = 0;
    float tileWorld = 0;
};

TileGrid PlanTiles(const Soup& soup, const NavBakeSettings& s) {
    TileGrid g;
    rcCalcBounds(soup.verts.data(), soup.VertCount(), g.bmin, g.bmax);
    // Computed in double and checked before rcCalcGridSize turns the spans into ints, so an
    // enormous map is refused rather than overflowing the grid size.
    const double spanX = (static_cast<double>(g.bmax[0]) - g.bmin[0]) / s.cellSize;
    const double spanZ = (static_cast<double>(g.bmax[2]) - g.bmin[2]) / s.cellSize;
    if (spanX > kMaxGridCells || spanZ > kMaxGridCells ||
        (static_cast<double>(g.bmax[1]) - g.bmin[1]) / s.cellHeight > RC_SPAN_MAX_HEIGHT)
        throw BakeRefused{"map is too large to bake (" + std::to_string(g.bmax[0] - g.bmin[0]) + " x " +
                          std::to_string(g.bmax[1] - g.bmin[1]) + " x " + std::to_string(g.bmax[2] - g.bmin[2]) +
                          " m)"};
    int gridW = 0, gridH = 0;
    rcCalcGridSize(g.bmin, g.bmax, s.cellSize, &gridW, &gridH);

    // Grow the tiles until their count fits the polygon reference bits.
    g.tileSize = s.tileSize;
    // Each doubling cuts the tile count to about a quarter. A grid of 8192 x 8192 cells with
    // tileSize 64 needs 128 x 128 tiles (14 bits); at 512 it needs 16 x 16 = 256 (8 bits) and the
    // loop ends.
    for (;;) {
        g.tilesX = (gridW + g.tileSize - 1) / g.tileSize;
        g.tilesZ = (gridH + g.tileSize - 1) / g.tileSize;
        if (CeilLog2(static_cast<unsigned>(std::max(1, g.tilesX * g.tilesZ))) <= kMaxTileBits) break;
        g.tileSize *= 2;
    }
    // A soup narrower than half a cell can round to a grid of 0 cells and so 0 tiles, yet it still
    // needs one.
    g.tilesX = std::max(g.tilesX, 1);
    g.tilesZ = std::max(g.tilesZ, 1);
    g.tileBits = CeilLog2(static_cast<unsigned>(g.tilesX * g.tilesZ));
    // Tile and polygon bits share 22 bits of Detour's 32-bit reference; the other 10 are the salt,
    // the least dtNavMesh::init accepts. Six tiles take 3 bits and leave 19 for polygons.
    g.polyBits = 22 - g.tileBits;
    g.tileWorld = static_cast<float>(g.tileSize) * s.cellSize;
    return g;
}

std::unique_ptr<dtNavMesh, NavMeshDel> MakeNavMesh(const TileGrid& g) {
    std::unique_ptr<dtNavMesh, NavMeshDel> nav(dtAllocNavMesh());
    Require(nav != nullptr, "navigation mesh");
    dtNavMeshParams params{};
    // Tile (0, 0) starts at the soup's minimum corner. TileBounds counts from the same corner with
    // the same tile width, and the two must agree or tiles would be looked up in the wrong place.
    std::copy(g.bmin, g.bmin + 3, params.orig);
    params.tileWidth = g.tileWorld;
    params.tileHeight = g.tileWorld;
    params.maxTiles = 1 << g.tileBits;
    params.maxPolys = 1 << g.polyBits;
    if (dtStatusFailed(nav->init(&params))) throw BakeRefused{"navigation mesh could not be set up"};
    return nav;
}

/// The Recast settings every tile shares (its bounds are set per tile).
rcConfig TileConfig(const NavBakeSettings& s, int tileSize) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so voxel rounding never lets an agent
    // through a gap too low or up a step too high. The defaults give 10 voxels of height, 4 of
    // climb (from 4.5) and a radius of 2 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
    cfg.maxSimplificationError = s.edgeMaxError;
    // Recast wants areas in cells, the settings give sides: 8 becomes 64 cells and 20 becomes 400.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.tileSize = tileSize;
    cfg.borderSize = cfg.walkableRadius + 3;  // so that tiles erode and join as one field
    // The border goes on both sides: the default radius of 2 cells gives a border of 5, so a
    // 64-cell tile is voxelised as 74 x 74.
    cfg.width = tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    // A distance of 0 turns Recast's interior height sampling off; the default of 6 cells becomes
    // 1.8 m.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    return cfg;
}

/// Horizontal bounds (min x, min z, max x, max z) of every triangle, to pick each tile's share quickly.
std::vector<std::array<float, 4>> TriangleBounds(const Soup& soup) {
    std::vector<std::array<float, 4>> bounds(static_cast<size_t>(soup.TriCount()));
    for (int t = 0; t < soup.TriCount(); ++t) {
        auto& b = bounds[static_cast<size_t>(t)];
        // Starts inside out, so the first corner sets all four values.
        b = {1e30f, 1e30f, -1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 v = soup.Vert(soup.tris[static_cast<size_t>(t * 3 + k)]);
            b[0] = std::min(b[0], v.x), b[1] = std::min(b[1], v.z);
            b[2] = std::max(b[2], v.x), b[3] = std::max(b[3], v.z);
        }
    }
    return bounds;
}

/// What every tile's bake reads.
struct TileBake {
    // These are references to Build's locals, so a TileBake must not outlive the bake that made
    // it.
    rcContext& ctx;
    const NavBakeSettings& settings;
    const Soup& soup;
    const std::vector<unsigned char>& areas;
    const std::vector<std::array<float, 4>>& triBounds;
    const TileGrid& grid;
    const rcConfig& cfg;
};

rcConfig TileBounds(const TileBake& b, int tx, int tz) {
    rcConfig tc = b.cfg;
    // Neighbours overlap by the border, so each sees the walls just outside its own area. With 0.3
    // m cells, 64-cell tiles and a border of 5, tile 1 runs from 17.7 to 39.9 m instead of 19.2 to
    // 38.4. The vertical range is the whole soup's in every tile, which keeps voxel heights equal
    // across seams.
    const float border = static_cast<float>(b.cfg.borderSize) * b.cfg.cs;
    tc.bmin[0] = b.grid.bmin[0] + tx * b.grid.tileWorld - border;
    tc.bmin[1] = b.grid.bmin[1];
    tc.bmin[2] = b.grid.bmin[2] + tz * b.grid.tileWorld - border;
    tc.bmax[0] = b.grid.bmin[0] + (tx + 1) * b.grid.tileWorld + border;
    tc.bmax[1] = b.grid.bmax[1];
    tc.bmax[2] = b.grid.bmin[2] + (tz + 1) * b.grid.tileWorld + border;
    return tc;
}

/// The tile's filtered heightfield: its triangles, the solids of the boxes it touches, then the
/// walkability filters; null when no triangle reaches the tile.
std::unique_ptr<rcHeightfield, HeightfieldDel> RasterizeTile(const TileBake& b, const rcConfig& tc) {
    std::unique_ptr<rcHeightfield, HeightfieldDel> hf(rcAllocHeightfield());
    Require(hf && rcCreateHeightfield(&b.ctx, *hf, tc.width, tc.height, tc.bmin, tc.bmax, tc.cs, tc.ch),
            "heightfield");
    bool any = false;
    for (int t = 0; t < b.soup.TriCount(); ++t) {
        const auto& tb = b.triBounds[static_cast<size_t>(t)];
        // Overlap by horizontal bounds only; touching counts. Rasterization does the exact
        // clipping.
        if (tb[2] < tc.bmin[0] || tb[0] > tc.bmax[0] || tb[3] < tc.bmin[2] || tb[1] > tc.bmax[2]) continue;
        const int* tri = &b.soup.tris[static_cast<size_t>(t * 3)];
        Require(rcRasterizeTriangle(&b.ctx, &b.soup.verts[static_cast<size_t>(tri[0] * 3)],
                                    &b.soup.verts[static_cast<size_t>(tri[1] * 3)],
                                    &b.soup.verts[static_cast<size_t>(tri[2] * 3)], b.areas[static_cast<size_t>(t)],
                                    *hf, tc.walkableClimb),
                "rasterization");
        any = true;
    }
    // Solids need no say here: a box's own faces are in the soup, so a tile the box reaches has
    // already seen a triangle.
    if (!any) return nullptr;
    for (const Solid& solid : b.soup.solids) {
        if (solid.worldHi.x < tc.bmin[0] || solid.worldLo.x > tc.bmax[0] || solid.worldHi.z < tc.bmin[2] ||
            solid.worldLo.z > tc.bmax[2])
            continue;
        FillSolid(b.ctx, *hf, solid, tc.walkableClimb);
    }
    // The order matters. This filter can make an obstacle top walkable again when it is within
    // climbing height of the floor, while the next two only take walkability away; run after them,
    // it could undo their work.
    rcFilterLowHangingWalkableObstacles(&b.ctx, tc.walkableClimb, *hf);
    rcFilterLedgeSpans(&b.ctx, tc.walkableHeight, tc.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&b.ctx, tc.walkableHeight, *hf);
    return hf;
}

/// A tile's polygons and their detail; pmesh null when the tile has no contours.
struct TilePolys {
    std::unique_ptr<rcPolyMesh, PolyMeshDel> pmesh;
    std::unique_ptr<rcPolyMeshDetail, DetailDel> dmesh;
};

// Takes the heightfield over, so that it can be freed as soon as the compact form exists.
TilePolys BuildTilePolys(rcContext& ctx, std::unique_ptr<rcHeightfield, HeightfieldDel> hf, const rcConfig& tc) {
    std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
    Require(chf && rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *hf, *chf),
            "compact heightfield");
    hf.reset();
    // Erosion has to come before the regions, or they would reach up to the walls. The regions in
    // turn are grown from the distance field.
    Require(rcErodeWalkableArea(&ctx, tc.walkableRadius, *chf), "erosion");
    Require(rcBuildDistanceField(&ctx, *chf), "distance field");
    Require(rcBuildRegions(&ctx, *chf, tc.borderSize, tc.minRegionArea, tc.mergeRegionArea), "regions");

    std::unique_ptr<rcContourSet, ContourDel> cset(rcAllocContourSet());
    Require(cset && rcBuildContours(&ctx, *chf, tc.maxSimplificationError, tc.maxEdgeLen, *cset), "contours");
    TilePolys out;
    // Not a failure: a tile may hold only walls, or floor too narrow to survive erosion.
    if (cset->nconts == 0) return out;
    out.pmesh.reset(rcAllocPolyMesh());
    Require(out.pmesh && rcBuildPolyMesh(&ctx, *cset, tc.maxVertsPerPoly, *out.pmesh), "polygon mesh");
    // The detail mesh samples heights from the compact heightfield, which must therefore live
    // until here.
    out.dmesh.reset(rcAllocPolyMeshDetail());
    Require(out.dmesh &&
                rcBuildPolyMeshDetail(&ctx, *out.pmesh, *chf, tc.detailSampleDist, tc.detailSampleMaxError, *out.dmesh),
            "detail mesh");
    return out;
}

/// Hands the tile's polygons to Detour and adds the tile to the mesh.
void AddTile(dtNavMesh& nav, const NavBakeSettings& s, rcPolyMesh& pmesh, const rcPolyMeshDetail& dmesh,
             const rcConfig& tc, int tx, int tz) {
    for (int i = 0; i < pmesh.npolys; ++i) pmesh.flags[i] = pmesh.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    dtNavMeshCreateParams p{};
    // The parameters only borrow these arrays; dtCreateNavMeshData packs them into a block of its
    // own, so the Recast meshes may be freed afterwards.
    p.verts = pmesh.verts;
    p.vertCount = pmesh.nverts;
    p.polys = pmesh.polys;
    p.polyAreas = pmesh.areas;
    p.polyFlags = pmesh.flags;
    p.polyCount = pmesh.npolys;
    p.nvp = pmesh.nvp;
    p.detailMeshes = dmesh.meshes;
    p.detailVerts = dmesh.verts;
    p.detailVertsCount = dmesh.nverts;
    p.detailTris = dmesh.tris;
    p.detailTriCount = dmesh.ntris;
    // World units here, unlike the voxel counts of the same names in rcConfig.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    p.tileX = tx;
    // Detour's tile y is the second horizontal axis, our z.
    p.tileY = tz;
    p.tileLayer = 0;
    std::copy(pmesh.bmin, pmesh.bmin + 3, p.bmin);
    std::copy(pmesh.bmax, pmesh.bmax + 3, p.bmax);
    p.cs = tc.cs;
    p.ch = tc.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    Require(dtCreateNavMeshData(&p, &data, &dataSize), "tile data");
    // With DT_TILE_FREE_DATA the mesh owns the block once the tile is in. A refused tile leaves it
    // with us, hence the dtFree.
    if (dtStatusFailed(nav.addTile(data, dataSize, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        throw BakeRefused{"a navigation tile could not be added"};
    }
}

/// Bakes one tile into the mesh; the number of polygons it added (0 for an empty tile).
int BakeTile(const TileBake& b, dtNavMesh& nav, int tx, int tz) {
    const rcConfig tc = TileBounds(b, tx, tz);
    auto hf = RasterizeTile(b, tc);
    if (!hf) return 0;
    TilePolys polys = BuildTilePolys(b.ctx, std::move(hf), tc);
    if (!polys.pmesh || polys.pmesh->npolys == 0) return 0;
    // Vertex indices are 16 bits wide with 0xffff reserved, and a polygon's index must fit the
    // bits PlanTiles left for it: with 256 tiles that is 14 bits, or 16384 polygons.
    if (polys.pmesh->nverts >= 0xffff || polys.pmesh->npolys > (1 << b.grid.polyBits))
        throw BakeRefused{"a navigation tile holds too many polygons; lower tileSize"};
    AddTile(nav, b.settings, *polys.pmesh, *polys.dmesh, tc, tx, tz);
    return polys.pmesh->npolys;
}

}  // namespace

// Returns the first broken rule, or an empty string when all hold. Finite is asked first each time
// because comparisons with NaN are false, which would let it slip past the range tests.
std::string NavMeshBuilder::CheckSettings(const NavBakeSettings& s) {
    auto bad = [](const char* name, float v, const char* rule) {
        return std::string("navigation setting ") + name + " = " + std::to_string(v) + " " + rule;
    };
    if (!Finite(s.cellSize) || s.cellSize < 0.01f) return bad("cellSize", s.cellSize, "must be at least 0.01");
    if (!Finite(s.cellHeight) || s.cellHeight < 0.01f) return bad("cellHeight", s.cellHeight, "must be at least 0.01");
    // Relies on cellHeight having been checked above. At the default 0.2 the agent must be at
    // least 0.6 tall.
    if (!Finite(s.agentHeight) || s.agentHeight < s.cellHeight * 3.0f)
        return bad("agentHeight", s.agentHeight, "must be at least three cell heights");
    if (!Finite(s.agentRadius) || s.agentRadius < 0.0f || s.agentRadius > 100.0f)
        return bad("agentRadius", s.agentRadius, "must be in [0, 100]");
    if (!Finite(s.agentMaxClimb) || s.agentMaxClimb < 0.0f || s.agentMaxClimb > 100.0f)
        return bad("agentMaxClimb", s.agentMaxClimb, "must be in [0, 100]");
    if (!Finite(s.agentMaxSlope) || s.agentMaxSlope < 0.0f || s.agentMaxSlope >= 90.0f)
        return bad("agentMaxSlope", s.agentMaxSlope, "must be in [0, 90)");
    for (float v : {s.regionMinSize, s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance,
                    s.detailSampleMaxError})
        if (!Finite(v) || v < 0.0f || v > 10000.0f) return bad("region/edge/detail", v, "must be in [0, 10000]");
    // The lower bound also keeps PlanTiles from dividing by zero or doubling a zero size for ever.
    if (s.tileSize < 16 || s.tileSize > 1024)
        return "navigation setting tileSize = " + std::to_string(s.tileSize) + " must be in [16, 1024]";
    return {};
}

NavBakeResult NavMeshBuilder::Build(const NavBuildInput& input, const NavBakeSettings& s) {
    const auto started = std::chrono::steady_clock::now();
    NavBakeResult result;
    result.error = CheckSettings(s);
    if (result.error.empty()) {
        try {
            const Soup soup = GatherSoup(input);
            // Filled in before the first refusal below, so a bake that fails later still reports
            // what it read.
            result.skippedBoxes = soup.skippedBoxes;
            result.triangles = soup.TriCount();
            if (soup.TriCount() == 0) throw BakeRefused{"no walkable geometry (nothing to bake)"};
            // False switches off Recast's logging and timers.
            rcContext ctx(false);
            Walkable walkable = MarkWalkable(ctx, soup, s.agentMaxSlope);
            const TileGrid grid = PlanTiles(soup, s);
            auto nav = MakeNavMesh(grid);
            const rcConfig cfg = TileConfig(s, grid.tileSize);
            const auto triBounds = TriangleBounds(soup);
            const TileBake bake{ctx, s, soup, walkable.areas, triBounds, grid, cfg};
            int polygons = 0, tiles = 0;
            for (int tz = 0; tz < grid.tilesZ; ++tz)
                for (int tx = 0; tx < grid.tilesX; ++tx) {
                    const int added = BakeTile(bake, *nav, tx, tz);
                    polygons += added;
                    tiles += added > 0;
                }
            // Some surface was flat enough, but filtering, erosion or the minimum region size left
            // nothing of it.
            if (polygons == 0) throw BakeRefused{"no walkable geometry (no floor wide and high enough for an agent)"};
            result.mesh = std::make_shared<NavMesh>(nav.release(), s, NavGround(std::move(walkable.groundCorners), 2.0f),
                                                    polygons, tiles);
        } catch (const BakeRefused& r) {
            result.error = r.error;
        } catch (const BakeFailure& f) {
            // Reads, for example, "navigation bake failed at its erosion step".
            result.error = std::string("navigation bake failed at its ") + f.step + " step";
        } catch (const std::bad_alloc&) {
            result.error = "out of memory while baking the navigation mesh";
        }
    }
    // Set on every outcome, refused settings included.
    result.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return result;
}

}  // namespace engine
