// Field checks of the physics components, degenerate colliders at run time, the layer table.
#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsLayers.h"

using namespace engine;
using namespace physicstest;

namespace {
// Feeds invalid values into three places and checks how each is refused. The first test builds
// components that belong to no object and asks only CheckFields(), so no stepping is involved. The
// second puts bad colliders into a running world, where refusal shows as a missing body, a logged
// error and a ray that passes through. The third loads layer tables into LayerTable, which all
// tests share; the base fixture resets it before and after each test, so the replacement table
// does not leak.
class ColliderFieldsTest : public PhysicsTest {};

struct FieldCase {
    const char* what;
    std::function<std::unique_ptr<Component>()> make;
    // Matched as a substring of the message, so the wording around it may change freely.
    const char* reasonHas;  // "" when the fields are fine
};

// T has to be named at the call, as With<BoxCollider>(...), because it cannot be deduced from a
// lambda. The setter is copied into the returned maker, which builds a fresh component on each
// call.
template <class T>
std::function<std::unique_ptr<Component>()> With(std::function<void(T&)> set) {
    return [set] {
        // Kept as the concrete type until the setter has run, since the setter takes a T&; only
        // then is it handed over as a Component.
        auto c = std::make_unique<T>();
        set(*c);
        return std::unique_ptr<Component>(std::move(c));
    };
}
}  // namespace

TEST_F(ColliderFieldsTest, CheckFieldsRefusesDegenerateShapesWithTheReason) {
    const float nan = std::nanf("");
    const FieldCase cases[] = {
        {"default box", With<BoxCollider>([](BoxCollider&) {}), ""},
        {"flat box", With<BoxCollider>([](BoxCollider& b) { b.size = {1, 0, 1}; }), "size must be"},
        {"inside-out box", With<BoxCollider>([](BoxCollider& b) { b.size = {1, -2, 1}; }), "got (1, -2, 1)"},
        {"NaN box", With<BoxCollider>([&](BoxCollider& b) { b.size.x = nan; }), "size must be"},
        {"NaN centre", With<BoxCollider>([&](BoxCollider& b) { b.center.y = nan; }), "center must be finite"},
        {"sphere", With<SphereCollider>([](SphereCollider&) {}), ""},
        {"zero sphere", With<SphereCollider>([](SphereCollider& s) { s.radius = 0; }), "radius must be"},
        {"infinite sphere", With<SphereCollider>([](SphereCollider& s) { s.radius = INFINITY; }), "radius must be"},
        {"capsule", With<CapsuleCollider>([](CapsuleCollider&) {}), ""},
        {"short capsule is a sphere", With<CapsuleCollider>([](CapsuleCollider& c) { c.height = 0.5f; }), ""},
        {"capsule without height", With<CapsuleCollider>([](CapsuleCollider& c) { c.height = 0; }), "height must be"},
        {"bad axis", With<CapsuleCollider>([](CapsuleCollider& c) { c.direction = static_cast<CapsuleDirection>(7); }),
         "direction must be"},
        {"mover", With<CharacterController>([](CharacterController&) {}), ""},
        {"mover radius", With<CharacterController>([](CharacterController& c) { c.radius = -1; }), "radius must be"},
        {"mover step", With<CharacterController>([](CharacterController& c) { c.stepOffset = 3; }),
         "stepOffset must be below height"},
        {"mover slope", With<CharacterController>([](CharacterController& c) { c.slopeLimit = 120; }), "slopeLimit"},
        {"body", With<Rigidbody>([](Rigidbody&) {}), ""},
        {"massless body", With<Rigidbody>([](Rigidbody& r) { r.mass = 0; }), "mass must be"},
        {"negative drag", With<Rigidbody>([](Rigidbody& r) { r.drag = -1; }), "drag must be"},
    };
    for (const FieldCase& c : cases) {
        std::string why = c.make()->CheckFields();
        // An empty reason needs its own exact comparison: find("") succeeds on any string, so a
        // default component that was wrongly refused would pass.
        if (std::string(c.reasonHas).empty()) EXPECT_EQ(why, "") << c.what;
        else EXPECT_NE(why.find(c.reasonHas), std::string::npos) << c.what << ": " << why;
    }
}

