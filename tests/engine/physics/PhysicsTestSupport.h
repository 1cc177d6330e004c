#pragma once
// A world stepped once per physics step, quick builders for colliders, a moving body that
// walks at a set velocity, and a recorder of trigger and contact callbacks.
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/MovingBody.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "support/WorldFixture.h"

namespace physicstest {

/// Moves its object by `velocity` every physics step, like a path agent.
class Walker : public engine::Component, public engine::MovingBody {
    SH_COMPONENT(Walker)
public:
    glm::vec3 velocity{0};
    void FixedUpdate() override { transform()->Translate(velocity * engine::Time::fixedDeltaTime(), engine::Space::World); }
};

/// Writes "object:Enter:other" (Stay, Exit, Collision) into a shared list, with the step number.
class Recorder : public engine::Component {
    SH_COMPONENT(Recorder)
public:
    struct Event {
        std::string text;
        int64_t step;
    };
    static std::vector<Event>& Events() {
        static std::vector<Event> events;
        return events;
    }
    std::function<void(Recorder&, const std::string& kind)> onEvent;

    void OnTriggerEnter(engine::Collider& other) override { Note("Enter", other.gameObject()->name); }
    void OnTriggerStay(engine::Collider& other) override { Note("Stay", other.gameObject()->name); }
    void OnTriggerExit(engine::Handle other) override {
        engine::GameObject* go = world().ResolveObject(other);
        Note("Exit", go ? go->name : std::string("(gone)"));
    }
    void OnCollisionEnter(const engine::Collision& c) override {
        Note("Collision", c.gameObject() ? c.gameObject()->name : std::string("(gone)"));
    }

private:
    void Note(const char* kind, const std::string& other) {
        int64_t step = static_cast<int64_t>(world().time.fixedTime / world().time.fixedDeltaTime + 0.5);
        Events().push_back({gameObject()->name + ":" + kind + ":" + other, step});
        if (onEvent) onEvent(*this, kind);
    }
};

class PhysicsTest : public testsupport::WorldTest {
protected:
    PhysicsTest() {
        frameTime = 0.02;  // one physics step per frame
        Recorder::Events().clear();
        engine::LayerTable::Get().ResetToDefaults();
    }
    ~PhysicsTest() override { engine::LayerTable::Get().ResetToDefaults(); }

    engine::PhysicsWorld& physics() { return world->Service<engine::PhysicsWorld>(); }

    engine::BoxCollider* Box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false,
                             int layer = 0, engine::GameObject* parent = nullptr) {
        world->SuspendActivation();  // fields set before the collider enters the world
        engine::GameObject* go = Make(name, parent);
        go->layer = layer;
        go->transform.SetPosition(pos);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        world->ResumeActivation();
        return box;
    }

    /// A sphere on an object that walks at `velocity`.
    engine::GameObject* Mover(const std::string& name, glm::vec3 pos, glm::vec3 velocity, float radius = 0.5f) {
        world->SuspendActivation();
        engine::GameObject* go = Make(name);
        go->transform.SetPosition(pos);
        go->AddComponent<Walker>()->velocity = velocity;
        go->AddComponent<engine::SphereCollider>()->radius = radius;
        world->ResumeActivation();
        return go;
    }

    static std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const auto& e : Recorder::Events()) out.push_back(e.text);
        return out;
    }
    static int Count(const std::string& text) {
        int n = 0;
        for (const auto& e : Recorder::Events()) n += e.text == text;
        return n;
    }
};

}  // namespace physicstest
