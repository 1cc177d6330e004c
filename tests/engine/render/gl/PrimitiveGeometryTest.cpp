// The built-in meshes: every triangle faces the way its normals say (the GL backend culls by
// winding), and every vertex lies inside the bounds frustum culling uses.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/gl/PrimitiveGeometry.h"

using namespace engine;

namespace {

TEST(PrimitiveGeometry, TrianglesWindAroundTheirNormalsAndStayInTheirBounds) {
    // Covers the enum values 0..5. A further shape would go untested until this bound is raised.
    for (int m = 0; m < 6; ++m) {
        const auto mesh = static_cast<PrimitiveMesh>(m);
        SCOPED_TRACE(m);
        const PrimitiveGeometry g = PrimitiveGeometry::Of(mesh);
        ASSERT_FALSE(g.indices.empty());
        ASSERT_EQ(g.indices.size() % 3, 0u);
        const Bounds b = LocalBoundsOf(mesh);
        // Grown by 0.00005 on each side to absorb rounding. Quad and plane have no thickness, so
        // without it the slightest error would put a vertex outside.
        const Bounds loose{b.center, b.size + glm::vec3(1e-4f)};
        for (const PrimitiveVertex& v : g.vertices) {
            EXPECT_TRUE(loose.Contains(v.position));
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
        }
        int faced = 0, degenerate = 0;
        for (size_t i = 0; i < g.indices.size(); i += 3) {
            ASSERT_LT(g.indices[i + 2], g.vertices.size());
            const PrimitiveVertex &a = g.vertices[g.indices[i]], &c1 = g.vertices[g.indices[i + 1]],
                                  &c2 = g.vertices[g.indices[i + 2]];
            // Points to the side the winding faces, and its length is twice the triangle's area.
            // Swapping two indices would turn it round.
            const glm::vec3 n = glm::cross(c1.position - a.position, c2.position - a.position);
            // A triangle without area has no direction to compare.
            if (glm::length(n) < 1e-7f) {
                ++degenerate;  // poles and the capsule's seam collapse some triangles
                continue;
            }
            // On curved shapes the three normals differ, so their sum serves as the facing of the
            // triangle. Only the sign of the dot product matters.
            const glm::vec3 smooth = a.normal + c1.normal + c2.normal;
            EXPECT_GT(glm::dot(n, smooth), 0.0f) << "triangle " << i / 3 << " winds against its normals";
            ++faced;
        }
        // Keeps the skip above from hiding a mesh made mostly of collapsed triangles.
        EXPECT_GT(faced, degenerate);
    }
}

// Adds up half the cross product's length for each triangle. The range counts indices, hence the
// step of 3.
float Area(const PrimitiveGeometry& g, IndexRange r) {
    float a = 0;
    for (uint32_t i = r.first; i < r.first + r.count; i += 3) {
        const glm::vec3 p = g.vertices[g.indices[i]].position, q = g.vertices[g.indices[i + 1]].position,
                        s = g.vertices[g.indices[i + 2]].position;
        a += 0.5f * glm::length(glm::cross(q - p, s - p));
    }
    return a;
}

// A two-material renderer draws the two parts instead of the whole: together they must cover the
// same surface, with a lamp part of a readable size and neither covering the other.
TEST(PrimitiveGeometry, TheTwoMaterialPartsCoverTheWholeSurfaceOnce) {
    // The lamp's share of the area is a band, not one value, and it is wider for the round shapes
    // than for the flat-sided ones.
    struct Case {
        PrimitiveMesh mesh;
        float lampShareMin, lampShareMax;
    };
    for (const Case& c : {Case{PrimitiveMesh::Box, 0.35f, 0.37f}, Case{PrimitiveMesh::Quad, 0.35f, 0.37f},
                          Case{PrimitiveMesh::Plane, 0.35f, 0.37f}, Case{PrimitiveMesh::Sphere, 0.05f, 0.2f},
                          Case{PrimitiveMesh::Capsule, 0.02f, 0.15f}, Case{PrimitiveMesh::Cylinder, 0.05f, 0.2f}}) {
        SCOPED_TRACE(static_cast<int>(c.mesh));
        const PrimitiveGeometry g = PrimitiveGeometry::Of(c.mesh);
        // All three ranges point into the same index list, so each has to be non-empty, made of
        // whole triangles and inside it.
        for (const IndexRange r : {g.whole, g.parts[0], g.parts[1]}) {
            ASSERT_GT(r.count, 0u);
            ASSERT_EQ(r.count % 3, 0u);
            ASSERT_LE(r.first + r.count, g.indices.size());
        }
        // Part 0 ends before part 1 begins, so no index entry is drawn by both.
        EXPECT_LE(g.parts[0].first + g.parts[0].count, g.parts[1].first) << "part 0 runs into part 1";
        const float whole = Area(g, g.whole), frame = Area(g, g.parts[0]), lamp = Area(g, g.parts[1]);
        // Equal areas mean no piece is missing or drawn twice. The tolerance scales with the
        // whole, as float sums taken in different groups do not match exactly.
        EXPECT_NEAR(frame + lamp, whole, whole * 1e-4f);
        EXPECT_GE(lamp / whole, c.lampShareMin);
        EXPECT_LE(lamp / whole, c.lampShareMax);
    }
}

TEST(PrimitiveGeometry, QuadAndPlaneFaceWhereTheirSizesSay) {
    // The comparison can be exact because these normals lie on an axis and are stored as whole
    // numbers.
    for (const PrimitiveVertex& v : PrimitiveGeometry::Of(PrimitiveMesh::Quad).vertices)
        EXPECT_EQ(v.normal, glm::vec3(0, 0, -1)) << "a quad faces a camera looking along +Z";
    for (const PrimitiveVertex& v : PrimitiveGeometry::Of(PrimitiveMesh::Plane).vertices)
        EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
}

}  // namespace