TEST_F(ColliderFieldsTest, ADegenerateColliderAtRunTimeIsLeftOutWithOneErrorAndTakenBackWhenFixed) {
    BoxCollider* box = Box("Plank", {0, 0, 5}, {2, 2, 0});
    BoxCollider* scaled = Box("Squashed", {0, 0, 8}, {2, 2, 2});
    // The size is valid here; it is the zero z scale that flattens the box, so the world scale has
    // to count too.
    scaled->transform()->SetLocalScale({1, 1, 0});
    StepFrames(3);
    EXPECT_FALSE(physics().HasBody(*box));
    EXPECT_FALSE(physics().HasBody(*scaled));
    int plankErrors = 0;
    // Each matching message adds 1. Three steps with the bad size must still give a total of 1,
    // not one error per step.
    for (const auto& e : log.errors) plankErrors += e.find("Plank") != std::string::npos;
    EXPECT_EQ(plankErrors, 1);
    EXPECT_TRUE(log.Contains("collider left out of physics: size must be finite"));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::AllLayers));

    box->size = {2, 2, 1};
    // No step runs before the next ray, so the query itself must take the box back. Squashed is
    // still flat and cannot be the one hit.
    box->Changed();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::AllLayers, hit));
    EXPECT_EQ(hit.gameObject()->name, "Plank");
}

TEST_F(ColliderFieldsTest, LayerNamesMasksAndTheContentLayerTable) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::LayerToName(3), "Player");
    EXPECT_EQ(LayerMask::GetMask({"Player", "Enemy"}), (1 << 3) | (1 << 4));
    // The unknown name adds no bit and is logged, leaving 8 from Player alone.
    EXPECT_EQ(LayerMask::GetMask({"Player", "Nowhere"}), 1 << 3);
    EXPECT_TRUE(log.Contains("no layer named 'Nowhere'"));
    EXPECT_TRUE(LayerMask(LayerMask::GetMask({"Ground"})).Contains(5));
    LayerMask byName;  // as scene data gives it: {"names": ["Ground", "Enemy"], "value": 1}
    byName.names = {"Ground", "Enemy"};
    byName.value = 1;
    // Names and value are combined: 1 | 32 | 16 = 49.
    EXPECT_EQ(byName.bits(), 1 | (1 << 5) | (1 << 4));
    EXPECT_EQ(byName.Check(), "");
    byName.names.push_back("Nowhere");
    EXPECT_EQ(byName.Check(), "no layer named 'Nowhere'");

    PhysicsLayers bad;
    bad.layers = {"Default", "Ignore Raycast", "Walls", "Walls"};
    EXPECT_NE(bad.OnLoaded().find("'Walls' is used twice"), std::string::npos);
    // The refused list has no Ground, so had any of it been applied this would give -1.
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 5) << "a refused table changes nothing";
    PhysicsLayers unknownPair;
    unknownPair.layers = {"Default", "Ignore Raycast", "Walls"};
    // The layer list is valid this time; one bad pair is enough to refuse the whole table.
    unknownPair.ignoreCollisions = {{"Walls", "Ghosts"}};
    EXPECT_NE(unknownPair.OnLoaded().find("unknown layer 'Ghosts'"), std::string::npos);
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 5);

    PhysicsLayers good;
    good.layers = {"Default", "Ignore Raycast", "Walls", "Ghosts"};
    good.ignoreCollisions = {{"Walls", "Ghosts"}};
    EXPECT_EQ(good.OnLoaded(), "");
    // A layer's number is its position in the list, so Walls is 2 and Ghosts 3.
    EXPECT_EQ(LayerMask::NameToLayer("Ghosts"), 3);
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1);
    // None of its three names exist in the new table, so only the plain value 1 is left.
    EXPECT_EQ(byName.bits(), 1) << "names resolve again against the new table";
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(2, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(2, 2));
}
