/*
 * Checks what SavePosItem puts back when a map is hidden by a loss and shown again by a revive.
 * Each test builds a small map, disturbs the state the component looks after, switches the map
 * root off and on, and reads the state again. Which parts are restored depends on the Item value
 * in the component's `name`, so much of the coverage is in parameter tables. Objects are built
 * with activation suspended, so that the fields are filled in before the components start.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/core/Prefs.h"
#include "game/core/SavePosItem.h"
#include "game/items/Items.h"
#include "game/monsters/GriskMoveMap2.h"
#include "game/monsters/SetGrisk.h"
#include "support/GameFixture.h"

using namespace engine;
using namespace game;
using namespace testsupport;

namespace {

// Strict limit on the distance between the points, to absorb float rounding after a restore.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-4f; }

// A map root holding one restored object: the loss hides the root, the revive shows it.
class SavePosItemTest : public GameTest {
protected:
    /// Builds map/Obj with a SavePosItem of `item` aimed at Obj itself; `extra` adds parts first.
    SavePosItem* Build(Item item, const std::function<void(GameObject*)>& extra = {}) {
        // Between suspend and resume the components exist but have not started, which leaves time
        // to set `name`, the saved pose and the target that they read.
        world->SuspendActivation();
        map = Make("Map");
        obj = Make("Obj", map);
        obj->transform.SetLocalPosition({1, 2, 3});
        // Runs after `map` and `obj` are assigned, so a callback may use both, and before
        // SavePosItem is added, so the parts it adds come first on the object.
        if (extra) extra(obj);
        save = obj->AddComponent<SavePosItem>();
        save->name = item;
        save->localPos = {1, 2, 3};
        save->localRot = {0, 90, 0};
        save->transform = &obj->transform;
        world->ResumeActivation();
        StepFrames(1);
        return save;
    }
    // Hides and shows the root rather than the object, as a loss does. The frame after each switch
    // lets pending work finish before the test looks.
    void LoseAndRevive() {
        map->SetActive(false);
        StepFrames(1);
        map->SetActive(true);
        StepFrames(1);
    }
    GameObject* map = nullptr;
    GameObject* obj = nullptr;
    SavePosItem* save = nullptr;
};

// `position` and `rotation` tell which half of the saved pose a revive restores for this item; a
// false one must keep the moved value.
struct PoseCase {
    Item item;
    bool position;
    bool rotation;
};

class SavePosItemPoseTest : public SavePosItemTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(SavePosItemPoseTest, ReviveRestoresOnlyItsPartOfThePose) {
    const PoseCase c = GetParam();
    Build(c.item);
    // The moved pose differs from the saved one in both halves, so a restored half cannot be
    // mistaken for an untouched one.
    const glm::vec3 movedPos{9, 9, 9};
    const glm::quat movedRot = Transform::EulerToQuat({0, 0, 45});
    obj->transform.SetLocalPosition(movedPos);
    obj->transform.SetLocalRotation(movedRot);
    LoseAndRevive();
    EXPECT_TRUE(Near(obj->transform.localPosition(), c.position ? save->localPos : movedPos));
    const glm::quat want = c.rotation ? Transform::EulerToQuat(save->localRot) : movedRot;
    // A quaternion and its negative describe the same rotation, so the dot product counts as a
    // match at either 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(obj->transform.localRotation(), want)), 1.0f, 1e-4f);
}

// The last value restores neither half, although its neighbour BANBLUEMAP2IN1 restores both. The
// lambda names each case after its enum entry, so a failure shows the item.
INSTANTIATE_TEST_SUITE_P(Items, SavePosItemPoseTest,
                         ::testing::Values(PoseCase{Item::BACMAP2, true, false}, PoseCase{Item::ENEMYMAP3, true, false},
                                           PoseCase{Item::OBJMOVEMAP1, true, false},
                                           PoseCase{Item::SNAILMAP2, true, false}, PoseCase{Item::CONGTAC, false, true},
                                           PoseCase{Item::BANBLUEMAP2IN1, true, true},
                                           PoseCase{Item::BANBLUEMAP2IN2, false, false}),
                         [](const auto& info) { return EnumInfoFor(info.param.item).names[static_cast<size_t>(info.param.item)]; });

// An empty reference must be passed over without a crash, and the object stays where it was moved.
TEST_F(SavePosItemTest, AbsentTargetIsSkipped) {
    Build(Item::OBJMOVEMAP1);
    save->transform = Ref<Transform>();
    obj->transform.SetLocalPosition({9, 9, 9});
    LoseAndRevive();
    EXPECT_TRUE(Near(obj->transform.localPosition(), {9, 9, 9}));
}

// The starting pose is recorded when the map begins, and the revive uses that record. The holder
// also carries an Animator, which must be off both after the start and after the revive.
TEST_F(SavePosItemTest, GlassReturnsToWhereTheMapBeganNotToSceneData) {
    GameObject* glass[2] = {};
    world->SuspendActivation();
    map = Make("Map");
    GameObject* holder = Make("Holder", map);
    auto* anim = holder->AddComponent<Animator>();
    save = holder->AddComponent<SavePosItem>();
    save->name = Item::ITEMKINHMAP2;
    save->posGlasses = {{50, 50, 50}};  // scene data, and one slot short: both must be ignored
    for (int i = 0; i < 2; ++i) {
        glass[i] = Make("Glass" + std::to_string(i), map);
        glass[i]->transform.SetLocalPosition({float(i), 5, 0});
        save->glasses.push_back(&glass[i]->transform);
    }
    world->ResumeActivation();
    StepFrames(1);
    ASSERT_TRUE(save->recorded());
    // The list was given one entry for two glasses; two entries afterwards show that it was
    // rebuilt.
    ASSERT_EQ(save->posGlasses.size(), 2u);
    EXPECT_FALSE(anim->enabled());
    for (int i = 0; i < 2; ++i) {
        glass[i]->transform.SetLocalPosition({7, 7, 7});
        glass[i]->transform.SetLocalRotation(Transform::EulerToQuat({30, 0, 0}));
    }
    // Switched on again so that the later check proves the revive turns it off.
    anim->SetEnabled(true);
    LoseAndRevive();
    EXPECT_FALSE(anim->enabled());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Near(glass[i]->transform.localPosition(), {float(i), 5, 0})) << i;
        // A unit quaternion with |w| = 1 is no rotation, which is how the glasses began.
        EXPECT_NEAR(std::abs(glass[i]->transform.localRotation().w), 1.0f, 1e-5f) << i;
    }
}

// After a revive the switch is not usable (`canPickUp` false) and its light, the material in slot
// 1, has the red texture and red emission.
TEST_F(SavePosItemTest, SwitchOfAMoverIsRelatchedAndLitRed) {
    auto red = std::make_shared<Texture>();
    red->name = "Red";
    Items* item = nullptr;
    std::shared_ptr<Material> light;
    Build(Item::CONGTACMOVEOBJ1MAP1, [&](GameObject* o) {
        item = o->AddComponent<Items>();
        item->textureRed = red;
        auto* mesh = o->AddComponent<MeshRenderer>();
        light = std::make_shared<Material>();
        mesh->sharedMaterials = {std::make_shared<Material>(), light};
        item->changeColorElevator = mesh;
    });
    item->canPickUp = true;
    LoseAndRevive();
    EXPECT_FALSE(item->canPickUp);
    // Read back through the renderer instead of from `light`, so the check sees the material that
    // is in the slot now.
    AssetRef<Material> slot = item->changeColorElevator->GetMaterial(1);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->mainTexture.get(), red.get());
    EXPECT_EQ(slot->GetColor(Material::kEmissionColor), Color::red());
}

// Same item kind, but without `changeColorElevator`: here the revive sets `canPickUp` to true, the
// opposite of the case with a light.
TEST_F(SavePosItemTest, SwitchWithoutIndicatorIsLeftUsable) {
    Items* item = nullptr;
    Build(Item::CONGTACMOVEOBJ1MAP1, [&](GameObject* o) { item = o->AddComponent<Items>(); });
    item->canPickUp = false;
    LoseAndRevive();
    EXPECT_TRUE(item->canPickUp);
}

// `stored` is the saved preference for the tool, and `shown` whether the pick-up may be visible
// with it.
struct ToolCase {
    Item item;
    int stored;
    bool shown;
};

class SavePosItemToolTest : public SavePosItemTest, public ::testing::WithParamInterface<ToolCase> {};

// The pick-up sits under its own holder so hiding it does not switch the restorer off.
TEST_P(SavePosItemToolTest, ToolIsOfferedOnlyWhileNeverTaken) {
    const ToolCase c = GetParam();
    // Written before the map is built, because the restorer already applies it when the map
    // starts.
    if (c.item == Item::REMOTECONTROLMAP1) Prefs::SAVE_REMOTECONTROL = c.stored;
    else Prefs::SAVE_HANDCONTROL = c.stored;
    world->SuspendActivation();
    map = Make("Map");
    GameObject* holder = Make("Holder", map);
    GameObject* tool = Make("Tool", map);
    save = holder->AddComponent<SavePosItem>();
    save->name = c.item;
    save->transform = &tool->transform;
    world->ResumeActivation();
    StepFrames(1);
    EXPECT_EQ(tool->activeSelf(), c.shown);
    // Put in the wrong state on purpose, so the revive has to set it actively in both directions.
    tool->SetActive(!c.shown);
    LoseAndRevive();
    EXPECT_EQ(tool->activeSelf(), c.shown);
}

// Zero is the one stored value that shows the tool; for the remote control 2 hides it just as 1
// does.
INSTANTIATE_TEST_SUITE_P(Items, SavePosItemToolTest,
                         ::testing::Values(ToolCase{Item::REMOTECONTROLMAP1, 0, true},
                                           ToolCase{Item::REMOTECONTROLMAP1, 1, false},
                                           ToolCase{Item::REMOTECONTROLMAP1, 2, false},
                                           ToolCase{Item::HANDCONTROLMAP1, 0, true},
                                           ToolCase{Item::HANDCONTROLMAP1, 1, false}));

struct PartCase {
    Item item;
    bool audioOn;   // expected sound source state (ignored when no source is checked)
    bool checkAudio;
    bool boxOn;
    bool checkBox;
};

class SavePosItemPartTest : public SavePosItemTest, public ::testing::WithParamInterface<PartCase> {};

TEST_P(SavePosItemPartTest, OwnPartsAreSwitchedBack) {
    const PartCase c = GetParam();
    AudioSource* audio = nullptr;
    BoxCollider* box = nullptr;
    Build(c.item, [&](GameObject* o) {
        audio = o->AddComponent<AudioSource>();
        box = o->AddComponent<BoxCollider>();
    });
    // Both parts begin opposite to the expected state, so a part the revive leaves alone fails its
    // check.
    audio->SetEnabled(!c.audioOn);
    box->SetEnabled(!c.boxOn);
    LoseAndRevive();
    if (c.checkAudio) {
        EXPECT_EQ(audio->enabled(), c.audioOn);
    }
    if (c.checkBox) {
        EXPECT_EQ(box->enabled(), c.boxOn);
    }
}

INSTANTIATE_TEST_SUITE_P(Items, SavePosItemPartTest,
                         ::testing::Values(PartCase{Item::GRISKMAP1, true, true, false, false},
                                           PartCase{Item::SILENTMAP3, false, true, false, false},
                                           PartCase{Item::GRISKMAP2, false, true, false, false},
                                           PartCase{Item::BOXAUDIO, false, false, true, true},
                                           PartCase{Item::BOXSILENTMAP3, false, false, true, true}),
                         [](const auto& info) { return EnumInfoFor(info.param.item).names[static_cast<size_t>(info.param.item)]; });

// The chain of chapter 2's dark rooms: a button waits, tap box off, for the one before it. A loss
// after the first button armed the second must leave the second armed, or the chain is stuck.
TEST_F(SavePosItemTest, AChainButtonIsDisarmedWhenTheMapIsMadeAndAReviveKeepsWhatArmedIt) {
    // Three states in order: off after the map starts, still off after a first revive, and on
    // after a revive that follows arming. The box is therefore set at the start only.
    BoxCollider* box = nullptr;
    Build(Item::BUTTON1AND2MAP2, [&](GameObject* o) { box = o->AddComponent<BoxCollider>(); });
    EXPECT_FALSE(box->enabled()) << "waits for the button before it";
    LoseAndRevive();
    EXPECT_FALSE(box->enabled()) << "a revive does not arm it";
    box->SetEnabled(true);  // the button before it was pressed
    LoseAndRevive();
    EXPECT_TRUE(box->enabled()) << "the revive disarmed a button nothing can arm again";
}

TEST_F(SavePosItemTest, GliderStopsAndReturnsToItsPlace) {
    GriskMoveMap2* grisk = nullptr;
    GameObject* cam = nullptr;
    Build(Item::GRISKMAP2, [&](GameObject* o) {
        grisk = o->AddComponent<GriskMoveMap2>();
        cam = Make("KillCam", map, false);
        o->AddComponent<SetGrisk>()->camCheckLose = cam;
    });
    // The state at the moment of a loss: gliding, with its camera showing and away from its place.
    grisk->checkMove = true;
    cam->SetActive(true);
    obj->transform.SetLocalPosition({4, 4, 4});
    map->SetActive(false);
    StepFrames(1);
    map->SetActive(true);
    // No frame is stepped after the map is shown, unlike in LoseAndRevive, so these checks see
    // what the switch itself restored before anything could move again.
    EXPECT_FALSE(grisk->checkMove);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_TRUE(Near(obj->transform.localPosition(), save->localPos));
}

}  // namespace
