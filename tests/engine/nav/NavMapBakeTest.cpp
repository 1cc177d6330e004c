#include <gtest/gtest.h>

#include "engine/data/ContentLibrary.h"
#include "engine/nav/NavGeometryGatherer.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavTestMaps.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"

using namespace engine;
using navtest::NavTest;

namespace {

class NavMapBakeTest : public NavTest {
protected:
    // The position is local to the parent, so a map can be built around its own origin and moved,
    // turned or scaled afterwards as one piece.
    BoxCollider* AddBox(GameObject* parent, const std::string& name, const glm::vec3& localPos, const glm::vec3& size,
                        bool navigationStatic = true) {
        GameObject* go = Make(name, parent);
        go->transform.SetLocalPosition(localPos);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->navigationStatic = navigationStatic;
        return box;
    }
    /// The L corridor of NavTestMaps, as colliders under `root`.
    void AddLCorridor(GameObject* root) {
        // The floor's centre at y = -0.25 with a height of 0.5 puts its top at 0. The block spans
        // x 0 to 16 and z 4 to 20, which leaves two arms 4 m wide.
        AddBox(root, "Floor", {10, -0.25f, 10}, {20, 0.5f, 20});
        AddBox(root, "Block", {8, 1.5f, 12}, {16, 3, 16});
    }
};

// The change is applied to the crate while the floor stays as it is, so 2 means the crate was
// gathered and 1 means it was left out.
struct GatherCase {
    const char* name;
    std::function<void(BoxCollider&)> change;
    size_t boxes;
};

TEST_F(NavMapBakeTest, GathersOnlyEnabledSolidStaticBoxesActiveUnderTheRoot) {
    const GatherCase cases[] = {
        {"static", [](BoxCollider&) {}, 2},
        {"not flagged", [](BoxCollider& b) { b.navigationStatic = false; }, 1},
        {"trigger", [](BoxCollider& b) { b.isTrigger = true; }, 1},
        {"disabled", [](BoxCollider& b) { b.SetEnabled(false); }, 1},
        {"inactive object", [](BoxCollider& b) { b.gameObject()->SetActive(false); }, 1},
        {"on a path agent", [](BoxCollider& b) { b.gameObject()->AddComponent<PathAgent>(); }, 1},
    };
    for (const auto& c : cases) {
        // A fresh world per case keeps one case's objects and switches out of the next.
        world = std::make_unique<World>();
        GameObject* map = Make("Map", nullptr, false);  // the root's own flag does not matter
        AddBox(map, "Floor", {0, -0.25f, 0}, {10, 0.5f, 10});
        BoxCollider* crate = AddBox(map, "Crate", {0, 0.5f, 0}, {1, 1, 1});
        c.change(*crate);
        EXPECT_EQ(NavGeometryGatherer::Gather(*map).boxes.size(), c.boxes) << c.name;
    }
}

TEST_F(NavMapBakeTest, TurnedAndScaledMapBakesWhereItStands) {
    GameObject* map = Make("Map");
    AddLCorridor(map);
    // The transform is set after the boxes are added and before the bake, so the bake has to take
    // the parent's rotation and scale into account for boxes placed in local space.
    map->transform.SetPosition({100, 5, 0});
    map->transform.SetRotation(Transform::EulerToQuat({0, 90, 0}));
    map->transform.SetLocalScale({1.5f, 1, 1.5f});
    nav().BakeMap(*map);
    ASSERT_TRUE(nav().mesh()) << nav().lastBake().error;

    // Start and goal of the corridor walk, in the map's own space.
    GameObject* target = MakeAt("Target", map->transform.TransformPoint({18, 0, 18}));
    PathAgent* agent = MakePathAgent(map->transform.TransformPoint({2, 0, 2}), target);
    bool cut = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            // The agent's world position is taken back into map space because InsideLBlock tests
            // plain corridor coordinates. The flag latches, so a single frame inside the block
            // fails the test.
            cut = cut || navtest::InsideLBlock(map->transform.InverseTransformPoint(agent->transform()->position()));
            return agent->reachedEndOfPath();
        },
        15));
    EXPECT_FALSE(cut);
    // The floor's top is at local y = 0 and the map stands at y = 5, so the walk has to stay at
    // world height 5.
    EXPECT_NEAR(agent->transform()->position().y, 5.0f, 1e-3f);
}

TEST_F(NavMapBakeTest, SurfaceBakesWhenTheMapIsCreatedAndTheNewestMapKeepsTheMesh) {
    // An inactive map source that each chapter start copies, as a template is.
    GameObject* source = Make("Chapter", nullptr, false);
    source->AddComponent<NavMeshSurface>();
    AddLCorridor(source);
    GameObject* first = world->InstantiateObject(*source);
    first->SetActive(true);
    // No frame is stepped after SetActive, so the mesh has to exist as soon as activation returns.
    ASSERT_TRUE(nav().mesh());
    NavMesh* firstMesh = nav().mesh();
    EXPECT_TRUE(log.Contains("navigation: baked"));

    // The next map is created before the old one's deferred destruction runs.
    GameObject* second = world->InstantiateObject(*source);
    second->SetActive(true);
    NavMesh* secondMesh = nav().mesh();
    EXPECT_NE(secondMesh, firstMesh);
    // Destruction is deferred, so a frame has to pass before the old map's teardown can be seen to
    // leave the newer mesh alone.
    world->Destroy(first);
    StepFrames(1);
    EXPECT_EQ(nav().mesh(), secondMesh);

    world->Destroy(second);
    StepFrames(1);
    EXPECT_EQ(nav().mesh(), nullptr);
}

}  // namespace

