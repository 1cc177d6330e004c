#pragma once
// AnimationClip: keyframe tracks on objects below the animator's object, plus events that call
// methods by name at given times. A recipe in content/assets/:
//
//   { "kind": "AnimationClip", "name": "DoorOpen", "length": 1.5,
//     "tracks": [ { "path": "Leaf", "property": "LocalPosition",
//                   "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1.5, "value": [2, 0, 0] } ] },
//                 { "path": "Leaf/Glow", "property": "Active",
//                   "keys": [ { "time": 0, "active": false }, { "time": 1, "active": true } ] } ],
//     "events": [ { "time": 1.5, "function": "Rewards", "floatParameter": -2 } ] }
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Asset.h"
#include "engine/scene/Enum.h"
#include "engine/scene/Reflect.h"

namespace engine {

struct AnimationKeyframe {
    float time = 0;
    /// Position, Euler angles in degrees, or scale.
    glm::vec3 value{0.0f};
    /// The value of an Active track.
    bool active = true;
    void Reflect(Reflector& r) { r("time", time)("value", value)("active", active); }
};

/// What a track drives on its object.
SH_ENUM(AnimatedProperty, LocalPosition, LocalEulerAngles, LocalScale, Active)

struct AnimationTrack {
    /// The object, relative to the animator's object ("" for that object itself).
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    /// Keys in time order; values between keys are interpolated linearly (Active steps).
    std::vector<AnimationKeyframe> keys;
    void Reflect(Reflector& r) { r("path", path)("property", property)("keys", keys); }
};

/// A call made when playback passes `time`: the method `function` of every component on the
/// animator's object that registered it, with the parameter its argument type asks for.
struct AnimationEvent {
    float time = 0;
    std::string function;
    float floatParameter = 0;
    int32_t intParameter = 0;
    bool boolParameter = false;
    std::string stringParameter;
    void Reflect(Reflector& r) {
        r("time", time)("function", function)("floatParameter", floatParameter)("intParameter", intParameter)(
            "boolParameter", boolParameter)("stringParameter", stringParameter);
    }
};

class AnimationClip : public Asset {
public:
    static constexpr const char* Kind = "AnimationClip";
    const char* kind() const override { return Kind; }

    /// Seconds; 0 means the time of the last key or event.
    float length = 0;
    /// What it poses, each track on one object.
    std::vector<AnimationTrack> tracks;
    /// Calls it makes, kept in time order by OnLoaded.
    std::vector<AnimationEvent> events;

    void Reflect(Reflector& r) override { r("length", length)("tracks", tracks)("events", events); }
    /// Checks the data and puts the events in time order; returns why it cannot play, or "".
    std::string OnLoaded() override;

    /// The length playback uses: never below a millisecond, so loops always move on.
    float playLength() const;
    /// The track's vector value at time t (clamped to the first and last key).
    static glm::vec3 SampleVector(const AnimationTrack& track, float t);
    /// The track's Active value at time t: the last key at or before t (the first before it).
    static bool SampleActive(const AnimationTrack& track, float t);
    /// True once OnLoaded has accepted the data.
    bool loaded() const { return loaded_; }

private:
    bool loaded_ = false;
};

}  // namespace engine
