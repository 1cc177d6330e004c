// Meshes the monsters at build time: each one as rigid segments (torso, head, jaw, limbs) made
// of distance-field shapes, written as packed mesh files into <out>/meshes/<Monster>_<Segment>.mesh.
// Shapes are given in the monster's own metres, feet at y 0, facing +Z; each segment's vertices
// are relative to its pivot, the point its object sits at and turns about in content (listed by
// --pivots, which the monster pieces copy). Deterministic: no clock, no shared random source.
//
//   build_meshes <out dir>        writes the meshes and <out>/meshes/meshes.stamp
//   build_meshes --pivots         prints each segment's pivot
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Sdf.h"
#include "Surface.h"
#include "engine/render/MeshFile.h"

using glm::vec3;
using namespace mesher;

namespace {

// The makers below fill this by position, as name, pivot, field, cell, triangles, with {} for a
// default field that they complete afterwards. Reordering the members would change what those
// lists mean.
struct Segment {
    std::string name;  // "Thudra_Head"
    vec3 pivot{0.0f};
    Field field;
    // Grid spacing for sampling. Halving it gives about eight times as many samples, so fine cells
    // are kept for small segments.
    float cell = 0.03f;
    // The budget for both parts of the mesh together, a target for the simplifier and no hard
    // limit.
    size_t triangles = 600;
};

// Mirrors a shape list across x = 0 (for the right side from the left).
Shape Mirror(Shape s) {
    // The shape arrives by value, so the left side's list keeps its own coordinates. Apart from
    // these two x values it is passed on unchanged.
    s.a.x = -s.a.x;
    s.b.x = -s.b.x;
    return s;
}

// Builds the right-hand twin from a finished left segment. Pivot and shapes are mirrored together,
// so the vertices stay correct relative to the pivot: Thudra's arm pivot moves from x -0.82 to
// 0.82. Cell size and triangle budget carry over.
Segment Side(const Segment& left, const std::string& name) {
    Segment s = left;
    s.name = name;
    s.pivot.x = -s.pivot.x;
    for (Shape& sh : s.field.shapes) sh = Mirror(sh);
    // Gives the twin a skin seed of its own, so 11 on Thudra's left arm becomes 112 on the right.
    s.field.skin.seed += 101;
    return s;
}

// A limb of round cones through `points`, radii from r0 to r1, with a knuckle at each joint.
void Limb(std::vector<Shape>& out, const std::vector<vec3>& points, float r0, float r1, float knuckle = 0) {
    // The number of bones. The list must not be empty, or the unsigned subtraction wraps to a huge
    // count; a single point draws nothing.
    const size_t n = points.size() - 1;
    for (size_t i = 0; i < n; ++i) {
        // Radii step evenly by joint number, whatever the bone lengths, and a bone's end radius
        // equals the next one's start. Thudra's arm, from 0.25 to 0.15 over two bones, gets 0.25,
        // 0.2 and 0.15.
        const float a = r0 + (r1 - r0) * static_cast<float>(i) / static_cast<float>(n);
        const float b = r0 + (r1 - r0) * static_cast<float>(i + 1) / static_cast<float>(n);
        out.push_back(Cone(points[i], points[i + 1], a, b, 0.03f));
        // Inner joints only, since i = 0 is the limb's root and the last point is never a bone's
        // start. A knuckle of 1.15 on that arm puts a 0.23 sphere on the 0.2 elbow.
        if (knuckle > 0 && i > 0) out.push_back(Sphere(points[i], a * knuckle, 0.02f));
    }
}

// Claws or fingers fanning from `from` towards the tips.
void Claws(std::vector<Shape>& out, vec3 from, const std::vector<vec3>& tips, float r0, float r1) {
    for (const vec3& t : tips) out.push_back(Cone(from, t, r0, r1, 0.015f));
}

// The seeds passed in stay below 100, from 11 for Thudra to 82 for Captain's head, so adding 101
// in Side cannot land on another of them.
Skin Hide(float amplitude, float frequency, uint32_t seed) { return {amplitude, frequency, seed}; }

// --- the large one: hulking, hunched, arms down to its feet ---
void Thudra(std::vector<Segment>& all) {
    // Shared by the torso, arms and legs so that the hide matches where they meet; the head and
    // jaw use a smaller amplitude and a higher frequency.
    const Skin skin = Hide(0.025f, 7, 11);
    Segment torso{"Thudra_Torso", {0, 1.3f, 0}, {}, 0.035f, 1500};
    torso.field.skin = skin;
    torso.field.shapes = {Ellipsoid({0, 1.55f, 0.0f}, {0.55f, 0.45f, 0.45f}),
                          Ellipsoid({0, 2.15f, 0.12f}, {0.78f, 0.55f, 0.55f}, 0.25f),
                          Sphere({0, 2.45f, -0.22f}, 0.48f, 0.25f),
                          Sphere({-0.74f, 2.42f, 0.08f}, 0.33f, 0.2f),
                          Sphere({0.74f, 2.42f, 0.08f}, 0.33f, 0.2f),
                          Cone({0, 2.3f, 0.2f}, {0, 2.55f, 0.45f}, 0.3f, 0.22f, 0.15f)};
    all.push_back(torso);

    // The pivot lies inside the end of the torso's neck cone, 0.05 above its centre at y 2.55. The
    // cell is less than half the torso's: an eye 0.09 across spans six samples here but under
    // three at 0.035.
    Segment head{"Thudra_Head", {0, 2.6f, 0.45f}, {}, 0.015f, 700};
    head.field.skin = Hide(0.012f, 12, 12);
    // Each eye is a carved socket with a smaller glowing sphere set 0.04 further back. The glow's
    // front at 1.03 + 0.045 = 1.075 stays within the socket, which runs from 1.005 to 1.135, so
    // moving one means moving the other.
    head.field.shapes = {Ellipsoid({0, 2.66f, 0.74f}, {0.3f, 0.26f, 0.34f}),
                         Cone({-0.24f, 2.78f, 0.96f}, {0.24f, 2.78f, 0.96f}, 0.09f, 0.09f, 0.06f),
                         Cone({-0.2f, 2.8f, 0.7f}, {-0.42f, 3.02f, 0.55f}, 0.07f, 0.015f, 0.04f),
                         Cone({0.2f, 2.8f, 0.7f}, {0.42f, 3.02f, 0.55f}, 0.07f, 0.015f, 0.04f),
                         Carve(Sphere({-0.12f, 2.71f, 1.07f}, 0.065f, 0.02f)),
                         Carve(Sphere({0.12f, 2.71f, 1.07f}, 0.065f, 0.02f)),
                         Glow(Sphere({-0.12f, 2.71f, 1.03f}, 0.045f, 0.0f)),
                         Glow(Sphere({0.12f, 2.71f, 1.03f}, 0.045f, 0.0f))};
    all.push_back(head);

    Segment jaw{"Thudra_Jaw", {0, 2.55f, 0.6f}, {}, 0.02f, 400};
    jaw.field.skin = Hide(0.01f, 12, 13);
    jaw.field.shapes = {Ellipsoid({0, 2.44f, 0.86f}, {0.27f, 0.1f, 0.28f})};
    // Five teeth along the jaw's curve: the outer ones are drawn back by 0.3 * 0.18 = 0.054, from
    // z 1.04 to 0.986. Tips lean 0.02 forward of their roots.
    for (float x : {-0.18f, -0.09f, 0.0f, 0.09f, 0.18f})
        jaw.field.shapes.push_back(Cone({x, 2.5f, 1.04f - 0.3f * std::abs(x)}, {x, 2.64f, 1.06f - 0.3f * std::abs(x)},
                                        0.03f, 0.006f, 0.01f));
    all.push_back(jaw);

    // The pivot is repeated as the first point of the limb, so the arm turns about its own root.
    // It lies 0.08 from the centre of the torso's 0.33 shoulder sphere, which covers the joint;
    // move all three together.
    Segment arm{"Thudra_ArmL", {-0.82f, 2.42f, 0.08f}, {}, 0.028f, 650};
    arm.field.skin = skin;
    Limb(arm.field.shapes, {{-0.82f, 2.42f, 0.08f}, {-1.05f, 1.55f, 0.22f}, {-1.12f, 0.6f, 0.42f}}, 0.25f, 0.15f, 1.15f);
    arm.field.shapes.push_back(Ellipsoid({-1.12f, 0.45f, 0.5f}, {0.17f, 0.14f, 0.2f}, 0.06f));
    // The claws start near the hand's centre, so their thick ends are buried in it.
    Claws(arm.field.shapes, {-1.12f, 0.42f, 0.55f},
          {{-1.24f, 0.1f, 0.72f}, {-1.12f, 0.06f, 0.78f}, {-1.0f, 0.1f, 0.72f}}, 0.045f, 0.008f);
    all.push_back(arm);
    // Side copies the arm as it is now, so anything added to the left arm after this would not
    // reach the right one.
    all.push_back(Side(arm, "Thudra_ArmR"));

    Segment leg{"Thudra_LegL", {-0.35f, 1.3f, 0}, {}, 0.03f, 400};
    leg.field.skin = skin;
    Limb(leg.field.shapes, {{-0.35f, 1.3f, 0}, {-0.48f, 0.7f, 0.14f}, {-0.44f, 0.15f, -0.05f}}, 0.3f, 0.16f, 1.1f);
    // The foot's centre height equals its half height, 0.1, which puts the sole at y 0.
    leg.field.shapes.push_back(Ellipsoid({-0.44f, 0.1f, 0.12f}, {0.2f, 0.1f, 0.32f}, 0.06f));
    all.push_back(leg);
    all.push_back(Side(leg, "Thudra_LegR"));
}

// --- the blue one (and the red one, in another colour): gaunt, stooped, a long jaw ---
void Walker(std::vector<Segment>& all) {
    const Skin skin = Hide(0.008f, 14, 21);
    Segment torso{"Walker_Torso", {0, 1.0f, 0}, {}, 0.018f, 1100};
    torso.field.skin = skin;
    torso.field.shapes = {Ellipsoid({0, 1.0f, 0}, {0.24f, 0.16f, 0.18f}),
                          Cone({0, 1.0f, -0.06f}, {0, 1.62f, -0.1f}, 0.1f, 0.11f, 0.06f),
                          Ellipsoid({0, 1.52f, 0.04f}, {0.31f, 0.36f, 0.23f}, 0.1f),
                          Sphere({-0.33f, 1.8f, 0.05f}, 0.11f, 0.1f),
                          Sphere({0.33f, 1.8f, 0.05f}, 0.11f, 0.1f)};
    // Ribs pressing through the skin.
    for (int i = 0; i < 4; ++i) {
        // Ribs at y 1.32, 1.41, 1.50 and 1.59. With a radius of 0.035 they leave grooves 0.02
        // wide, barely more than the 0.018 cell, so a coarser cell would begin to lose them.
        const float y = 1.32f + 0.09f * static_cast<float>(i);
        torso.field.shapes.push_back(Cone({-0.27f, y, 0.1f}, {0.27f, y, 0.1f}, 0.035f, 0.035f, 0.04f));
    }
    // Stores a copy, so the ribs have to be in the list by now.
    all.push_back(torso);

    // Unlike Thudra's, this neck belongs to the head: its cone starts near the pivot, inside the
    // top of the chest, and turns with the skull.
    Segment head{"Walker_Head", {0, 1.88f, 0.1f}, {}, 0.012f, 650};
    head.field.skin = Hide(0.005f, 20, 22);
    head.field.shapes = {Cone({0, 1.84f, 0.08f}, {0, 2.04f, 0.28f}, 0.07f, 0.07f),
                         Ellipsoid({0, 2.13f, 0.38f}, {0.16f, 0.2f, 0.19f}, 0.06f),
                         Carve(Sphere({-0.07f, 2.17f, 0.55f}, 0.045f, 0.015f)),
                         Carve(Sphere({0.07f, 2.17f, 0.55f}, 0.045f, 0.015f)),
                         Glow(Sphere({-0.07f, 2.17f, 0.52f}, 0.03f, 0.0f)),
                         Glow(Sphere({0.07f, 2.17f, 0.52f}, 0.03f, 0.0f))};
    all.push_back(head);

    // No skin is set here, so the jaw keeps the field's default one.
    Segment jaw{"Walker_Jaw", {0, 2.02f, 0.33f}, {}, 0.01f, 300};
    jaw.field.shapes = {Ellipsoid({0, 1.94f, 0.47f}, {0.12f, 0.06f, 0.17f})};
    // Three teeth on a tighter curve than Thudra's: 0.5 * 0.07 draws the outer two back by 0.035,
    // to z 0.565.
    for (float x : {-0.07f, 0.0f, 0.07f})
        jaw.field.shapes.push_back(Cone({x, 1.97f, 0.6f - 0.5f * std::abs(x)}, {x, 2.06f, 0.61f - 0.5f * std::abs(x)},
                                        0.018f, 0.004f, 0.008f));
    all.push_back(jaw);

    Segment arm{"Walker_ArmL", {-0.35f, 1.8f, 0.05f}, {}, 0.012f, 450};
    arm.field.skin = skin;
    // The elbow radius is halfway, 0.0575, and its knuckle 0.0575 * 1.3, about 0.075, which is
    // thicker than the shoulder's 0.07.
    Limb(arm.field.shapes, {{-0.35f, 1.8f, 0.05f}, {-0.45f, 1.34f, 0.12f}, {-0.48f, 0.9f, 0.28f}}, 0.07f, 0.045f, 1.3f);
    // There is no hand shape: the claws leave the limb's last point directly, their 0.026 roots
    // inside its 0.045 end.
    Claws(arm.field.shapes, {-0.48f, 0.9f, 0.28f},
          {{-0.54f, 0.52f, 0.36f}, {-0.48f, 0.5f, 0.42f}, {-0.42f, 0.53f, 0.38f}}, 0.026f, 0.006f);
    all.push_back(arm);
    all.push_back(Side(arm, "Walker_ArmR"));

    Segment leg{"Walker_LegL", {-0.14f, 1.0f, 0}, {}, 0.014f, 350};
    leg.field.skin = skin;
    Limb(leg.field.shapes, {{-0.14f, 1.0f, 0}, {-0.18f, 0.55f, 0.13f}, {-0.16f, 0.08f, -0.02f}}, 0.09f, 0.045f, 1.25f);
    leg.field.shapes.push_back(Ellipsoid({-0.16f, 0.05f, 0.08f}, {0.07f, 0.05f, 0.15f}, 0.03f));
    all.push_back(leg);
    all.push_back(Side(leg, "Walker_LegR"));
}

// --- the bird monsters: a stooped body on backward knees, a hooked beak, ragged wings ---
void Bird(std::vector<Segment>& all) {
    Segment torso{"Bird_Torso", {0, 1.0f, 0}, {}, 0.018f, 1000};
    torso.field.skin = Hide(0.02f, 11, 31);
    torso.field.shapes = {Ellipsoid({0, 1.25f, -0.05f}, {0.34f, 0.4f, 0.45f}),
                          Cone({0, 1.45f, 0.15f}, {0, 1.8f, 0.26f}, 0.14f, 0.09f, 0.1f)};
    // Five tail feathers fan out backwards. Roots spread over x -0.12 to 0.12 and tips over -0.28
    // to 0.28, with the middle tip lowest at y 0.62 and the outer ones at 0.70.
    for (int i = -2; i <= 2; ++i)
        torso.field.shapes.push_back(Cone({0.06f * i, 1.1f, -0.4f}, {0.14f * i, 0.62f + 0.04f * std::abs(i), -0.9f},
                                          0.07f, 0.012f, 0.05f));
    all.push_back(torso);

    Segment head{"Bird_Head", {0, 1.8f, 0.26f}, {}, 0.01f, 600};
    head.field.skin = Hide(0.006f, 18, 32);
    // The beak's hook is a second cone that starts exactly where the first one ends and drops
    // 0.09. The eyes sit on the sides of the head, so the glowing spheres are set inwards in x as
    // well as back in z.
    head.field.shapes = {Ellipsoid({0, 1.9f, 0.33f}, {0.13f, 0.13f, 0.16f}),
                         Cone({0, 1.9f, 0.43f}, {0, 1.83f, 0.78f}, 0.075f, 0.012f, 0.04f),
                         Cone({0, 1.83f, 0.78f}, {0, 1.74f, 0.8f}, 0.014f, 0.004f, 0.02f),
                         Carve(Sphere({-0.095f, 1.95f, 0.4f}, 0.04f, 0.01f)),
                         Carve(Sphere({0.095f, 1.95f, 0.4f}, 0.04f, 0.01f)),
                         Glow(Sphere({-0.085f, 1.95f, 0.39f}, 0.028f, 0.0f)),
                         Glow(Sphere({0.085f, 1.95f, 0.39f}, 0.028f, 0.0f))};
    all.push_back(head);

    Segment wing{"Bird_WingL", {-0.3f, 1.45f, 0}, {}, 0.014f, 700};
    wing.field.skin = Hide(0.01f, 16, 33);
    Limb(wing.field.shapes, {{-0.3f, 1.45f, 0}, {-0.68f, 1.62f, -0.12f}, {-0.95f, 1.05f, -0.2f}}, 0.055f, 0.03f, 1.2f);
    // Ragged feathers hanging from the arm bones, of uneven length.
    const float lengths[7] = {0.55f, 0.7f, 0.45f, 0.8f, 0.6f, 0.75f, 0.5f};
    for (int i = 0; i < 7; ++i) {
        // Runs from 0 at the first feather to 1 at the last; the 6 is the number of lengths less
        // one.
        const float t = static_cast<float>(i) / 6.0f;
        // Four feathers hang from the upper bone at 0, 0.28, 0.57 and 0.85 of its length, and
        // three from the lower bone at 0.33, 0.67 and 1. The factor 1.7 keeps the fourth short of
        // the elbow.
        const vec3 root = i < 4 ? glm::mix(vec3(-0.35f, 1.47f, 0), vec3(-0.68f, 1.62f, -0.12f), t * 1.7f)
                                : glm::mix(vec3(-0.68f, 1.62f, -0.12f), vec3(-0.95f, 1.05f, -0.2f), (t - 0.5f) * 2.0f);
        // Tips drift further outwards along the wing, from 0.05 to 0.10. The sixth feather hangs
        // lowest: its root is at y 1.24 and its length 0.75, so it ends at 0.49.
        wing.field.shapes.push_back(
            Cone(root, root + vec3(-0.05f - 0.05f * t, -lengths[i], -0.04f), 0.045f, 0.01f, 0.03f));
    }
    all.push_back(wing);
    all.push_back(Side(wing, "Bird_WingR"));

    Segment leg{"Bird_LegL", {-0.15f, 0.95f, 0}, {}, 0.01f, 400};
    Limb(leg.field.shapes, {{-0.15f, 0.95f, 0}, {-0.2f, 0.55f, 0.12f}, {-0.18f, 0.07f, -0.1f}}, 0.08f, 0.03f, 1.3f);
    // Three toes point forwards and the fourth backwards, to z -0.25 from an ankle at -0.1.
    Claws(leg.field.shapes, {-0.18f, 0.06f, -0.1f},
          {{-0.3f, 0.02f, 0.12f}, {-0.18f, 0.02f, 0.18f}, {-0.06f, 0.02f, 0.12f}, {-0.18f, 0.02f, -0.25f}}, 0.025f, 0.008f);
    all.push_back(leg);
    all.push_back(Side(leg, "Bird_LegR"));
}

// --- the Grisk: thin, too tall, a joint too many in every limb. Centred like the capsule it
// replaces: y from -0.9 to 0.95 about its object ---
void Grisk(std::vector<Segment>& all) {
    const Skin skin = Hide(0.004f, 24, 41);
    Segment torso{"Grisk_Torso", {0, -0.15f, 0}, {}, 0.008f, 700};
    torso.field.skin = skin;
    // The shoulder bar ends at x 0.14 with a radius of 0.04, so it reaches past the arm pivots at
    // 0.15 and closes the joint.
    torso.field.shapes = {Sphere({0, -0.15f, 0}, 0.09f), Cone({0, -0.12f, 0}, {0, 0.44f, 0.03f}, 0.07f, 0.1f, 0.04f),
                          Cone({-0.14f, 0.42f, 0}, {0.14f, 0.42f, 0}, 0.04f, 0.04f, 0.04f),
                          Cone({0, 0.44f, 0.03f}, {0, 0.62f, 0.06f}, 0.035f, 0.03f, 0.02f)};
    all.push_back(torso);

    Segment head{"Grisk_Head", {0, 0.6f, 0.05f}, {}, 0.006f, 550};
    head.field.skin = skin;
    // The mouth is a slit 0.024 high, four cells of 0.006. A cell as coarse as the torsos of the
    // larger monsters use could miss it entirely.
    head.field.shapes = {Ellipsoid({0, 0.75f, 0.07f}, {0.085f, 0.16f, 0.1f}),
                         Carve(Ellipsoid({0, 0.64f, 0.16f}, {0.05f, 0.012f, 0.04f}, 0.008f))};
    // Two pairs of eyes, the lower smaller.
    for (auto [y, r] : {std::pair{0.8f, 0.022f}, std::pair{0.735f, 0.014f}})
        for (float x : {-0.04f, 0.04f}) {
            // Sockets scale with the eye, 0.0286 for the upper pair and 0.0182 for the lower,
            // leaving a dark rim around a glow set 0.015 further back.
            head.field.shapes.push_back(Carve(Sphere({x, y, 0.165f}, r * 1.3f, 0.006f)));
            head.field.shapes.push_back(Glow(Sphere({x, y, 0.15f}, r, 0.0f)));
        }
    all.push_back(head);

    Segment arm{"Grisk_ArmL", {-0.15f, 0.42f, 0}, {}, 0.007f, 500};
    arm.field.skin = skin;
    // Five points make four bones and three knuckles. The radii there are 0.0275, 0.025 and
    // 0.0225, and the factor 1.6 swells them to 0.044, 0.04 and 0.036.
    Limb(arm.field.shapes,
         {{-0.15f, 0.42f, 0}, {-0.3f, 0.22f, 0.05f}, {-0.34f, -0.04f, 0.15f}, {-0.3f, -0.3f, 0.22f}, {-0.28f, -0.5f, 0.2f}},
         0.03f, 0.02f, 1.6f);
    Claws(arm.field.shapes, {-0.28f, -0.5f, 0.2f},
          {{-0.33f, -0.74f, 0.24f}, {-0.28f, -0.76f, 0.27f}, {-0.23f, -0.73f, 0.24f}}, 0.012f, 0.003f);
    all.push_back(arm);
    all.push_back(Side(arm, "Grisk_ArmR"));

    // The hip lies about 0.086 from the centre of the torso's 0.09 pelvis sphere, so it is just
    // covered; moving it outwards would expose the joint.
    Segment leg{"Grisk_LegL", {-0.07f, -0.2f, 0}, {}, 0.007f, 400};
    leg.field.skin = skin;
    Limb(leg.field.shapes, {{-0.07f, -0.2f, 0}, {-0.15f, -0.45f, 0.1f}, {-0.12f, -0.68f, -0.06f}, {-0.12f, -0.88f, 0.03f}},
         0.035f, 0.022f, 1.6f);
    leg.field.shapes.push_back(Cone({-0.12f, -0.89f, 0.0f}, {-0.12f, -0.9f, 0.14f}, 0.02f, 0.008f, 0.01f));
    all.push_back(leg);
    all.push_back(Side(leg, "Grisk_LegR"));
}

// --- the snail: a wet body, a spiral shell, eyes on stalks. In the metres of its object
// (the body's origin 0.6 above the ground) ---
void Snail(std::vector<Segment>& all) {
    // Shapes are laid out from the ground up, and subtracting the pivot shifts them to the
    // object's origin: the body's centre at y 0.3 is stored as -0.3.
    Segment body{"Snail_Body", {0, 0.6f, 0}, {}, 0.03f, 1100};
    body.field.skin = Hide(0.015f, 6, 51);
    body.field.shapes = {Ellipsoid({0, 0.3f, 0.0f}, {0.7f, 0.32f, 1.4f}),
                         Cone({0, 0.45f, 0.85f}, {0, 1.05f, 1.05f}, 0.4f, 0.3f, 0.2f),
                         Cone({-0.15f, 0.85f, 1.3f}, {-0.3f, 0.45f, 1.6f}, 0.06f, 0.02f, 0.05f),
                         Cone({0.15f, 0.85f, 1.3f}, {0.3f, 0.45f, 1.6f}, 0.06f, 0.02f, 0.05f),
                         Carve(Ellipsoid({0, 0.8f, 1.36f}, {0.18f, 0.05f, 0.06f}, 0.03f))};
    all.push_back(body);

    Segment shell{"Snail_Shell", {0, 1.4f, -0.4f}, {}, 0.03f, 1100};
    shell.field.skin = Hide(0.01f, 9, 52);
    // Spheres along a shrinking spiral about the X axis, drifting sideways as they wind in.
    for (int i = 0; i < 22; ++i) {
        // The spiral turns 0.42 radians a step, 8.82 in all or about 1.4 turns. Radius and
        // distance from the axis shrink by the same 0.87, so the spheres keep overlapping: the
        // first two are about 0.23 apart with radii of 0.62 and 0.54.
        const float a = 0.42f * static_cast<float>(i);
        const float r = 0.62f * std::pow(0.87f, static_cast<float>(i));
        const float d = 0.55f * std::pow(0.87f, static_cast<float>(i));
        shell.field.shapes.push_back(
            Sphere({0.02f * static_cast<float>(i), 1.4f + d * std::sin(a) * 0.9f, -0.4f - d * std::cos(a)}, r, 0.12f));
    }
    all.push_back(shell);

    // The pivot is the eyeball's centre, not the stalk's foot, so a turn leaves the eye in place
    // and swings the foot. That foot is sunk in the neck, about 0.27 from the centre of its 0.3
    // end.
    Segment eye{"Snail_EyeL", {-0.35f, 1.9f, 1.0f}, {}, 0.012f, 350};
    eye.field.shapes = {Cone({-0.25f, 1.05f, 0.95f}, {-0.35f, 1.85f, 1.0f}, 0.08f, 0.045f, 0.04f),
                        Glow(Sphere({-0.35f, 1.9f, 1.0f}, 0.12f, 0.03f))};
    all.push_back(eye);
    all.push_back(Side(eye, "Snail_EyeR"));
}

// --- a sleeping monster curled on a ward bed, one long arm hanging over the edge; in the unit
// box its object scales (0.9 x 0.6 x 1.8 m), so the head lies at +Z ---
void Sleeper(std::vector<Segment>& all) {
    // The object's uneven scale stretches these shapes, so they are squashed beforehand. The
    // head's half sizes of 0.3, 0.4 and 0.13 come out at 0.27, 0.24 and 0.234 m, almost round; a
    // sphere here would end up long in z.
    Segment s{"Sleeper", {0, 0, 0}, {}, 0.018f, 1100};
    s.field.skin = Hide(0.015f, 9, 61);
    s.field.shapes = {Ellipsoid({0, -0.1f, -0.08f}, {0.42f, 0.36f, 0.36f}),
                      // The head on its side, a long snout and ears laid back.
                      Ellipsoid({0.02f, 0.0f, 0.3f}, {0.3f, 0.4f, 0.13f}, 0.12f),
                      Cone({0.02f, -0.05f, 0.38f}, {0.0f, -0.15f, 0.55f}, 0.14f, 0.07f, 0.06f),
                      Cone({-0.18f, 0.3f, 0.3f}, {-0.34f, 0.45f, 0.12f}, 0.07f, 0.015f, 0.05f),
                      Cone({0.2f, 0.3f, 0.3f}, {0.36f, 0.45f, 0.12f}, 0.07f, 0.015f, 0.05f),
                      // Shut eyes: two creases.
                      Carve(Ellipsoid({-0.11f, 0.1f, 0.43f}, {0.08f, 0.015f, 0.03f}, 0.01f)),
                      Carve(Ellipsoid({0.13f, 0.1f, 0.43f}, {0.08f, 0.015f, 0.03f}, 0.01f)),
                      // Knees drawn up, and the arm hanging off the bed to the floor.
                      Cone({-0.35f, -0.2f, 0.1f}, {-0.2f, -0.35f, 0.42f}, 0.1f, 0.07f, 0.06f),
                      Cone({-0.3f, -0.3f, -0.3f}, {0.1f, -0.4f, -0.48f}, 0.12f, 0.06f, 0.08f),
                      Cone({0.3f, -0.05f, 0.05f}, {0.62f, -0.35f, 0.12f}, 0.09f, 0.07f, 0.05f),
                      Cone({0.62f, -0.35f, 0.12f}, {0.66f, -1.05f, 0.2f}, 0.07f, 0.05f, 0.03f)};
    // Starts at the end of the hanging arm, which leaves the unit box on purpose: y -1.05 becomes
    // 0.63 m below the object's centre.
    Claws(s.field.shapes, {0.66f, -1.05f, 0.2f}, {{0.6f, -1.22f, 0.26f}, {0.68f, -1.24f, 0.28f}, {0.74f, -1.2f, 0.24f}},
          0.03f, 0.006f);
    // A ridge of knobs along its back.
    for (int i = 0; i < 5; ++i)
        s.field.shapes.push_back(Sphere({-0.05f, 0.24f - 0.02f * std::abs(i - 2), -0.32f + 0.13f * i}, 0.07f, 0.06f));
    all.push_back(s);
}

// --- the chicks of the nest; in the unit box their objects scale ---
void Chick(std::vector<Segment>& all) {
    Segment s{"Chick", {0, 0, 0}, {}, 0.025f, 700};
    // The strongest relief of the set: an amplitude of 0.035 is larger than the 0.025 cell.
    s.field.skin = Hide(0.035f, 7, 71);
    s.field.shapes = {Ellipsoid({0, -0.08f, -0.05f}, {0.42f, 0.38f, 0.42f}),
                      Sphere({0, 0.28f, 0.22f}, 0.24f, 0.12f),
                      Cone({0, 0.28f, 0.42f}, {0, 0.18f, 0.72f}, 0.1f, 0.015f, 0.04f),
                      Cone({-0.38f, 0.0f, -0.1f}, {-0.5f, -0.25f, -0.35f}, 0.08f, 0.02f, 0.06f),
                      Cone({0.38f, 0.0f, -0.1f}, {0.5f, -0.25f, -0.35f}, 0.08f, 0.02f, 0.06f),
                      Carve(Sphere({-0.13f, 0.35f, 0.42f}, 0.07f, 0.02f)),
                      Carve(Sphere({0.13f, 0.35f, 0.42f}, 0.07f, 0.02f)),
                      Glow(Sphere({-0.12f, 0.35f, 0.38f}, 0.055f, 0.0f)),
                      Glow(Sphere({0.12f, 0.35f, 0.38f}, 0.055f, 0.0f))};
    all.push_back(s);
}

// --- the captain: a towering figure in a long coat and peaked cap, arms to its knees ---
void Captain(std::vector<Segment>& all) {
    const Skin cloth = Hide(0.012f, 8, 81);
    Segment torso{"Captain_Torso", {0, 1.4f, 0}, {}, 0.03f, 1200};
    torso.field.skin = cloth;
    // The coat is one cone that widens from 0.42 at the chest to 0.6 at the hem, and the bar
    // across the shoulders gives the arms their roots.
    torso.field.shapes = {Cone({0, 2.15f, 0}, {0, 0.35f, -0.05f}, 0.42f, 0.6f, 0.1f),
                          Cone({-0.58f, 2.22f, 0}, {0.58f, 2.22f, 0}, 0.2f, 0.2f, 0.2f),
                          Cone({0, 2.2f, 0.05f}, {0, 2.45f, 0.06f}, 0.13f, 0.11f, 0.08f),
                          // Epaulettes and the coat's open front.
                          Ellipsoid({-0.6f, 2.4f, 0}, {0.18f, 0.04f, 0.14f}, 0.03f),
                          Ellipsoid({0.6f, 2.4f, 0}, {0.18f, 0.04f, 0.14f}, 0.03f),
                          Carve(Cone({0, 1.7f, 0.55f}, {0, 0.3f, 0.7f}, 0.05f, 0.2f, 0.05f))};
    all.push_back(torso);

    Segment head{"Captain_Head", {0, 2.42f, 0.05f}, {}, 0.009f, 700};
    head.field.skin = Hide(0.006f, 16, 82);
    // The cap's peak is the thinnest solid here, 0.05 from top to underside, or between five and
    // six cells of 0.009.
    head.field.shapes = {Ellipsoid({0, 2.62f, 0.06f}, {0.19f, 0.27f, 0.21f}),
                         Ellipsoid({0, 2.88f, 0.05f}, {0.25f, 0.08f, 0.27f}, 0.03f),
                         Ellipsoid({0, 2.82f, 0.24f}, {0.19f, 0.025f, 0.14f}, 0.02f),
                         Carve(Sphere({-0.08f, 2.67f, 0.26f}, 0.05f, 0.015f)),
                         Carve(Sphere({0.08f, 2.67f, 0.26f}, 0.05f, 0.015f)),
                         Glow(Sphere({-0.08f, 2.67f, 0.23f}, 0.034f, 0.0f)),
                         Glow(Sphere({0.08f, 2.67f, 0.23f}, 0.034f, 0.0f))};
    all.push_back(head);

    Segment jaw{"Captain_Jaw", {0, 2.5f, 0.1f}, {}, 0.012f, 300};
    jaw.field.shapes = {Ellipsoid({0, 2.42f, 0.14f}, {0.14f, 0.11f, 0.14f})};
    all.push_back(jaw);

    // The shoulder lies 0.04 beyond the end of the torso's bar, well within that bar's radius of
    // 0.2.
    Segment arm{"Captain_ArmL", {-0.62f, 2.22f, 0}, {}, 0.022f, 550};
    arm.field.skin = cloth;
    Limb(arm.field.shapes, {{-0.62f, 2.22f, 0}, {-0.72f, 1.55f, 0.08f}, {-0.76f, 0.95f, 0.26f}}, 0.16f, 0.1f, 1.1f);
    arm.field.shapes.push_back(Ellipsoid({-0.76f, 0.85f, 0.3f}, {0.09f, 0.1f, 0.12f}, 0.04f));
    Claws(arm.field.shapes, {-0.76f, 0.82f, 0.32f},
          {{-0.84f, 0.55f, 0.42f}, {-0.76f, 0.52f, 0.46f}, {-0.68f, 0.55f, 0.42f}}, 0.03f, 0.006f);
    all.push_back(arm);
    all.push_back(Side(arm, "Captain_ArmR"));

    Segment leg{"Captain_LegL", {-0.22f, 0.9f, 0}, {}, 0.022f, 300};
    leg.field.skin = cloth;
    // One straight cone instead of a Limb, so there is no knee. The hip reaches 0.22 + 0.15 = 0.37
    // from the middle, where the coat is about 0.54 in radius, so the leg's top stays hidden.
    leg.field.shapes = {Cone({-0.22f, 0.9f, 0}, {-0.25f, 0.12f, 0}, 0.15f, 0.11f),
                        Ellipsoid({-0.25f, 0.08f, 0.08f}, {0.13f, 0.09f, 0.24f}, 0.05f)};
    all.push_back(leg);
    all.push_back(Side(leg, "Captain_LegR"));
}

// Each maker appends its segments to the same list, 39 in all, and this order is the order of both
// the pivot listing and the build log. A new monster needs an entry here to be built.
std::vector<Segment> AllSegments() {
    std::vector<Segment> all;
    for (auto make : {Thudra, Walker, Bird, Grisk, Snail, Sleeper, Chick, Captain}) make(all);
    return all;
}

}  // namespace

