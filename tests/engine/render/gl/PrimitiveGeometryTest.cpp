// The built-in meshes: every triangle faces the way its normals say (the GL backend culls by
// winding), and every vertex lies inside the bounds frustum culling uses.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/gl/PrimitiveGeometry.h"

using namespace engine;

namespace {

TEST(PrimitiveGeometry, TrianglesWindAroundTheirNormalsAndStayInTheirBounds) {
    for (int m = 0; m < 6; ++m) {
        const auto mesh = static_cast<PrimitiveMesh>(m);
        // Without the trace a failure would not tell which of the six loop passes, and so which
        // mesh, it came from.
        SCOPED_TRACE(m);
        const PrimitiveGeometry g = PrimitiveGeometry::Of(mesh);
        ASSERT_FALSE(g.indices.empty());
        ASSERT_EQ(g.indices.size() % 3, 0u);
        const Bounds b = LocalBoundsOf(mesh);
        // The slack absorbs rounding for vertices that lie right on a face of the bounds, where an
        // exact test could fail.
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
            // The cross product of two edges is perpendicular to the triangle, and index order
            // picks its side: swapping c1 and c2 negates n. Its length is twice the area, so a
            // collapsed triangle gives almost zero and no usable direction.
            const glm::vec3 n = glm::cross(c1.position - a.position, c2.position - a.position);
            if (glm::length(n) < 1e-7f) {
                ++degenerate;  // poles and the capsule's seam collapse some triangles
                continue;
            }
            // Only the sign of the dot product counts, so the sum needs no normalizing.
            const glm::vec3 smooth = a.normal + c1.normal + c2.normal;
            EXPECT_GT(glm::dot(n, smooth), 0.0f) << "triangle " << i / 3 << " winds against its normals";
            ++faced;
        }
        // Skipped triangles prove nothing, so a mesh where they are half or more of the total
        // fails.
        EXPECT_GT(faced, degenerate);
    }
}

TEST(PrimitiveGeometry, QuadAndPlaneFaceWhereTheirSizesSay) {
    for (const PrimitiveVertex& v : PrimitiveGeometry::Of(PrimitiveMesh::Quad).vertices)
        EXPECT_EQ(v.normal, glm::vec3(0, 0, -1)) << "a quad faces a camera looking along +Z";
    for (const PrimitiveVertex& v : PrimitiveGeometry::Of(PrimitiveMesh::Plane).vertices)
        EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
}

}  // namespace
