/*
 * Samples the field into one value per grid point, negative inside, then walks the cubes and emits
 * triangles wherever a tetrahedron has corners on both sides. Vertices are looked up by the grid
 * edge they lie on, so neighbouring tetrahedra index the same entry in positions. That array stays
 * fixed while the index lists are split by part, simplified and reordered. Normals and
 * pivot-relative coordinates are worked out last, and the final packing drops vertices that
 * simplification left unused.
 */
#include "Surface.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <meshoptimizer.h>

namespace mesher {
namespace {

// A cube's corners by bit (x 1, y 2, z 4) and the six tetrahedra around its 0-7 diagonal: no
// case table, and neighbouring cubes split their shared faces the same way, so no cracks.
constexpr int kTets[6][4] = {{0, 7, 1, 3}, {0, 7, 3, 2}, {0, 7, 2, 6}, {0, 7, 6, 4}, {0, 7, 4, 5}, {0, 7, 5, 1}};

struct Grid {
    glm::vec3 origin;
    float cell;
    int nx, ny, nz;
    std::vector<float> values;
    // x runs fastest, then y, then z. The sum is made in 64 bits because vertexOn multiplies these
    // indices by the grid's total.
    int64_t Index(int x, int y, int z) const { return (static_cast<int64_t>(z) * ny + y) * nx + x; }
    // Undoes Index: with nx 10 and ny 10, index 234 gives x 4, y 3, z 2.
    glm::vec3 Point(int64_t i) const {
        const int x = static_cast<int>(i % nx), y = static_cast<int>((i / nx) % ny), z = static_cast<int>(i / (int64_t{nx} * ny));
        return origin + glm::vec3(x, y, z) * cell;
    }
};

}  // namespace

engine::MeshFileData MeshSurface(const Field& field, const glm::vec3& pivot, float cell, size_t targetTriangles,
                                 SurfaceStats* stats) {
    glm::vec3 lo, hi;
    field.Bounds(lo, hi);
    Grid g;
    g.origin = lo;
    g.cell = cell;
    // Cells become samples with one more, and the second extra puts the last layer beyond hi. A
    // width of 1.0 at cell 0.3 gives 4 + 2 = 6 samples, the last at 1.5.
    g.nx = static_cast<int>(std::ceil((hi.x - lo.x) / cell)) + 2;
    g.ny = static_cast<int>(std::ceil((hi.y - lo.y) / cell)) + 2;
    g.nz = static_cast<int>(std::ceil((hi.z - lo.z) / cell)) + 2;
    g.values.resize(static_cast<size_t>(g.nx) * g.ny * g.nz);
    for (int z = 0; z < g.nz; ++z)
        for (int y = 0; y < g.ny; ++y)
            for (int x = 0; x < g.nx; ++x) {
                // The outer layer is forced outside, so every surface closes inside the grid.
                const bool rim = x == 0 || y == 0 || z == 0 || x == g.nx - 1 || y == g.ny - 1 || z == g.nz - 1;
                const float v = rim ? 1.0f : field(g.origin + glm::vec3(x, y, z) * cell);
                // Exactly zero would put vertices of different edges on one grid point.
                g.values[static_cast<size_t>(g.Index(x, y, z))] = v == 0.0f ? 1e-6f : v;
            }

    std::vector<glm::vec3> positions;
    std::vector<unsigned> indices;
    std::unordered_map<uint64_t, unsigned> onEdge;
    const uint64_t total = g.values.size();
    auto vertexOn = [&](int64_t a, int64_t b) {
        // The cubes around an edge may name its ends in either order; sorting them gives one key
        // and so one shared vertex.
        if (a > b) std::swap(a, b);
        // Unique because b is below total: with total 1000, edge 12-13 becomes 12013. The product
        // has to fit 64 bits, which holds while total stays below 2^32.
        const uint64_t key = static_cast<uint64_t>(a) * total + static_cast<uint64_t>(b);
        auto [it, fresh] = onEdge.try_emplace(key, static_cast<unsigned>(positions.size()));
        if (fresh) {
            const float va = g.values[static_cast<size_t>(a)], vb = g.values[static_cast<size_t>(b)];
            // The ends have opposite signs, so the divisor is not zero and t falls between 0 and
            // 1. Values of -0.01 and 0.03 give -0.01 / -0.04 = 0.25, a quarter of the way from a.
            const float t = va / (va - vb);
            positions.push_back(g.Point(a) + (g.Point(b) - g.Point(a)) * t);
        }
        return it->second;
    };
    auto triangle = [&](unsigned a, unsigned b, unsigned c) {
        if (a == b || b == c || a == c) return;
        // Wound counter-clockwise around the outward normal, the engine's convention.
        const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The in and out lists carry no orientation, so the winding is settled here from the
        // field's own slope at the triangle's centre.
        const glm::vec3 out = field.Gradient((positions[a] + positions[b] + positions[c]) / 3.0f, cell * 0.5f);
        if (glm::dot(n, out) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    };
    for (int z = 0; z + 1 < g.nz; ++z)
        for (int y = 0; y + 1 < g.ny; ++y)
            for (int x = 0; x + 1 < g.nx; ++x) {
                int64_t corner[8];
                // Bit order must match kTets: corner 5 is binary 101, so x + 1, y, z + 1.
                for (int c = 0; c < 8; ++c) corner[c] = g.Index(x + (c & 1), y + ((c >> 1) & 1), z + ((c >> 2) & 1));
                for (const auto& tet : kTets) {
                    int64_t in[4], out[4];
                    int ni = 0, no = 0;
                    for (int k = 0; k < 4; ++k) {
                        const int64_t id = corner[tet[k]];
                        (g.values[static_cast<size_t>(id)] < 0 ? in[ni++] : out[no++]) = id;
                    }
                    if (ni == 0 || ni == 4) continue;
                    if (ni == 1 || ni == 3) {
                        // One corner stands alone on its side of the surface, and the cut crosses
                        // the three edges leaving it.
                        const int64_t apex = ni == 1 ? in[0] : out[0];
                        const int64_t* others = ni == 1 ? out : in;
                        triangle(vertexOn(apex, others[0]), vertexOn(apex, others[1]), vertexOn(apex, others[2]));
                    } else {
                        // Two against two cuts a quad. Consecutive vertices share a tetrahedron
                        // corner, so a, b, c, d go round its outline; swapping c and d would fold
                        // the two triangles over each other.
                        const unsigned a = vertexOn(in[0], out[0]), b = vertexOn(in[0], out[1]);
                        const unsigned c = vertexOn(in[1], out[1]), d = vertexOn(in[1], out[0]);
                        triangle(a, b, c);
                        triangle(a, c, d);
                    }
                }
            }
    if (stats) stats->rawTriangles = indices.size() / 3;

    // Split into the parts first, then each simplified with its border locked: the rim where eye
    // meets skin stays exactly shared (no cracks) and keeps its raw, round outline.
    std::vector<unsigned> parts[2];
    for (size_t i = 0; i < indices.size(); i += 3) {
        const glm::vec3 c = (positions[indices[i]] + positions[indices[i + 1]] + positions[indices[i + 2]]) / 3.0f;
        // A triangle goes whole to the part at its centre. PartAt's result is used as an index, so
        // it has to be 0 or 1.
        auto& out = parts[field.PartAt(c)];
        out.insert(out.end(), indices.begin() + static_cast<long>(i), indices.begin() + static_cast<long>(i) + 3);
    }
    float error = 0;
    for (auto& p : parts) {
        if (p.empty()) continue;
        // The budget in indices, shared by each part's size. For 600 triangles, a part with 9000
        // of 36000 raw indices gets 600 * 3 * 9000 / 36000 = 450, or 150 triangles.
        const size_t share = targetTriangles * 3 * p.size() / std::max<size_t>(indices.size(), 1);
        std::vector<unsigned> simple(p.size());
        float e = 0;
        // Stops at the index target or at the 2% error limit, whichever comes first, so a part can
        // end above its share. The output buffer needs room for the full input, then shrinks to
        // the count returned.
        simple.resize(meshopt_simplify(simple.data(), p.data(), p.size(), &positions[0].x, positions.size(),
                                       sizeof(glm::vec3), std::max<size_t>(share, 3), 0.02f,
                                       meshopt_SimplifyLockBorder, &e));
        error = std::max(error, e);
        p = std::move(simple);
        meshopt_optimizeVertexCache(p.data(), p.data(), p.size(), positions.size());
    }
    // Part 0 comes first, which is what lets part1First describe the split with a single offset.
    std::vector<unsigned> joined = parts[0];
    joined.insert(joined.end(), parts[1].begin(), parts[1].end());

    std::vector<engine::MeshFileVertex> vertices(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        const glm::vec3 p = positions[i];
        // Only the stored position moves to the pivot; the gradient below still needs p in the
        // field's space.
        const glm::vec3 local = p - pivot;
        // Continuous coordinates (no seam to split vertices at): metres across and up.
        vertices[i] = {local, field.Gradient(p, cell * 0.5f), {local.x + local.z, local.y}};
    }
    std::vector<engine::MeshFileVertex> packed(positions.size());
    // Renumbers joined in place by first use and returns how many vertices remain. Both parts go
    // through together, so vertices on their border stay shared.
    const size_t used = meshopt_optimizeVertexFetch(packed.data(), joined.data(), joined.size(), vertices.data(),
                                                    vertices.size(), sizeof(engine::MeshFileVertex));
    packed.resize(used);

    engine::MeshFileData mesh;
    mesh.vertices = std::move(packed);
    mesh.indices.assign(joined.begin(), joined.end());
    // An offset in indices, not triangles.
    mesh.part1First = static_cast<uint32_t>(parts[0].size());
    if (stats) {
        stats->triangles = joined.size() / 3;
        stats->vertices = mesh.vertices.size();
        stats->error = error;
    }
    return mesh;
}

}  // namespace mesher
