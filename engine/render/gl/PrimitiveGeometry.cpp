#include "engine/render/gl/PrimitiveGeometry.h"

#include <array>
#include <cmath>
#include <initializer_list>

#include <glm/geometric.hpp>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Round meshes stay coarse: on a software rasteriser every triangle costs set-up time, and a
// phone-sized prop needs no more.
constexpr int kSegments = 16;
constexpr int kRings = 12;
// The frame around a flat face's lamp panel, as a share of the face on each side.
constexpr float kPanelBorder = 0.2f;
// Ring strips at the top of a sphere or capsule that form its lamp cap (above 60 degrees).
constexpr int kCapStrips = 2;

// u and v are half edges: the corners are centre ± u ± v, so the quad is twice as long as each.
// They must not be parallel, or the normal can't be normalised. For the box's +X side, u = (0, 0,
// -h) and v = (0, h, 0) give u × v = (h², 0, 0), which points outward.
void Face(PrimitiveGeometry& g, glm::vec3 centre, glm::vec3 u, glm::vec3 v) {
    // u × v is the outward normal; corners wind counter-clockwise around it.
    const glm::vec3 n = glm::normalize(glm::cross(u, v));
    const auto base = static_cast<uint16_t>(g.vertices.size());
    g.vertices.push_back({centre - u - v, n, {0, 0}});
    g.vertices.push_back({centre + u - v, n, {1, 0}});
    g.vertices.push_back({centre + u + v, n, {1, 1}});
    g.vertices.push_back({centre - u + v, n, {0, 1}});
    for (uint16_t i : {0, 1, 2, 0, 2, 3}) g.indices.push_back(static_cast<uint16_t>(base + i));
}

// A face split into a frame (eight quads, into `frame`) and the panel inside it (into
// `panel`), on a 4 x 4 grid so that no edge ends on another's middle (no cracks).
void FramedFace(PrimitiveGeometry& g, std::vector<uint16_t>& frame, std::vector<uint16_t>& panel, glm::vec3 centre,
                glm::vec3 u, glm::vec3 v) {
    const glm::vec3 n = glm::normalize(glm::cross(u, v));
    const auto base = static_cast<uint16_t>(g.vertices.size());
    const float t[4] = {0, kPanelBorder, 1 - kPanelBorder, 1};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            g.vertices.push_back({centre + u * (2 * t[i] - 1) + v * (2 * t[j] - 1), n, {t[i], t[j]}});
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const auto c = static_cast<uint16_t>(base + j * 4 + i);
            std::vector<uint16_t>& out = (i == 1 && j == 1) ? panel : frame;
            for (int k : {0, 1, 5, 0, 5, 4}) out.push_back(static_cast<uint16_t>(c + k));
        }
}

// Appends the parts after the whole surface's indices.
void AppendParts(PrimitiveGeometry& g, const std::vector<uint16_t>& part0, const std::vector<uint16_t>& part1) {
    g.whole = {0, static_cast<uint32_t>(g.indices.size())};
    g.parts[0] = {g.whole.count, static_cast<uint32_t>(part0.size())};
    g.indices.insert(g.indices.end(), part0.begin(), part0.end());
    g.parts[1] = {static_cast<uint32_t>(g.indices.size()), static_cast<uint32_t>(part1.size())};
    g.indices.insert(g.indices.end(), part1.begin(), part1.end());
}

// Round meshes: the last `tail` indices are part 1, the rest part 0, and the whole is both.
void SplitTail(PrimitiveGeometry& g, uint32_t tail) {
    const auto n = static_cast<uint32_t>(g.indices.size());
    g.whole = {0, n};
    g.parts[0] = {0, n - tail};
    g.parts[1] = {n - tail, tail};
}

// A surface of revolution about Y: profile points (radius, height) from bottom to top with
// their normals' (radial, vertical) parts.
void Lathe(PrimitiveGeometry& g, const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals,
           const std::vector<float>& vs, int segments) {
    const auto base = static_cast<uint16_t>(g.vertices.size());
    const int rings = static_cast<int>(profile.size());
    // Each ring gets segments + 1 vertices. The last sits where the first does but carries u = 1,
    // so the texture doesn't run backwards across the closing strip.
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 radial(std::sin(a), 0, std::cos(a));
            const glm::vec2 p = profile[static_cast<size_t>(r)], n = normals[static_cast<size_t>(r)];
            glm::vec3 normal = radial * n.x + glm::vec3(0, n.y, 0);
            // Normalising a zero vector would give NaN, so such a normal is left as it is.
            if (glm::length(normal) > 1e-6f) normal = glm::normalize(normal);
            g.vertices.push_back({radial * p.x + glm::vec3(0, p.y, 0), normal,
                                  {static_cast<float>(s) / static_cast<float>(segments), vs[static_cast<size_t>(r)]}});
        }
    const int row = segments + 1;
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // i0 and i1 are neighbours on this ring, j0 and j1 the ones above them. With 16
            // segments a row is 17 vertices, so r = 1, s = 2 gives base + 19 and 20 below, base +
            // 36 and 37 above.
            const auto i0 = static_cast<uint16_t>(base + r * row + s), i1 = static_cast<uint16_t>(i0 + 1);
            const auto j0 = static_cast<uint16_t>(i0 + row), j1 = static_cast<uint16_t>(j0 + 1);
            // Along the ring (+Z towards +X) then up: counter-clockwise around the outward normal.
            for (uint16_t i : {i0, i1, j0, i1, j1, j0}) g.indices.push_back(i);
        }
}

