/*
 * Builds the scene in the fixture's constructor while activation is suspended, so every reference
 * is wired before the components wake, then resumes and steps one frame. Tests push touches, mouse
 * moves or keys into the world's input, step frames, and read the outcome through the protected
 * pointers. The player is not part of that setup: a test that needs one calls SpawnPlayer, which
 * also hands it to the game controller.
 */
#pragma once
// A small play scene for the player: a floor, the game controller with its two tools and their
// animators, the main camera, an audio manager whose catalogue holds "Step" and "Jump", and a
// HUD canvas with the movement stick (left half) and the look pad (right half). The player
// itself comes from the real template in content/.
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/data/ContentLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/LayerTable.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/audio/AudioTestSupport.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameController.h"
#include "game/player/FixedTouchField.h"
#include "game/player/FloatingJoystick.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

namespace playertest {

class PlayerTest : public testsupport::GameTest {
protected:
    // The order counts: the layer table is reset before Floor looks up "Ground" by name, and the
    // screen is sized before the HUD is laid out. At 1000 by 500 pixels the canvas splits at x =
    // 500, so a touch at (200, 250) lands on the stick and one at (700, 250) on the pad.
    PlayerTest() {
        engine::LayerTable::Get().ResetToDefaults();
        engine::ScreenSize::Of(*world).Set(1000, 500);
        world->Service<engine::AudioMixer>();

        // Components added from here on do not wake until the resume below, so the helpers can
        // fill in their fields after adding them.
        world->SuspendActivation();
        Floor();
        Managers();
        Camera();
        Audio();
        Hud();
        world->ResumeActivation();
        StepFrames(1);
    }
    // The layer table is reached through a global accessor and outlives the world, so it is reset
    // here too and no test passes its layers on to the next.
    ~PlayerTest() override { engine::LayerTable::Get().ResetToDefaults(); }

    /// The player from content/templates/Player.json, standing at `feet`, settled on the floor.
    game::PlayerMovement* SpawnPlayer(glm::vec3 feet = {0, 0, 0}, float yaw = 0) {
        engine::ContentErrors errors;
        auto tmpl = world->Service<engine::ContentLibrary>().GetTemplate("Player", errors);
        EXPECT_TRUE(tmpl) << errors.ToString();
        // A missing template is reported by the expectation above, but the test goes on; callers
        // that use the result then hold a null pointer.
        if (!tmpl) return nullptr;
        engine::GameObject* go = world->Instantiate(*tmpl, feet, glm::quat(1, 0, 0, 0));
        auto* pm = go->GetComponentInChildren<game::PlayerMovement>();
        gc->playerMovement = pm;
        // The instance is created unrotated; the yaw is given to the camera control as a target
        // and reached during the frames below. With yaw 90, pushing the stick up walks toward +x.
        pm->setCamControl->tempCamTarget = {0, yaw, 0};
        StepFrames(30);  // lands and turns
        return pm;
    }
    engine::NullAudioBackend& rec() {
        // A cast to a reference throws if the mixer runs on another backend, so a wrong setup
        // stops the test instead of yielding null.
        return dynamic_cast<engine::NullAudioBackend&>(world->Service<engine::AudioMixer>().backend());
    }
    // Reads the hand's walk parameter: the stick writes 1 on press and 0 on release, and other
    // values come from the tests themselves.
    int HandRun() const { return handAnim->GetInteger("ChangeAnimRun"); }
    /// Pushes a key change; it is seen from the next frame.
    void Key(engine::KeyCode k, bool down) { world->input.PushKey(k, down); }

