#pragma once
// A world stepped with a fixed frame time, a captured log, and a probe component that records
// its hook calls in order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace testsupport {

/// Lines written to the debug log while it lives (kept off stderr).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines;
    std::vector<std::string> errors;
    bool Contains(std::string_view needle) const;
};

std::vector<std::string>& ProbeEvents();

class WorldTest : public ::testing::Test {
protected:
    WorldTest() {
        engine::Random::Seed(1234);
        ProbeEvents().clear();
    }

    /// Runs n frames of frameTime seconds each.
    void StepFrames(int n = 1) {
        for (int i = 0; i < n; ++i) world->Step(frameTime);
    }
    /// Runs frames until at least `seconds` of real time have passed.
    void StepSeconds(double seconds) {
        double end = world->time.realtimeSinceStartup + seconds - 1e-9;
        while (world->time.realtimeSinceStartup < end) world->Step(frameTime);
    }
    engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr, bool active = true) {
        return world->CreateObject(name, parent, active);
    }

    LogCapture log;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    double frameTime = 1.0 / 60.0;
};

/// Every hook call as "object:Hook", in order, shared by all probes of a test.
std::vector<std::string>& ProbeEvents();

class Probe : public engine::Component {
    SH_COMPONENT(Probe)
public:
    std::string label;  // names the probe in events; the object's name when empty
    std::function<void(Probe&, const char* hook)> onHook;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void Reflect(engine::Reflector& r) override { r("label", label); }

private:
    void Note(const char* hook);
};

/// Events that match a hook, e.g. Only("Update").
std::vector<std::string> EventsOf(const std::string& hook);

}  // namespace testsupport
