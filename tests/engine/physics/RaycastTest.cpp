// Rays: the nearest solid collider on the ray, triggers and masked layers skipped.
#include "PhysicsTestSupport.h"

using namespace engine;
using namespace physicstest;

namespace {
class RaycastTest : public PhysicsTest {};
}  // namespace

TEST_F(RaycastTest, HitsTheNearestSolidBoxAndSkipsTriggersAndMaskedLayers) {
    const int enemy = LayerMask::NameToLayer("Enemy");
    Box("Far", {0, 0, 9}, {2, 2, 1});
    Box("Near", {0, 0, 6}, {2, 2, 1});
    Box("Volume", {0, 0, 3}, {4, 4, 1}, /*trigger=*/true);           // triggers never stop a ray
    Box("Masked", {0, 0, 2}, {2, 2, 1}, false, enemy);               // not in the mask below
    Box("IgnoreRaycast", {0, 0, 1.5f}, {2, 2, 0.2f}, false, LayerTable::kIgnoreRaycastLayer);
    Box("Aside", {5, 0, 4}, {1, 1, 1});

    RaycastHit hit;
    int32_t mask = Physics::DefaultRaycastLayers & ~(1 << enemy);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, mask, hit));
    EXPECT_EQ(hit.gameObject()->name, "Near");
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 5.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.transform(), &hit.gameObject()->transform);

    // The default mask includes Enemy; only "Ignore Raycast" is left out.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::DefaultRaycastLayers, hit));
    EXPECT_EQ(hit.gameObject()->name, "Masked");
    // Too short to reach anything solid.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 1.2f, mask, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100, mask, hit));

    std::vector<RaycastHit> all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, Physics::AllLayers);
    std::vector<std::string> names;
    for (const auto& h : all) names.push_back(h.gameObject()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"IgnoreRaycast", "Masked", "Near", "Far"}));
}

TEST_F(RaycastTest, SeesCollidersMovedRotatedOrSwitchedSinceTheLastStep) {
    BoxCollider* box = Box("Door", {0, 0, 5}, {4, 4, 0.2f});
    StepFrames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);

    // Moved by code (as a tween would) between steps: the very next ray sees it.
    box->transform()->SetPosition({0, 0, 8});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, 7.9f, 1e-3f);

    // A parent's move carries the child's collider.
    GameObject* hinge = Make("Hinge");
    box->transform()->SetParent(&hinge->transform);
    hinge->transform.SetPosition({0, 0, -2});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, 5.9f, 1e-3f);

    // Swung open by 90 degrees about Y: the thin door no longer blocks the ray.
    hinge->transform.SetEulerAngles({0, 90, 0});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::AllLayers, hit));
    hinge->transform.SetEulerAngles({0, 0, 0});

    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::AllLayers, hit));
    box->SetEnabled(true);
    box->size = {4, 4, 2};  // a field changed in place
    box->Changed();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    box->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::AllLayers, hit));
}

TEST_F(RaycastTest, StartsInsideAColliderWithoutHittingItAndRefusesBadInput) {
    Box("Around", {0, 0, 0}, {4, 4, 4});
    Box("Ahead", {0, 0, 10}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::AllLayers, hit));
    EXPECT_EQ(hit.gameObject()->name, "Ahead");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100, Physics::AllLayers, hit));       // no direction
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -1, Physics::AllLayers, hit));        // no length
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, std::nanf(""), Physics::AllLayers, hit));
    EXPECT_TRUE(Physics::Raycast({0, 0, -50}, {0, 0, 3}, Physics::Infinity, Physics::AllLayers, hit));  // unnormalised
    EXPECT_NEAR(hit.distance, 48.0f, 1e-3f);
}

TEST_F(RaycastTest, AHitKeptPastItsColliderReadsAsAbsent) {
    BoxCollider* box = Box("Item", {0, 0, 3}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, Physics::AllLayers, hit));
    world->Destroy(box->gameObject());
    StepFrames(1);
    EXPECT_FALSE(hit.collider);
    EXPECT_EQ(hit.gameObject(), nullptr);
    EXPECT_EQ(hit.transform(), nullptr);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, Physics::AllLayers, hit));
}