    // Filled by the private helpers during construction. They point at objects that live in the
    // world, so nothing here deletes them.
    game::GameController* gc = nullptr;
    game::AudioManager* audio = nullptr;
    engine::Animator* handAnim = nullptr;
    engine::Animator* remoteAnim = nullptr;
    engine::GameObject* remoteTool = nullptr;
    engine::GameObject* handTool = nullptr;
    engine::Camera* mainCamera = nullptr;
    engine::AudioSource* stepSource = nullptr;
    engine::AudioSource* jumpSource = nullptr;
    game::FloatingJoystick* stick = nullptr;
    engine::RectTransform* stickBase = nullptr;
    game::FixedTouchField* pad = nullptr;
    game::UIManager* ui = nullptr;
    game::GamePlayUI* hud = nullptr;

private:
    // The box is 1 thick and centred half a unit down, and it reaches 200 units from the origin
    // along x and z, ample room for the walking tests.
    void Floor() {
        engine::GameObject* floor = Make("Floor");
        floor->layer = engine::LayerMask::NameToLayer("Ground");
        floor->transform.SetPosition({0, -0.5f, 0});  // top at y = 0
        floor->AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
    }
    void Managers() {
        engine::GameObject* managers = Make("Managers");
        gc = managers->AddComponent<game::GameController>();
        // Both tools share this one controller. It declares the two parameters the tests set and
        // read; its single state has no transitions, so changing a parameter never moves an
        // animator out of Idle.
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->name = "Tool";
        engine::AnimatorParameter run;
        run.name = "ChangeAnimRun";
        run.type = engine::AnimatorParameterType::Int;
        engine::AnimatorParameter runPlayer;
        runPlayer.name = "RunPlayer";
        runPlayer.type = engine::AnimatorParameterType::Bool;
        controller->parameters = {run, runPlayer};
        engine::AnimatorState idle;
        idle.name = "Idle";
        controller->states = {idle};
        handTool = Make("Hand", managers);
        handAnim = handTool->AddComponent<engine::Animator>();
        handAnim->controller = controller;
        remoteTool = Make("Remote", managers);
        remoteAnim = remoteTool->AddComponent<engine::Animator>();
        remoteAnim->controller = controller;
        gc->handControl = handTool;
        gc->remoteControl = remoteTool;
        gc->animhandControl = handAnim;
        gc->animRemoteControl = remoteAnim;
    }
    void Camera() {
        engine::GameObject* cam = Make("Main Camera");
        // The camera is marked by its tag; no other object in this scene is given a reference to
        // it.
        cam->tag = engine::Camera::kMainCameraTag;
        mainCamera = cam->AddComponent<engine::Camera>();
    }
    void Audio() {
        engine::GameObject* root = Make("Audio");
        audio = root->AddComponent<game::AudioManager>();
        // Adds the source and the catalogue entry in the same call, so both lists keep the same
        // order: "Step" is at index 0 and "Jump" at 1.
        auto addSound = [&](const std::string& name, float seconds, bool loop) {
            engine::GameObject* go = Make(name, root);
            auto* src = go->AddComponent<engine::AudioSource>();
            // With this off, a source that is playing was started by the code under test and not
            // by the scene waking up.
            src->playOnAwake = false;
            audio->audioSourceOncePlay.push_back(src);
            audio->sounds.emplace_back(name, audiotest::Tone(name, seconds), loop);
            return src;
        };
        stepSource = addSound("Step", 0.8f, true);
        jumpSource = addSound("Jump", 0.25f, false);
    }
    void Hud() {
        auto* canvas = Make("Canvas")->AddComponent<engine::Canvas>();
        // Left half takes the stick's finger, right half is the look pad.
        engine::RectTransform* area = Rect("Stick", canvas->gameObject(), {0, 0}, {0.5f, 1});
        // Fully transparent, so the area shows nothing yet still has a graphic for the pointer to
        // land on.
        area->gameObject()->AddComponent<engine::Image>()->color = engine::Color::clear();
        // Both anchors meet at the centre, so the size set below is the real size in full: 200
        // across gives the stick its 100 pixel radius.
        stickBase = Rect("Base", area->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f});
        stickBase->sizeDelta = {200, 200};
        engine::RectTransform* knob = Rect("Knob", stickBase->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f});
        knob->sizeDelta = {60, 60};
        stick = area->gameObject()->AddComponent<game::FloatingJoystick>();
        stick->background = stickBase;
        stick->handle = knob;
        engine::RectTransform* padRect = Rect("LookPad", canvas->gameObject(), {0.5f, 0}, {1, 1});
        padRect->gameObject()->AddComponent<engine::Image>()->color = engine::Color::clear();
        pad = padRect->gameObject()->AddComponent<game::FixedTouchField>();
        // The screen logic stays inactive: only its references are needed here.
        engine::GameObject* logic = Make("Screens", nullptr, false);
        // These two sit on an object created inactive, so the links between them, the stick and
        // the pad are made by hand.
        ui = logic->AddComponent<game::UIManager>();
        hud = logic->AddComponent<game::GamePlayUI>();
        hud->floatingJoystick = stick;
        hud->fixedTouchField = pad;
        ui->gamePlay = hud;
        // Set directly, since code that reaches the screens through this static pointer has to
        // find this scene's own manager.
        game::UIManager::ins = ui;
    }
    // With a zero sizeDelta the rectangle exactly fills the span between its anchors: {0, 0} to
    // {0.5, 1} is the left half of the parent. Callers whose anchors coincide must set a size
    // afterwards, or the rectangle stays empty.
    engine::RectTransform* Rect(const std::string& name, engine::GameObject* parent, glm::vec2 anchorMin,
                                glm::vec2 anchorMax) {
        auto* rt = Make(name, parent)->AddComponent<engine::RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->sizeDelta = {0, 0};
        return rt;
    }
};

}  // namespace playertest