// Returns 2 for wrong usage, 1 when a mesh cannot be written and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: build_meshes <out dir> | --pivots\n");
        return 2;
    }
    const std::vector<Segment> all = AllSegments();
    // Checked before the argument is taken as a directory. Pivots come straight from the segment
    // list, so nothing is meshed or written.
    if (std::string(argv[1]) == "--pivots") {
        for (const Segment& s : all) std::printf("%-16s %7.3f %7.3f %7.3f\n", s.name.c_str(), s.pivot.x, s.pivot.y, s.pivot.z);
        return 0;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "meshes";
    // A directory that already exists is no error, so repeated builds can use the same output.
    std::filesystem::create_directories(dir);
    size_t bytes = 0, triangles = 0;
    for (const Segment& s : all) {
        SurfaceStats stats;
        const engine::MeshFileData mesh = MeshSurface(s.field, s.pivot, s.cell, s.triangles, &stats);
        const std::vector<uint8_t> data = engine::EncodeMeshFile(mesh);
        const std::filesystem::path file = dir / (s.name + ".mesh");
        const std::filesystem::path part = dir / (s.name + ".mesh.part");
        {
            // The inner block closes the stream before the rename, so the buffered bytes are
            // flushed before the file takes its final name.
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
            if (!out) {
                std::fprintf(stderr, "build_meshes: cannot write %s\n", part.string().c_str());
                return 1;
            }
        }
        // Replaces the mesh of an earlier build. Until this point the final name still holds the
        // old file, so a run that stops halfway leaves no partial mesh under it.
        std::filesystem::rename(part, file);
        bytes += data.size();
        triangles += stats.triangles;
        // part1First counts indices, hence the division to show a triangle number.
        std::printf("%-16s %6zu -> %5zu triangles, %5zu vertices, %6zu bytes, part 1 from %u\n", s.name.c_str(),
                    stats.rawTriangles, stats.triangles, stats.vertices, data.size(), mesh.part1First / 3);
    }
    std::printf("build_meshes: %zu meshes, %zu triangles, %zu bytes\n", all.size(), triangles, bytes);
    // Written after the loop, so a run that fails on a mesh returns without updating the stamp.
    std::ofstream(dir / "meshes.stamp") << all.size() << " meshes\n";
    return 0;
}
