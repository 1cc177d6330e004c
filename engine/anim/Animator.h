#pragma once
// Animator: runs an AnimatorController on its object. Animators advance once per frame on
// game time, after Update, routines and delayed calls and before tweens (AnimatorSystem), so
// parameters set in this frame's Update are seen this frame and a tween of the same property
// has the last word.
//
// Rules a caller can rely on:
//   - Each frame: first one transition whose conditions hold (any-state transitions before
//     the playing state's own, in written order), then time advances; exit-time transitions
//     are taken at their exact point and the rest of the frame plays in the next state.
//   - Clip events fire exactly once each as playback passes their time, in time order, even
//     when one frame passes several of them or a loop boundary; entering a state fires the
//     events at its entry time on the next advance.
//   - Play(name) leaves a state that is already playing alone; Play(name, t) always restarts.
//   - Disabled (or inactive), nothing advances and the pose stays where it is. Disabling also
//     puts the state machine back at its default state, unless keepStateOnDisable; parameters
//     keep their values either way.
//   - Unknown parameter or state names log one error line per name and are otherwise ignored.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Animator : public Component {
    SH_COMPONENT(Animator)
public:
    /// The state machine it runs; nothing plays without one.
    AssetRef<AnimatorController> controller;
    /// Playback rate of the whole machine, at least 0.
    float speed = 1;
    /// Disabling keeps the playing state and its time instead of returning to the default state.
    bool keepStateOnDisable = false;

    void Reflect(Reflector& r) override {
        r("controller", controller)("speed", speed)("keepStateOnDisable", keepStateOnDisable);
    }
    std::string CheckFields() const override;

    // --- parameters (by the controller's declared names; a getter of an unknown one reads 0) ---
    /// Sets a bool parameter.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    /// Sets a trigger; it stays set until a transition uses it or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    /// True when the controller declares the parameter.
    bool HasParameter(std::string_view name) const;

    // --- states ---
    /// Switches to the state now, from its start, unless it is the one playing.
    void Play(std::string_view state);
    /// Switches to the state now at this normalized time (0 = its start), even if playing.
    void Play(std::string_view state, float normalizedTime);
    /// The playing state's name ("" without a controller).
    std::string_view currentStateName() const;
    /// True while that state plays.
    bool IsInState(std::string_view state) const { return currentStateName() == state; }
    /// Time in the playing state over its clip's length: 1.5 is half-way through a second loop
    /// (a state that does not loop also counts on past 1 while it holds its last pose).
    float normalizedTime() const;

    /// Advances by dt seconds of game time (the animator step calls it).
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Param {
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    // Runtime state. A copy made by Instantiate starts afresh: its bindings must name its own
    // children, not the original's.
    struct Runtime {
        const AnimatorController* bound = nullptr;
        std::vector<Param> params;
        int state = -1;
        double time = 0;     // seconds into the playing state, its speed applied
        bool fresh = true;   // the events at `time` have not fired yet
        uint64_t serial = 0; // bumped on every state entry
        const AnimationClip* boundClip = nullptr;
        std::vector<Ref<GameObject>> bindings;
        std::unordered_set<std::string> warned;
        bool registered = false;
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
    };

    bool Ready() const;
    /// The index of a state that Play may enter, or -1 (with one warning per name) when none.
    int PlayableState(std::string_view state);
    Param* FindParam(std::string_view name, AnimatorParameterType type, const char* call) const;
    void WarnOnce(const std::string& key, const std::string& line) const;
    const AnimationClip* ClipOf(int state) const;
    double LengthOf(int state) const;
    void Enter(int state, float normalizedTime);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void Take(const AnimatorTransition& t);
    int FindImmediateTransition() const;
    int FindExitTransition(double t0, double t1, double* at) const;
    bool RunEvents(double t0, double t1);
    void FireEvent(const AnimationEvent& e);
    void ApplyPose();
    void Rebind(const AnimationClip* clip);

    mutable Runtime rt_;
};

}  // namespace engine
