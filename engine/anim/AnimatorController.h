#pragma once
// AnimatorController: the state machine an Animator runs. States play clips; transitions move
// between them when their conditions on the animator's parameters hold. A recipe in
// content/assets/:
//
//   { "kind": "AnimatorController", "name": "Monster",
//     "parameters": [ { "name": "Run", "type": "Bool" }, { "name": "Hit", "type": "Trigger" } ],
//     "states": [ { "name": "Idle", "clip": "MonsterIdle" }, { "name": "Run", "clip": "MonsterRun" },
//                 { "name": "Attack", "clip": "MonsterAttack", "loop": false } ],
//     "transitions": [
//       { "from": "Idle", "to": "Run", "conditions": [ { "parameter": "Run", "mode": "If" } ] },
//       { "from": "Run", "to": "Idle", "conditions": [ { "parameter": "Run", "mode": "IfNot" } ] },
//       { "fromAnyState": true, "to": "Attack", "conditions": [ { "parameter": "Hit", "mode": "If" } ] },
//       { "from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1 } ],
//     "defaultState": "Idle" }
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Enum.h"
#include "engine/scene/Reflect.h"

namespace engine {

SH_ENUM(AnimatorParameterType, Bool, Int, Float, Trigger)

/// How a condition tests its parameter: If / IfNot for bools and triggers, the comparisons
/// against `threshold` for ints and floats (Equals / NotEqual for ints only).
SH_ENUM(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual)

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    /// The starting value (a bool or trigger reads it as non-zero).
    float defaultValue = 0;
    void Reflect(Reflector& r) { r("name", name)("type", type)("defaultValue", defaultValue); }
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    void Reflect(Reflector& r) { r("parameter", parameter)("mode", mode)("threshold", threshold); }
};

struct AnimatorTransition {
    /// The state it leaves; unused when fromAnyState.
    std::string from;
    /// Leaves whatever state is playing (checked before the playing state's own transitions).
    bool fromAnyState = false;
    std::string to;
    /// All must hold; the triggers among them are used up when the transition is taken.
    std::vector<AnimatorCondition> conditions;
    /// Waits until the state's normalized time reaches exitTime (below 1 on a looping state:
    /// at that point of every loop).
    bool hasExitTime = false;
    float exitTime = 1;
    /// An any-state transition may restart the state it leads to.
    bool canTransitionToSelf = false;
    void Reflect(Reflector& r) {
        r("from", from)("fromAnyState", fromAnyState)("to", to)("conditions", conditions)("hasExitTime", hasExitTime)(
            "exitTime", exitTime)("canTransitionToSelf", canTransitionToSelf);
    }

    // Filled by OnLoaded.
    int fromIndex = -1;
    int toIndex = -1;
    std::vector<int> conditionParams;
};

struct AnimatorState {
    std::string name;
    /// May be absent: the state then holds its pose for a nominal second per loop.
    AssetRef<AnimationClip> clip;
    /// Playback rate, at least 0.
    float speed = 1;
    bool loop = true;
    void Reflect(Reflector& r) { r("name", name)("clip", clip)("speed", speed)("loop", loop); }
};

class AnimatorController : public Asset {
public:
    static constexpr const char* Kind = "AnimatorController";
    const char* kind() const override { return Kind; }

    /// The names SetBool, SetInteger, SetFloat and SetTrigger may use.
    std::vector<AnimatorParameter> parameters;
    /// The states, by unique name.
    std::vector<AnimatorState> states;
    /// Checked in written order.
    std::vector<AnimatorTransition> transitions;
    /// The state it starts in; the first state when empty.
    std::string defaultState;

    void Reflect(Reflector& r) override {
        r("parameters", parameters)("states", states)("transitions", transitions)("defaultState", defaultState);
    }
    /// Checks names and links transitions to states and parameters; returns why it cannot
    /// run, or "".
    std::string OnLoaded() override;
    /// True once OnLoaded has accepted the data.
    bool loaded() const { return loaded_; }

    /// The state's index, or -1.
    int FindState(std::string_view name) const;
    /// The parameter's index, or -1.
    int FindParameter(std::string_view name) const;
    /// Index of the default state (-1 with no states).
    int defaultIndex() const { return defaultIndex_; }

private:
    bool loaded_ = false;
    int defaultIndex_ = -1;
};

}  // namespace engine
