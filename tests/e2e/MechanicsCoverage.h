#pragma once
// What of the game's mechanics the shipped content uses, and what a play reached: component
// kinds, the tap's dispatch rows and the methods content binds. A route proves a mechanic only
// when the player met it, so "reached" is strict about the chapter maps: a map object counts when
// it was active within reach of the player's feet; objects outside the maps (the player, the
// screens, the managers) count when they were active; a dispatch row counts when a use or
// syringe tap dispatched on it; a bound method counts when a binding called it.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Component;
class World;
}  // namespace engine

namespace e2e {

struct MechanicsList {
    std::set<std::string> kinds;    // component type names
    std::set<std::string> rows;     // "PICK/KEY", "ANIM/ButtonDoorAds", "SHOWCONDITION"
    std::set<std::string> methods;  // "<target's type>.<method>"
    std::set<std::string> values;   // "Items.haveKey=true", "EnemyController.nameMonster=CHASE", "Items.adsObjToys set"
};

/// Everything chapter `chapter`'s map (1 to 3) and the player use (the screens' buttons have
/// their own tests). Call with the game scene loaded.
MechanicsList ShippedMechanics(int chapter);


/// Records what play reaches while it lives (one at a time: it owns the bound-call listener).
class MechanicsRecorder {
public:
    /// Metres from the player's feet within which a map object counts as met.
    static constexpr float kReach = 8.0f;

    explicit MechanicsRecorder(engine::World& world);
    ~MechanicsRecorder();
    MechanicsRecorder(const MechanicsRecorder&) = delete;
    MechanicsRecorder& operator=(const MechanicsRecorder&) = delete;

    const MechanicsList& reached() const { return reached_; }
    /// For each kind met in a map: the nearest the player's feet came to one (metres).
    const std::map<std::string, float>& nearest() const { return nearest_; }

private:
    void Sample();
    void HeardCall(const engine::Component& target, std::string_view method);

    engine::World& world_;
    int hook_ = 0;
    double lastSample_ = -1;
    MechanicsList reached_;
    std::map<std::string, float> nearest_;
};

/// Each entry of `used` the recorder did not reach, as "kind X", "row X" or "method X".
std::vector<std::string> Unreached(const MechanicsList& used, const MechanicsRecorder& recorder);

/// Those of `wanted` ("kind X", "row X", "method X" or "value X", the last two without their kind)
/// that `used` lacks.
std::vector<std::string> NotInAnyChapter(const MechanicsList& used, const std::vector<std::string>& wanted);

}  // namespace e2e
