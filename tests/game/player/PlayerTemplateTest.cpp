// The shipped player template, made by the game controller at a chapter start.
#include "support/CoreSceneFixture.h"

#include "engine/data/ContentLibrary.h"
#include "engine/render/VirtualCamera.h"

using namespace engine;
using namespace game;
using namespace testsupport;

namespace {
// Lets the game controller spawn the player from the shipped template, then checks the copy's
// place, speed, look angles and inner references before and after a few frames.
class PlayerTemplateTest : public CoreSceneTest {};
}  // namespace

TEST_F(PlayerTemplateTest, TheGameControllerSpawnsItWithItsSpeedAndStartAngles) {
    ContentErrors errors;
    auto tmpl = world->Service<ContentLibrary>().GetTemplate("Player", errors);
    ASSERT_TRUE(tmpl) << errors.ToString();
    // The controller needs the template before PlayChapter, which makes the player.
    gc->playerTemplate = tmpl;
    gc->PlayChapter(0);
    PlayerMovement* pm = gc->playerMovement.get();
    ASSERT_NE(pm, nullptr);
    GameObject* player = pm->gameObject();
    EXPECT_EQ(player->tag, "Player");
    EXPECT_EQ(player->transform.position(), glm::vec3(1, 0, 2));
    EXPECT_EQ(pm->speed, gc->speedPlayer);
    ASSERT_TRUE(pm->controller && pm->setCamControl && pm->groundCheck);
    EXPECT_EQ(pm->setCamControl->tempCamTarget, glm::vec3(11, -90, 0));
    EXPECT_EQ(pm->remoteControl.get(), remote);
    EXPECT_EQ(pm->handControl.get(), hand);
    // Its references point inside this copy.
    EXPECT_EQ(pm->controller->gameObject(), player);
    // Instantiating must redirect references into the new copy; one still pointing at the template
    // would fail this parent check.
    EXPECT_TRUE(pm->groundCheck->IsChildOf(&player->transform));
    Transform* camTarget = pm->setCamControl->camTarget.get();
    ASSERT_NE(camTarget, nullptr);
    EXPECT_TRUE(camTarget->IsChildOf(&player->transform));
    EXPECT_NE(camTarget->gameObject()->GetComponent<VirtualCamera>(), nullptr);
    EXPECT_FALSE(pm->groundLayer.Contains(LayerMask::NameToLayer("Player"))) << "the body is not its own ground";

    StepFrames(2);
    // The look's yaw of -90 reads back as 270, because the angle comes from the rotation and not
    // from the number that was set.
    EXPECT_NEAR(player->transform.eulerAngles().y, 270.0f, 1e-3f) << "the body turns to the look's yaw";
    // Freezing hides the look target without resetting the look (the look sits on the body).
    pm->setCamControl->SetCamTargetFalse();
    // Both calls run without a frame between them, so the switching itself must leave the angles
    // alone.
    pm->setCamControl->SetCamTargetTrue();
    EXPECT_EQ(pm->setCamControl->tempCamTarget, glm::vec3(11, -90, 0));
}
