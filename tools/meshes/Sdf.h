#pragma once
// Distance-field shapes for the monsters: spheres, ellipsoids, rounded boxes and round cones
// (capsules whose two ends may differ in radius), joined by smooth unions, carved by smooth
// subtractions, with value noise on top for skin. The field is negative inside. Round cones and
// ellipsoids are the usual cheap bounds rather than exact distances: meshing needs only the
// zero set and a gradient that points outwards.
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace mesher {

struct Shape {
    enum class Kind { Sphere, Ellipsoid, Box, Cone };
    Kind kind = Kind::Sphere;
    glm::vec3 a{0.0f}, b{0.0f};  // centre (and the cone's far end)
    glm::vec3 radii{0.0f};       // ellipsoid radii, box half-size
    float ra = 0, rb = 0;        // sphere / cone radii; box corner rounding in ra
    float blend = 0.05f;         // smoothing width where it joins what came before
    bool carve = false;          // subtracted instead of joined
    int part = 0;                // 1: drawn by the second material slot (eyes)

    float Distance(const glm::vec3& p) const;
    // A box around the shape (carved shapes add nothing).
    void Grow(glm::vec3& lo, glm::vec3& hi) const;
};

inline Shape Sphere(glm::vec3 c, float r, float blend = 0.05f) {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.a = c;
    s.ra = r;
    s.blend = blend;
    return s;
}
inline Shape Ellipsoid(glm::vec3 c, glm::vec3 r, float blend = 0.05f) {
    Shape s;
    s.kind = Shape::Kind::Ellipsoid;
    s.a = c;
    s.radii = r;
    s.blend = blend;
    return s;
}
inline Shape Box(glm::vec3 c, glm::vec3 half, float round, float blend = 0.05f) {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.a = c;
    s.radii = half;
    s.ra = round;
    s.blend = blend;
    return s;
}
inline Shape Cone(glm::vec3 a, glm::vec3 b, float ra, float rb, float blend = 0.05f) {
    Shape s;
    s.kind = Shape::Kind::Cone;
    s.a = a;
    s.b = b;
    s.ra = ra;
    s.rb = rb;
    s.blend = blend;
    return s;
}
inline Shape Carve(Shape s) {
    s.carve = true;
    return s;
}
inline Shape Glow(Shape s) {
    s.part = 1;
    return s;
}

/// Skin: value noise of this amplitude (metres) and frequency (per metre) added to the field.
struct Skin {
    float amplitude = 0;
    float frequency = 8;
    uint32_t seed = 1;
};

struct Field {
    std::vector<Shape> shapes;
    Skin skin;

    float operator()(const glm::vec3& p) const;
    glm::vec3 Gradient(const glm::vec3& p, float h) const;
    /// 1 when the nearest shape at p is a part-1 shape, else 0.
    int PartAt(const glm::vec3& p) const;
    void Bounds(glm::vec3& lo, glm::vec3& hi) const;
};

/// Smooth-noise value in [-1, 1], from a hash of the lattice: the same on every machine.
float ValueNoise(const glm::vec3& p, uint32_t seed);

}  // namespace mesher