// A triangle fan around a centre vertex. It has its own rim vertices with a flat normal instead of
// sharing the side's, which keeps a cylinder's edge sharp in lighting.
void Disc(PrimitiveGeometry& g, float y, float radius, bool up, int segments) {
    const auto centre = static_cast<uint16_t>(g.vertices.size());
    const glm::vec3 n(0, up ? 1 : -1, 0);
    g.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        g.vertices.push_back({{std::sin(a) * radius, y, std::cos(a) * radius}, n,
                              {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f}});
    }
    for (int s = 0; s < segments; ++s) {
        const auto a = static_cast<uint16_t>(centre + 1 + s), b = static_cast<uint16_t>(a + 1);
        // Going from a to b turns from +Z towards +X, which is counter-clockwise around +Y; the
        // lower disc swaps them to wind around -Y.
        if (up) {
            for (uint16_t i : {centre, a, b}) g.indices.push_back(i);
        } else {
            for (uint16_t i : {centre, b, a}) g.indices.push_back(i);
        }
    }
}

// Rings of a hemisphere-capped (or plain) sphere profile.
void SphereProfile(float radius, float halfLength, int rings, std::vector<glm::vec2>& profile,
                   std::vector<glm::vec2>& normals, std::vector<float>& vs) {
    // The texture's v follows height, from 0 at the bottom pole to 1 at the top. For a capsule
    // with radius and halfLength 0.5 the total is 2, so the two equators at y = -0.5 and 0.5 get v
    // = 0.25 and 0.75.
    const float total = 2 * halfLength + 2 * radius;
    auto add = [&](float phi, float centreY) {  // phi from -pi/2 (bottom) to pi/2 (top)
        const glm::vec2 n(std::cos(phi), std::sin(phi));
        profile.push_back({n.x * radius, centreY + n.y * radius});
        normals.push_back(n);
        vs.push_back((centreY + n.y * radius + halfLength + radius) / total);
    };
    // The equator is added twice, once per half, so 12 rings give 14 profile points. In a capsule
    // the strip between the two equators is the straight side; in a sphere they coincide and the
    // strip has no area. rings must be even, or the halves won't end at phi = 0.
    for (int r = 0; r <= rings / 2; ++r) add(-kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings), -halfLength);
    for (int r = rings / 2; r <= rings; ++r) add(-kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings), halfLength);
}

}  // namespace

PrimitiveGeometry PrimitiveGeometry::Of(PrimitiveMesh mesh) {
    PrimitiveGeometry g;
    const float h = 0.5f;
    // Flat meshes keep a plain copy of their faces for a single material, so only a renderer
    // with a lamp pays for the split faces.
    std::vector<uint16_t> frame, panel;
    auto faces = [&](std::initializer_list<std::array<glm::vec3, 3>> list) {
        for (const auto& f : list) Face(g, f[0], f[1], f[2]);
        for (const auto& f : list) FramedFace(g, frame, panel, f[0], f[1], f[2]);
        AppendParts(g, frame, panel);
    };
    switch (mesh) {
    case PrimitiveMesh::Box:
        faces({{glm::vec3(h, 0, 0), glm::vec3(0, 0, -h), glm::vec3(0, h, 0)},
               {glm::vec3(-h, 0, 0), glm::vec3(0, 0, h), glm::vec3(0, h, 0)},
               {glm::vec3(0, h, 0), glm::vec3(h, 0, 0), glm::vec3(0, 0, -h)},
               {glm::vec3(0, -h, 0), glm::vec3(h, 0, 0), glm::vec3(0, 0, h)},
               {glm::vec3(0, 0, h), glm::vec3(h, 0, 0), glm::vec3(0, h, 0)},
               {glm::vec3(0, 0, -h), glm::vec3(-h, 0, 0), glm::vec3(0, h, 0)}});
        break;
    case PrimitiveMesh::Sphere:
    case PrimitiveMesh::Capsule: {
        std::vector<glm::vec2> profile, normals;
        std::vector<float> vs;
        SphereProfile(0.5f, mesh == PrimitiveMesh::Capsule ? 0.5f : 0.0f, kRings, profile, normals, vs);
        Lathe(g, profile, normals, vs, kSegments);
        SplitTail(g, kCapStrips * kSegments * 6);
        break;
    }
    case PrimitiveMesh::Cylinder:
        Lathe(g, {{0.5f, -1}, {0.5f, 1}}, {{1, 0}, {1, 0}}, {0, 1}, kSegments);
        Disc(g, -1, 0.5f, false, kSegments);
        Disc(g, 1, 0.5f, true, kSegments);  // last: the top is the lamp
        SplitTail(g, kSegments * 3);
        break;
    case PrimitiveMesh::Quad:
        // Faces -Z: seen by a camera looking along +Z.
        faces({{glm::vec3(0, 0, 0), glm::vec3(-h, 0, 0), glm::vec3(0, h, 0)}});
        // Keep u running left to right for that camera.
        for (PrimitiveVertex& v : g.vertices) v.uv.x = 1 - v.uv.x;
        break;
    case PrimitiveMesh::Plane:
        faces({{glm::vec3(0, 0, 0), glm::vec3(5, 0, 0), glm::vec3(0, 0, -5)}});
        for (PrimitiveVertex& v : g.vertices) v.uv.y = 1 - v.uv.y;
        break;
    }
    return g;
}

}  // namespace engine
