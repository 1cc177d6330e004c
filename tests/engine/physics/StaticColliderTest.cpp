// Static colliders are left alone while nothing about them changes; any change in place (a
// field, the layer, the object or a parent moved, scaled or re-parented) is seen by the next query.
#include <functional>

#include "PhysicsTestSupport.h"
#include "engine/physics/CapsuleCollider.h"

using namespace engine;
using namespace physicstest;

namespace {
class StaticColliderTest : public PhysicsTest {
public:
    using PhysicsTest::Box;
    using PhysicsTest::Make;
};

TEST_F(StaticColliderTest, AChangeInPlaceIsSeenByTheNextQueryAndSteadyOnesAreNotReRead) {
    struct Case {
        const char* name;
        std::function<Collider*(StaticColliderTest&)> build;  // a static collider met by the ray at 4 m
        std::function<void(Collider&)> change;
        float distance;  // where the ray meets it afterwards; < 0 for not at all
    };
    auto box = [](StaticColliderTest& t) { return t.Box("Target", {0, 0, 5}, {2, 2, 2}); };
    // The box under one or two holders at the origin.
    auto held = [](int levels) {
        return [levels](StaticColliderTest& t) -> Collider* {
            GameObject* parent = nullptr;
            for (int i = 0; i < levels; ++i) parent = t.Make("Holder" + std::to_string(i), parent);
            BoxCollider* b = t.Box("Target", {0, 0, 5}, {2, 2, 2}, false, 0, parent);
            return b;
        };
    };
    auto top = [](Collider& c) {
        Transform* t = c.transform();
        while (t->parent()) t = t->parent();
        return t;
    };
    auto capsule = [](CapsuleDirection direction) {
        return [direction](StaticColliderTest& t) -> Collider* {
            GameObject* go = t.Make("Target");
            go->transform.SetPosition({0, 0, 5});
            auto* c = go->AddComponent<CapsuleCollider>();
            c->direction = direction;
            return c;
        };
    };
    auto sphere = [](StaticColliderTest& t) -> Collider* {
        GameObject* go = t.Make("Target");
        go->transform.SetPosition({0, 0, 5});
        go->AddComponent<SphereCollider>()->radius = 1;
        return go->GetComponent<SphereCollider>();
    };
    const Case cases[] = {
        {"size", box, [](Collider& c) { static_cast<BoxCollider&>(c).size = {2, 2, 4}; }, 3},
        {"center", box, [](Collider& c) { c.center = {0, 0, -1}; }, 3},
        {"own position", box, [](Collider& c) { c.transform()->SetPosition({0, 0, 6}); }, 5},
        {"layer", box, [](Collider& c) { c.gameObject()->layer = LayerTable::kIgnoreRaycastLayer; }, -1},
        {"made a trigger", box, [](Collider& c) { c.isTrigger = true; }, -1},
        {"parent moved", held(1), [&](Collider& c) { top(c)->SetPosition({0, 0, 1}); }, 5},
        {"grandparent moved", held(2), [&](Collider& c) { top(c)->SetPosition({0, 0, -1}); }, 3},
        {"parent scaled", held(1), [&](Collider& c) { top(c)->SetLocalScale({1, 1, 2}); }, 8},
        {"re-parented", box,
         [](Collider& c) {
             GameObject* other = c.world().CreateObject("Other");
             other->transform.SetPosition({0, 0, 2});
             c.transform()->SetParent(&other->transform, false);
         },
         6},
        {"sphere radius", sphere, [](Collider& c) { static_cast<SphereCollider&>(c).radius = 2; }, 3},
        {"capsule turned", capsule(CapsuleDirection::Y),
         [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = CapsuleDirection::Z; }, 4},
        {"capsule height", capsule(CapsuleDirection::Z),
         [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 4; }, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Collider* c = k.build(*this);
        StepFrames(2);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::DefaultRaycastLayers, hit));
        // A capsule upright meets the ray at its radius (0.5), lying along it at its cap.
        const bool upright = dynamic_cast<CapsuleCollider*>(c) &&
                             static_cast<CapsuleCollider*>(c)->direction == CapsuleDirection::Y;
        EXPECT_NEAR(hit.distance, upright ? 4.5f : 4.0f, 5e-3f);
        const uint64_t steady = physics().SyncCount(*c);
        StepFrames(3);
        EXPECT_EQ(physics().SyncCount(*c), steady) << "re-read although nothing changed";

        k.change(*c);
        const bool met = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::DefaultRaycastLayers, hit);
        EXPECT_EQ(met, k.distance >= 0);
        if (met && k.distance >= 0) {
            EXPECT_NEAR(hit.distance, k.distance, 5e-3f);
        }
        StepFrames(1);
        const uint64_t after = physics().SyncCount(*c);
        StepFrames(3);
        EXPECT_EQ(physics().SyncCount(*c), after) << "watched again after the change";

        world->Destroy(top(*c)->gameObject());
        StepFrames(1);
    }
}

}  // namespace
