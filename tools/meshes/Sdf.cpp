/*
 * Evaluates a solid described by a list of shapes as one signed field, negative inside. Each shape
 * gives its own distance, and the field folds these together in list order with smooth minimum and
 * maximum, then adds noise for the skin. Normals come from sampling that finished field, while
 * part lookup and bounds go back to the separate shapes. Everything is computed from the arguments
 * and the field's own data, so equal input gives equal results.
 */
#include "Sdf.h"

#include <algorithm>
#include <limits>

namespace mesher {
namespace {

// Where the inputs differ by `k` or more this is the plain minimum. Nearer than that it dips below
// both, by at most k / 4 when they are equal: a = b = 0 with k = 0.05 gives -0.0125.
float SmoothMin(float a, float b, float k) {
    if (k <= 0) return std::min(a, b);
    const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return b + (a - b) * h - k * h * (1 - h);
}

float SmoothMax(float a, float b, float k) { return -SmoothMin(-a, -b, k); }

uint32_t Hash(uint32_t seed, int x, int y, int z) {
    uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du ^
                 static_cast<uint32_t>(z) * 0x27D4EB2Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float Lattice(uint32_t seed, int x, int y, int z) {
    return static_cast<float>(Hash(seed, x, y, z) >> 8) / 8388607.5f - 1.0f;
}

}  // namespace

float ValueNoise(const glm::vec3& p, uint32_t seed) {
    // Floor, not truncation, keeps cells even across zero: -0.3 lies in cell -1 at t = 0.7.
    const glm::vec3 f = glm::floor(p);
    const glm::vec3 t = p - f;
    // This weight has zero slope at both ends, so the noise shows no creases at cell borders.
    const glm::vec3 s = t * t * (3.0f - 2.0f * t);
    const int x = static_cast<int>(f.x), y = static_cast<int>(f.y), z = static_cast<int>(f.z);
    float c[2][2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) c[i][j][k] = Lattice(seed, x + i, y + j, z + k);
    auto lerp = [](float a, float b, float u) { return a + (b - a) * u; };
    const float x00 = lerp(c[0][0][0], c[1][0][0], s.x), x10 = lerp(c[0][1][0], c[1][1][0], s.x);
    const float x01 = lerp(c[0][0][1], c[1][0][1], s.x), x11 = lerp(c[0][1][1], c[1][1][1], s.x);
    return lerp(lerp(x00, x10, s.y), lerp(x01, x11, s.y), s.z);
}

float Shape::Distance(const glm::vec3& p) const {
    switch (kind) {
    case Kind::Sphere:
        return glm::length(p - a) - ra;
    case Kind::Ellipsoid: {
        const glm::vec3 q = p - a;
        const float k0 = glm::length(q / radii), k1 = glm::length(q / (radii * radii));
        // At the centre k1 is 0 and the quotient undefined, so the smallest radius stands in as
        // the depth.
        return k1 > 0 ? k0 * (k0 - 1.0f) / k1 : -std::min(radii.x, std::min(radii.y, radii.z));
    }
    case Kind::Box: {
        // The core is shrunk by the rounding that is subtracted again below, so the rounded box
        // still reaches exactly `radii`.
        const glm::vec3 q = glm::abs(p - a) - (radii - glm::vec3(ra));
        return glm::length(glm::max(q, glm::vec3(0.0f))) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f) - ra;
    }
    case Kind::Cone: {
        const glm::vec3 ba = b - a, pa = p - a;
        const float len2 = glm::dot(ba, ba);
        // Ends that coincide would divide by zero; t = 0 makes the shape a sphere of radius `ra`.
        const float t = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
        return glm::length(pa - ba * t) - (ra + (rb - ra) * t);
    }
    }
    return std::numeric_limits<float>::max();
}

void Shape::Grow(glm::vec3& lo, glm::vec3& hi) const {
    if (carve) return;
    glm::vec3 l, h;
    switch (kind) {
    case Kind::Sphere:
        l = a - glm::vec3(ra);
        h = a + glm::vec3(ra);
        break;
    case Kind::Ellipsoid:
    case Kind::Box:
        l = a - radii;
        h = a + radii;
        break;
    case Kind::Cone: {
        const float r = std::max(ra, rb);
        l = glm::min(a, b) - glm::vec3(r);
        h = glm::max(a, b) + glm::vec3(r);
        break;
    }
    }
    lo = glm::min(lo, l);
    hi = glm::max(hi, h);
}

float Field::operator()(const glm::vec3& p) const {
    float d = std::numeric_limits<float>::max();
    bool first = true;
    for (const Shape& s : shapes) {
        const float ds = s.Distance(p);
        // The first shape has nothing to blend with, so its `blend` goes unused.
        if (first) {
            d = s.carve ? -ds : ds;
            first = false;
        } else {
            d = s.carve ? SmoothMax(d, -ds, s.blend) : SmoothMin(d, ds, s.blend);
        }
    }
    if (skin.amplitude > 0) {
        // Two octaves: broad lumps and a finer grain.
        d += skin.amplitude * (0.7f * ValueNoise(p * skin.frequency, skin.seed) +
                               0.3f * ValueNoise(p * (skin.frequency * 2.7f), skin.seed + 17));
    }
    return d;
}

glm::vec3 Field::Gradient(const glm::vec3& p, float h) const {
    const glm::vec3 dx(h, 0, 0), dy(0, h, 0), dz(0, 0, h);
    // Central differences; the division by 2h is left out because only the direction is kept.
    const glm::vec3 g((*this)(p + dx) - (*this)(p - dx), (*this)(p + dy) - (*this)(p - dy),
                      (*this)(p + dz) - (*this)(p - dz));
    const float len = glm::length(g);
    return len > 0 ? g / len : glm::vec3(0, 1, 0);
}

int Field::PartAt(const glm::vec3& p) const {
    float best = std::numeric_limits<float>::max();
    int part = 0;
    for (const Shape& s : shapes) {
        if (s.carve) continue;
        // Nearness to the surface counts, inside or out; on a tie the earlier shape wins.
        const float d = std::abs(s.Distance(p));
        if (d < best) {
            best = d;
            part = s.part;
        }
    }
    return part;
}

void Field::Bounds(glm::vec3& lo, glm::vec3& hi) const {
    // Starts inside out so that the first shape grown sets both corners.
    lo = glm::vec3(std::numeric_limits<float>::max());
    hi = glm::vec3(-std::numeric_limits<float>::max());
    for (const Shape& s : shapes) s.Grow(lo, hi);
    // Smooth unions swell a little where shapes meet, and the skin lifts the surface.
    const float margin = 0.04f + 1.5f * skin.amplitude;
    lo -= glm::vec3(margin);
    hi += glm::vec3(margin);
}

}  // namespace mesher
