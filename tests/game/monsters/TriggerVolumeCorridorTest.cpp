// The teleporting corridor's two switches, loaded from scene data: only the object named
// "player" flips them, the first makes it ride the corridor, the second lets it off.
#include <glm/gtc/quaternion.hpp>

#include "engine/data/ContentLibrary.h"
#include "game/monsters/SwitchMoveCorridor1.h"
#include "game/monsters/SwitchMoveCorridor2.h"
#include "game/monsters/TriggerVolumeFixture.h"

using namespace engine;
using namespace game;

namespace {

// Loads a corridor and its two switches from JSON, walks a body into them, and checks that the
// corridor's pose, the walker's parent and the switches' active states change together. Switch1
// starts active and Switch2 inactive, and each refers to the other, so firing one hands the turn
// to its partner. The constructor resolves the loaded objects and adds a second walker with the
// lower-case name, since the inherited player has a capital in its name.
constexpr const char* kCorridors = R"({"objects": [{"name": "Corridors", "children": [
  {"name": "Corridor", "transform": {"position": [3, 0, 0], "rotation": [0, 45, 0]}},
  {"name": "Switch1", "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
    {"type": "SwitchMoveCorridor1", "corridor": "@Corridors/Corridor", "switch2": "@Corridors/Switch2"}]},
  {"name": "Switch2", "active": false, "transform": {"position": [10, 0, 0]}, "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
    {"type": "SwitchMoveCorridor2", "corridor": "@Corridors/Corridor", "switch1": "@Corridors/Switch1"}]}
]}]})";

class TriggerVolumeCorridorTest : public triggers::TriggerVolumeTest {
protected:
    TriggerVolumeCorridorTest() {
        ContentErrors errors;
        auto tmpl = world->Service<ContentLibrary>().LoadTemplateFromBytes(kCorridors, "Corridors",
                                                                          "tests/Corridors.json", errors);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is recorded here and root stays null. The tests assert root first, before they
        // touch the other pointers.
        EXPECT_TRUE(tmpl) << errors.ToString();
        if (!tmpl) return;
        root = world->Instantiate(*tmpl, glm::vec3(0), glm::quat(1, 0, 0, 0));
        corridor = root->FindChild("Corridor");
        switch1 = root->FindChild("Switch1");
        switch2 = root->FindChild("Switch2");
        s1 = switch1->GetComponent<SwitchMoveCorridor1>();
        s2 = switch2->GetComponent<SwitchMoveCorridor2>();
        walker = Make("player");
        walker->tag = "Player";
        mover = walker->AddComponent<CharacterController>();
        // This is z 110, outside both switch boxes, so the frame stepped below fires nothing.
        walker->transform.SetPosition(kAway + glm::vec3(0, 0, 10));
        StepFrames(1);
    }

    static void ExpectNear(const glm::vec3& got, const glm::vec3& want) {
        EXPECT_LT(glm::distance(got, want), 1e-3f) << got.x << ", " << got.y << ", " << got.z;
    }

    GameObject* root = nullptr;
    GameObject* corridor = nullptr;
    GameObject* switch1 = nullptr;
    GameObject* switch2 = nullptr;
    SwitchMoveCorridor1* s1 = nullptr;
    SwitchMoveCorridor2* s2 = nullptr;
    GameObject* walker = nullptr;
    CharacterController* mover = nullptr;
};

TEST_F(TriggerVolumeCorridorTest, OnlyTheObjectNamedPlayerFlipsTheSwitches) {
    ASSERT_TRUE(root);
    Visit(player, switch1);  // tagged "Player", named "Player"
    EXPECT_FALSE(s1->isTriggered);
    EXPECT_TRUE(switch1->activeSelf());
    ExpectNear(corridor->transform.localPosition(), {3, 0, 0});
}

TEST_F(TriggerVolumeCorridorTest, TheFirstSwitchMovesTheCorridorAndTheSecondBringsThePlayerAlong) {
    ASSERT_TRUE(root);
    // Raised beforehand so that the later check for false shows the first switch resetting its
    // partner.
    s2->isTriggered = true;
    Enter(walker, switch1);
    ExpectNear(corridor->transform.localPosition(), SwitchMoveCorridor1::kCorridorLocal);
    ExpectNear(corridor->transform.eulerAngles(), {0, 0, 0});
    EXPECT_EQ(walker->transform.parent(), &corridor->transform);
    ExpectNear(walker->transform.position(), {0, 0, 0});  // it rides along from where it stood
    EXPECT_TRUE(s1->isTriggered);
    EXPECT_FALSE(switch1->activeSelf());
    EXPECT_TRUE(switch2->activeSelf());
    EXPECT_FALSE(s2->isTriggered);

    // Set by hand instead of with Enter, because the offset must be read before the physics steps
    // let Switch2 move the corridor and detach the walker.
    walker->transform.SetPosition(switch2->transform.position());
    const glm::vec3 local = glm::inverse(corridor->transform.rotation()) *
                            (walker->transform.position() - corridor->transform.position());
    StepSeconds(0.05);
    ExpectNear(corridor->transform.localPosition(), SwitchMoveCorridor2::kCorridorLocal);
    const glm::quat turned = Transform::EulerToQuat({0, -90, 0});
    // A quaternion and its negative are the same rotation, so the dot product is taken without its
    // sign. The bound of 0.9999 allows about 1.6 degrees of difference.
    EXPECT_GT(std::abs(glm::dot(corridor->transform.rotation(), turned)), 0.9999f);
    EXPECT_EQ(walker->transform.parent(), nullptr);
    // The walker keeps its place inside the corridor through the jump: the offset read earlier is
    // turned with the corridor and added to its new position.
    ExpectNear(walker->transform.position(), SwitchMoveCorridor2::kCorridorLocal + turned * local);
    EXPECT_TRUE(mover->enabled());
    EXPECT_FALSE(switch2->activeSelf());
    EXPECT_TRUE(switch1->activeSelf());
    EXPECT_FALSE(s1->isTriggered);  // the pair is ready for the next round
}

TEST_F(TriggerVolumeCorridorTest, ATriggeredSwitchIgnoresThePlayer) {
    ASSERT_TRUE(root);
    s1->isTriggered = true;
    // The same walker at the same spot fires this switch in the test above, so the raised flag
    // alone is what holds it back here.
    Visit(walker, switch1);
    EXPECT_TRUE(switch1->activeSelf());
    EXPECT_FALSE(switch2->activeSelf());
    ExpectNear(corridor->transform.localPosition(), {3, 0, 0});
    EXPECT_EQ(walker->transform.parent(), nullptr);
}

}  // namespace
