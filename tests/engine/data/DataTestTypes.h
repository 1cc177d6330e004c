#pragma once
// Components and assets that the scene-data tests load: one field of every kind the loader
// reads, a target with a method per argument kind, and a component whose CheckFields refuses.
#include <string>
#include <vector>

#include "engine/data/ContentLibrary.h"
#include "engine/data/ContentSource.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Template.h"
#include "support/WorldFixture.h"

namespace datatest {

SH_ENUM(Mood, CALM, ANGRY, SCARED)

struct Waypoint {
    glm::vec3 point{0.0f};
    float wait = 0;
    engine::Ref<engine::GameObject> marker;
    void Reflect(engine::Reflector& r) { r("point", point)("wait", wait)("marker", marker); }
};

class DataSwatch : public engine::Asset {
public:
    static constexpr const char* Kind = "DataSwatch";
    const char* kind() const override { return Kind; }
    engine::Color color;
    int loads = 0;
    void Reflect(engine::Reflector& r) override { r("color", color); }
    std::string OnLoaded() override {
        ++loads;
        return color.a == 0 ? "a swatch cannot be fully transparent" : "";
    }
};

class DataTune : public engine::Asset {
public:
    static constexpr const char* Kind = "DataTune";
    const char* kind() const override { return Kind; }
    float pitch = 1;
    engine::AssetRef<DataSwatch> cover;
    engine::AssetRef<DataTune> next;
    void Reflect(engine::Reflector& r) override { r("pitch", pitch)("cover", cover)("next", next); }
};

/// Records what its bound methods received.
class DataTarget : public engine::Component {
    SH_COMPONENT(DataTarget)
public:
    int pings = 0;
    int lastInt = 0;
    float lastFloat = 0;
    bool lastBool = false;
    std::string lastString;
    void Ping() { ++pings; }
    void SetInt(int v) { lastInt = v; }
    void SetFloat(float v) { lastFloat = v; }
    void SetBool(bool v) { lastBool = v; }
    void SetName(std::string v) { lastString = std::move(v); }
    void Reflect(engine::Reflector& r) override { r("pings", pings); }
};

/// A DataTarget by inheritance: references to "DataTarget" accept it.
class DataSubTarget : public DataTarget {
    SH_COMPONENT(DataSubTarget)
};

class DataKitchen : public engine::Component {
    SH_COMPONENT(DataKitchen)
public:
    bool flag = false;
    int32_t count = 0;
    int64_t big = 0;
    float speed = 0;
    double precise = 0;
    std::string label;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 v4{0.0f};
    engine::Color tint;
    glm::quat turn{1, 0, 0, 0};
    Mood mood = Mood::CALM;
    std::vector<int32_t> numbers;
    std::vector<Mood> moods;
    std::vector<std::vector<int32_t>> grid;
    Waypoint home;
    std::vector<Waypoint> route;
    engine::Ref<engine::GameObject> door;
    engine::Ref<engine::Transform> hinge;
    engine::Ref<DataTarget> target;
    std::vector<engine::Ref<engine::GameObject>> doors;
    engine::AssetRef<DataSwatch> swatch;
    engine::AssetRef<DataSwatch> swatch2;
    engine::AssetRef<engine::Template> spawn;
    engine::MethodBinding onUse;

    void Reflect(engine::Reflector& r) override {
        r("flag", flag)("count", count)("big", big)("speed", speed)("precise", precise)("label", label);
        r("v2", v2)("v3", v3)("v4", v4)("tint", tint)("turn", turn)("mood", mood)("numbers", numbers);
        r("moods", moods)("grid", grid)("home", home)("route", route)("door", door)("hinge", hinge);
        r("target", target)("doors", doors)("swatch", swatch)("swatch2", swatch2)("spawn", spawn)("onUse", onUse);
    }
};

/// Bindings fired by tests.
class DataButton : public engine::Component {
    SH_COMPONENT(DataButton)
public:
    std::vector<engine::MethodBinding> onClick;
    void Reflect(engine::Reflector& r) override { r("onClick", onClick); }
};

/// Refuses a size that is not positive and a missing partner, and notes whether its
/// reference was linked before Awake.
class DataChecked : public engine::Component {
    SH_COMPONENT(DataChecked)
public:
    float size = 1;
    engine::Ref<engine::GameObject> partner;
    bool partnerAtAwake = false;
    void Awake() override { partnerAtAwake = static_cast<bool>(partner); }
    void Reflect(engine::Reflector& r) override { r("size", size)("partner", partner); }
    std::string CheckFields() const override {
        if (size <= 0) return "size must be positive";
        if (!partner) return "partner is required";
        return {};
    }
};

/// A world with a content library reading from files held in memory.
class DataTest : public testsupport::WorldTest {
protected:
    DataTest() { content().SetSource(source); }
    engine::ContentLibrary& content() { return world->Service<engine::ContentLibrary>(); }
    /// Adds a content file; the library forgets its cache so the next load sees it.
    void Put(const std::string& path, const std::string& json) {
        source->Put(path, json);
        content().SetSource(source);
    }
    std::shared_ptr<engine::MemorySource> source = std::make_shared<engine::MemorySource>();
};

}  // namespace datatest
