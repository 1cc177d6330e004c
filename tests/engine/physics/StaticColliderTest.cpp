// Static colliders are left alone while nothing about them changes; any change (a field or the
// layer changed in place and announced with Changed(), the object or a parent moved, scaled or
// re-parented) is seen by the next query.
#include <functional>
#include <vector>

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
        {"size", box, [](Collider& c) { static_cast<BoxCollider&>(c).size = {2, 2, 4}; c.Changed(); }, 3},
        {"center", box, [](Collider& c) { c.center = {0, 0, -1}; c.Changed(); }, 3},
        {"own position", box, [](Collider& c) { c.transform()->SetPosition({0, 0, 6}); }, 5},
        {"layer", box, [](Collider& c) { c.gameObject()->layer = LayerTable::kIgnoreRaycastLayer; c.Changed(); }, -1},
        {"made a trigger", box, [](Collider& c) { c.isTrigger = true; c.Changed(); }, -1},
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
        {"sphere radius", sphere, [](Collider& c) { static_cast<SphereCollider&>(c).radius = 2; c.Changed(); }, 3},
        {"capsule turned", capsule(CapsuleDirection::Y),
         [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = CapsuleDirection::Z; c.Changed(); }, 4},
        {"capsule height", capsule(CapsuleDirection::Z),
         [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 4; c.Changed(); }, 3},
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

namespace {
// Moving one holder re-reads the colliders under it and nothing else; the colliders under a
// holder that did not move cost no re-read, however many there are.
TEST_F(StaticColliderTest, OnlyCollidersUnderAMovedTransformAreReRead) {
    GameObject* moved = Make("Moved");
    GameObject* still = Make("Still");
    std::vector<BoxCollider*> under[2];
    for (int i = 0; i < 20; ++i) {
        under[0].push_back(Box("A", {static_cast<float>(i) * 3, 0, 5}, {1, 1, 1}, false, 0, moved));
        under[1].push_back(Box("B", {static_cast<float>(i) * 3, 0, -5}, {1, 1, 1}, false, 0, still));
    }
    StepFrames(2);
    auto counts = [&](int k) {
        std::vector<uint64_t> out;
        for (BoxCollider* b : under[k]) out.push_back(physics().SyncCount(*b));
        return out;
    };
    const auto before0 = counts(0), before1 = counts(1);
    moved->transform.SetPosition({0, 0, 1});
    moved->transform.SetPosition({0, 0, 2});  // twice in one frame: read once
    StepFrames(1);
    const auto after0 = counts(0);
    for (size_t i = 0; i < after0.size(); ++i) EXPECT_EQ(after0[i], before0[i] + 1) << i;
    EXPECT_EQ(counts(1), before1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::DefaultRaycastLayers, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 5e-3f) << "the first box moved with its holder";

    // A holder re-parented under the moved one takes its colliders along on the next move.
    still->transform.SetParent(&moved->transform, true);
    StepFrames(1);
    moved->transform.SetPosition({0, 0, 0});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 20, Physics::DefaultRaycastLayers, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 5e-3f);
    // A field changed without Changed() is the caller's fault; with it, the next query sees it.
    under[1][0]->size = {1, 1, 3};
    under[1][0]->Changed();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 20, Physics::DefaultRaycastLayers, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 5e-3f);
}
}  // namespace