namespace {

/// Counts the trigger enters its object receives and notes where the agent stood then.
class NavTriggerCounter : public engine::Component {
    SH_COMPONENT(NavTriggerCounter)
public:
    int enters = 0;
    engine::Ref<engine::Transform> watched;
    glm::vec3 seenAt{0.0f};
    void OnTriggerEnter(engine::Collider&) override {
        ++enters;
        if (watched) seenAt = watched->position();
    }
};

TEST_F(NavMapBakeTest, TriggerVolumesSeeAWalkingAgent) {
    GameObject* map = Make("Map");
    AddLCorridor(map);
    nav().BakeMap(*map);
    ASSERT_TRUE(nav().mesh());
    // The volume spans z 0 to 4, the full width of the first arm, so the agent cannot walk round
    // it. It is added after the bake and is not navigation static, so it leaves no hole in the
    // mesh.
    BoxCollider* volume = AddBox(map, "Volume", {10, 1, 2}, {1, 2, 4}, false);
    volume->isTrigger = true;
    auto* counter = volume->gameObject()->AddComponent<NavTriggerCounter>();

    GameObject* target = MakeAt("Target", {18, 0, 2});
    PathAgent* agent = MakePathAgent({2, 0, 2}, target);
    auto* body = agent->gameObject()->AddComponent<CapsuleCollider>();
    body->center = {0, 1, 0};
    body->radius = 0.4f;
    counter->watched = agent->transform();
    ASSERT_TRUE(StepUntil([&] { return agent->reachedEndOfPath(); }, 10));
    EXPECT_EQ(counter->enters, 1);
    // Reported in the step the agent reached the volume, not a step later.
    EXPECT_NEAR(counter->seenAt.x, 10.0f - 0.5f - 0.4f, agent->maxSpeed * 0.02f + 0.05f);
}

}  // namespace

SH_REGISTER_COMPONENT(NavTriggerCounter);

// The shipped chapter maps: the mesh keeps off every wall a body cannot step over. A wall left
// out of the bake lets every plan run straight through it (chapter 3's pens once: the bot pushed
// into a wall towards a chick behind it until its step timed out).
TEST_F(NavMapBakeTest, ShippedChapterMapsKeepTheMeshOutOfTheirWalls) {
    const NavBakeSettings settings;
    for (const char* name : {"maps/Chapter1", "maps/Chapter2", "maps/Chapter3"}) {
        SCOPED_TRACE(name);
        world = std::make_unique<World>();
        ContentErrors errors;
        auto tmpl = world->Service<ContentLibrary>().GetTemplate(name, errors);
        ASSERT_TRUE(tmpl) << errors.ToString();
        GameObject* map = world->Instantiate(*tmpl);
        nav().BakeMap(*map);
        ASSERT_TRUE(nav().mesh()) << nav().lastBake().error;
        GameObject* geometry = map->FindChild("Geometry");
        ASSERT_NE(geometry, nullptr);
        int walls = 0;
        for (BoxCollider* box : geometry->GetComponentsInChildren<BoxCollider>(true)) {
            if (box->isTrigger) continue;
            glm::vec3 lo(1e30f), hi(-1e30f);
            for (int i = 0; i < 8; ++i) {
                const glm::vec3 corner = box->center + 0.5f * box->size * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
                const glm::vec3 w = box->transform()->TransformPoint(corner);
                lo = glm::min(lo, w), hi = glm::max(hi, w);
            }
            if (lo.y > settings.agentMaxClimb || hi.y < settings.agentHeight) continue;  // a floor, a ceiling, a step
            ++walls;
            // Along the middle of its footprint, at floor height.
            const bool alongX = hi.x - lo.x > hi.z - lo.z;
            const float from = alongX ? lo.x : lo.z, to = alongX ? hi.x : hi.z;
            for (float t = from + 0.15f; t < to - 0.15f; t += 0.3f) {
                const glm::vec3 p = alongX ? glm::vec3(t, 0.0f, 0.5f * (lo.z + hi.z)) : glm::vec3(0.5f * (lo.x + hi.x), 0.0f, t);
                NavPoint found = nav().mesh()->FindNearest(p, {0.05f, 1.0f, 0.05f});
                if (found) {
                    ADD_FAILURE() << box->gameObject()->path() << ": the mesh runs through it at (" << p.x << ", " << p.z << ")";
                    break;
                }
            }
        }
        EXPECT_GT(walls, 4);
    }
}
