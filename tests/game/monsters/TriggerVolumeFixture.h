#pragma once
// The playfield with real trigger physics for the map volumes: the player walks in and out of
// volumes as a capsule mover, monsters and props as kinematic bodies; the HUD is shown so speech
// lines land in its text, and the game controller holds a camera director and the player's look.
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/CameraBrain.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/monsters/PlayfieldFixture.h"
#include "game/player/SetCamControl.h"

namespace triggers {

class TriggerVolumeTest : public playfield::PlayfieldTest {
protected:
    /// Far from every volume.
    static constexpr glm::vec3 kAway{0, 0, 100};

    TriggerVolumeTest() {
        player->AddComponent<engine::CharacterController>();
        look = player->AddComponent<game::SetCamControl>();
        camTarget = Make("CamTarget", player);
        look->camTarget = &camTarget->transform;
        pm->setCamControl = look;
        pm->speed = 15;
        gc->speedPlayer = 10;
        brain = Make("MainCamera")->AddComponent<engine::CameraBrain>();
        gc->cameraDirector = brain;
        speech = Make("SpeechText")->AddComponent<engine::Text>();
        hud->textConditions = speech;
        ui->ShowUI(game::MenuUI::GamePlay);
        StepFrames(1);
    }

    /// An active object with a 2-unit trigger box at `at`, under `parent` (the map by default).
    engine::GameObject* Volume(const std::string& name, const glm::vec3& at = glm::vec3(0),
                               engine::GameObject* parent = nullptr) {
        engine::GameObject* go = Make(name, parent ? parent : mapObject);
        go->transform.SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {2, 2, 2};
        return go;
    }

    /// A kinematic body with a solid box, tagged `tag`, away from every volume.
    engine::GameObject* Body(const std::string& name, const std::string& tag, engine::GameObject* parent = nullptr) {
        engine::GameObject* go = Make(name, parent);
        go->tag = tag;
        go->transform.SetPosition(kAway + glm::vec3(5, 0, 0));
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        go->AddComponent<engine::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        return go;
    }

    /// Puts the body at `at` and runs a few physics steps (enter, then stay).
    void MoveTo(const engine::Ref<engine::GameObject>& body, const glm::vec3& at) {
        if (engine::GameObject* go = body.get()) go->transform.SetPosition(at);
        StepSeconds(0.05);
    }
    /// Walks the body into the volume's centre.
    void Enter(const engine::Ref<engine::GameObject>& body, engine::GameObject* volume) {
        MoveTo(body, volume->transform.position());
    }
    /// Walks the body into the volume and out again.
    void Visit(const engine::Ref<engine::GameObject>& body, engine::GameObject* volume) {
        Enter(body, volume);
        MoveTo(body, kAway);
    }

    /// Steps until `seconds` of game time have passed since `from`.
    void StepTo(double from, double seconds) {
        while (world->time.time < from + seconds) StepFrames(1);
    }

    /// The HUD's speech line ("" when none was shown).
    std::string SpeechLine() const { return speech->text(); }
    /// How often a named sound was asked for.
    int Played(const std::string& sound) const { return static_cast<int>(Sounds({sound}).size()); }
    /// True while the player's controls are frozen for a scripted camera.
    bool Frozen() const { return !camTarget->activeSelf(); }
    bool Shown(const engine::Ref<engine::GameObject>& go) const { return go && go->activeSelf(); }

    game::SetCamControl* look = nullptr;
    engine::GameObject* camTarget = nullptr;
    engine::CameraBrain* brain = nullptr;
    engine::Text* speech = nullptr;
};

}  // namespace triggers
