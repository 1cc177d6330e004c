/*
 * Runs an animator's state machine and poses objects from the playing state's clip. Nearly every
 * entry point goes through Ready, which binds the controller on first use and fills rt_, the
 * runtime state the methods share. Advance drives a frame: it takes at most one immediate
 * transition, then plays up to the next exit point or the end of the frame, firing events on the
 * way, and applies the pose last. Every state change goes through Enter, whose serial bump tells
 * loops further up the stack that a handler has moved the machine.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/base/Debug.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// Tolerance for comparing playback times, so that rounding neither skips an event or exit point on
// a window's edge nor fires it twice.
constexpr double kEps = 1e-6;
// Exit-time transitions taken within one advance; a chain longer than this waits a frame.
constexpr int kMaxHops = 8;
}  // namespace

std::string Animator::CheckFields() const {
    if (!std::isfinite(speed) || speed < 0) return "speed must be finite and at least 0";
    return {};
}

// Only the first insert of a key logs. Callers prefix the key with the kind of problem, so a state
// and a parameter of the same name each get their own line.
void Animator::WarnOnce(const std::string& key, const std::string& line) const {
    if (rt_.warned.insert(key).second) Debug::LogError(DebugName() + ": " + line);
}

// Binds lazily and is const because the getters need it too, which is why rt_ is mutable. Binding
// goes by the controller's address: parameters added to a controller already bound are not picked
// up.
bool Animator::Ready() const {
    AnimatorController* c = controller.get();
    if (!c) return false;
    if (rt_.bound == c) return true;
    if (!c->loaded()) {
        // Content loads run OnLoaded; a controller built in code may not have.
        if (std::string err = c->OnLoaded(); !err.empty()) {
            // After a failure the controller stays unbound, so each later call runs the check
            // again, but the error is logged once.
            WarnOnce("controller", "controller \"" + c->name + "\" cannot run: " + err);
            return false;
        }
    }
    rt_.bound = c;
    rt_.params.clear();
    for (const AnimatorParameter& p : c->parameters) {
        // All three forms are filled from the one default and the type decides which is read. A
        // default of 2.6 gives f = 2.6, i = 3 and b = true. Entries keep the order of
        // c->parameters, so an index from FindParameter or conditionParams fits both lists.
        Param v{p.type};
        v.f = p.defaultValue;
        v.i = static_cast<int>(std::lround(p.defaultValue));
        v.b = p.defaultValue != 0;
        rt_.params.push_back(v);
    }
    // A new controller starts at its default state; the pose binds at the first advance.
    rt_.state = c->defaultIndex();
    rt_.time = 0;
    rt_.fresh = true;
    ++rt_.serial;
    rt_.boundClip = nullptr;
    rt_.bindings.clear();
    return true;
}

// The pointer leads into rt_.params, which is rebuilt when another controller is bound, so use it
// at once and do not store it. Null means no usable controller, an unknown name or a different
// type.
Animator::Param* Animator::FindParam(std::string_view name, AnimatorParameterType type, const char* call) const {
    if (!Ready()) return nullptr;
    const int i = rt_.bound->FindParameter(name);
    if (i < 0) {
        WarnOnce("param:" + std::string(name), std::string(call) + ": no parameter \"" + std::string(name) + "\"");
        return nullptr;
    }
    Param& p = rt_.params[static_cast<size_t>(i)];
    if (p.type != type) {
        WarnOnce("type:" + std::string(name), std::string(call) + ": parameter \"" + std::string(name) + "\" is a " +
                                                  std::string(EnumInfoFor(p.type).NameOf(static_cast<int>(p.type))));
        return nullptr;
    }
    return &p;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = FindParam(name, AnimatorParameterType::Bool, "SetBool")) p->b = value;
}
bool Animator::GetBool(std::string_view name) const {
    const Param* p = FindParam(name, AnimatorParameterType::Bool, "GetBool");
    return p && p->b;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Param* p = FindParam(name, AnimatorParameterType::Int, "SetInteger")) p->i = value;
}
int Animator::GetInteger(std::string_view name) const {
    const Param* p = FindParam(name, AnimatorParameterType::Int, "GetInteger");
    return p ? p->i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (Param* p = FindParam(name, AnimatorParameterType::Float, "SetFloat")) p->f = value;
}
float Animator::GetFloat(std::string_view name) const {
    const Param* p = FindParam(name, AnimatorParameterType::Float, "GetFloat");
    return p ? p->f : 0.0f;
}
void Animator::SetTrigger(std::string_view name) {
    if (Param* p = FindParam(name, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = FindParam(name, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}
bool Animator::HasParameter(std::string_view name) const { return Ready() && rt_.bound->FindParameter(name) >= 0; }

// ---------------------------------------------------------------- states

const AnimationClip* Animator::ClipOf(int state) const {
    // The index must come from the bound controller; only its lower bound is checked here.
    if (!Ready() || state < 0) return nullptr;
    AnimationClip* clip = rt_.bound->states[static_cast<size_t>(state)].clip.get();
    if (!clip) return nullptr;
    if (!clip->loaded()) {
        if (std::string err = clip->OnLoaded(); !err.empty()) {
            WarnOnce("clip:" + clip->name, "clip \"" + clip->name + "\" cannot play: " + err);
            return nullptr;
        }
    }
    return clip;
}

double Animator::LengthOf(int state) const {
    const AnimationClip* clip = ClipOf(state);
    // A state without a playable clip counts as one second long, so its exit times read as
    // seconds: an exitTime of 2 leaves after 2 s at speed 1.
    return clip ? clip->playLength() : 1.0;
}

// Turns normalized time into seconds: 0.5 of a 1.5 s clip starts at 0.75. Negative and non-finite
// values start at 0. The serial goes up even when the same state is entered again, so a restart
// from inside an event handler is noticed too. No pose is applied here; that waits for ApplyPose.
void Animator::Enter(int state, float normalizedTime) {
    rt_.state = state;
    rt_.time = std::max(0.0, static_cast<double>(std::isfinite(normalizedTime) ? normalizedTime : 0.0f)) *
               LengthOf(state);
    rt_.fresh = true;
    ++rt_.serial;
    Rebind(ClipOf(state));
}

int Animator::PlayableState(std::string_view state) {
    if (!Ready()) {
        WarnOnce("play-nocontroller", "Play(\"" + std::string(state) + "\") without a controller");
        return -1;
    }
    const int i = rt_.bound->FindState(state);
    if (i < 0) WarnOnce("state:" + std::string(state), "Play: no state \"" + std::string(state) + "\"");
    return i;
}

void Animator::Play(std::string_view state) {
    const int i = PlayableState(state);
    if (i >= 0 && i != rt_.state) Enter(i, 0);
}

void Animator::Play(std::string_view state, float normalizedTime) {
    const int i = PlayableState(state);
    if (i < 0) return;
    Enter(i, normalizedTime);
}

std::string_view Animator::currentStateName() const {
    if (!Ready()) return {};
    return rt_.state < 0 ? std::string_view{} : std::string_view(rt_.bound->states[static_cast<size_t>(rt_.state)].name);
}

float Animator::normalizedTime() const {
    if (!Ready() || rt_.state < 0) return 0;
    // LengthOf is at least a millisecond, so the division cannot be by zero.
    return static_cast<float>(rt_.time / LengthOf(rt_.state));
}

void Animator::OnEnable() {
    // Registers once, however often the component is switched on and off. A copied Runtime starts
    // with the flag false, so a copy registers itself.
    if (!rt_.registered) {
        rt_.registered = true;
        world().Service<AnimatorSystem>().Add(this);
    }
    Ready();
}

void Animator::OnDisable() {
    // Enter resets state and time but writes no transform, so the pose stays. Its serial bump also
    // stops a RunEvents or ApplyPose that is under way when the animator is disabled.
    if (!keepStateOnDisable && Ready()) Enter(rt_.bound->defaultIndex(), 0);
}

// ---------------------------------------------------------------- transitions

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    using M = AnimatorConditionMode;
    // All conditions must hold, and an empty list counts as holding; that is how a transition with
    // nothing but an exit time passes. conditionParams runs parallel to conditions, as the
    // controller's OnLoaded builds it.
    for (size_t k = 0; k < t.conditions.size(); ++k) {
        const AnimatorCondition& c = t.conditions[k];
        const Param& p = rt_.params[static_cast<size_t>(t.conditionParams[k])];
        bool ok = false;
        switch (p.type) {
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger: ok = c.mode == M::If ? p.b : !p.b; break;
        case AnimatorParameterType::Int: {
            // Equality uses the rounded threshold while Greater and Less use it as written. With
            // 2.5, Equals matches 3, and Greater also holds for 3 but not for 2.
            const long th = std::lround(c.threshold);
            ok = c.mode == M::Greater ? p.i > c.threshold
                 : c.mode == M::Less  ? p.i < c.threshold
                 : c.mode == M::Equals ? p.i == th
                                       : p.i != th;
            break;
        }
        case AnimatorParameterType::Float: ok = c.mode == M::Greater ? p.f > c.threshold : p.f < c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Take(const AnimatorTransition& t) {
    // Uses up the triggers this transition names; other triggers stay set for later transitions.
    for (int p : t.conditionParams) {
        Param& v = rt_.params[static_cast<size_t>(p)];
        if (v.type == AnimatorParameterType::Trigger) v.b = false;
    }
    Enter(t.toIndex, 0);
}

// Two passes give any-state transitions priority over the state's own, wherever they stand in the
// list. Within a pass the first match in written order wins.
int Animator::FindImmediateTransition() const {
    const auto& ts = rt_.bound->transitions;
    for (size_t i = 0; i < ts.size(); ++i) {
        const AnimatorTransition& t = ts[i];
        if (!t.fromAnyState || t.hasExitTime) continue;
        if (t.toIndex == rt_.state && !t.canTransitionToSelf) continue;
        if (ConditionsHold(t)) return static_cast<int>(i);
    }
    for (size_t i = 0; i < ts.size(); ++i) {
        const AnimatorTransition& t = ts[i];
        if (t.fromAnyState || t.hasExitTime || t.fromIndex != rt_.state) continue;
        if (ConditionsHold(t)) return static_cast<int>(i);
    }
    return -1;
}

// Returns the transition whose exit point comes first between t0 and t1, or -1, and writes *at
// only when one is found. Points within kEps of each other count as a tie, which goes to the one
// written first.
int Animator::FindExitTransition(double t0, double t1, double* at) const {
    const auto& ts = rt_.bound->transitions;
    const double len = LengthOf(rt_.state);
    const bool loop = rt_.bound->states[static_cast<size_t>(rt_.state)].loop;
    int best = -1;
    double bestAt = 0;
    for (size_t i = 0; i < ts.size(); ++i) {
        const AnimatorTransition& t = ts[i];
        if (t.fromAnyState || !t.hasExitTime || t.fromIndex != rt_.state || !ConditionsHold(t)) continue;
        double when;
        if (loop && t.exitTime < 1) {
            // At that point of every loop: the first one not yet passed.
            const double n0 = t0 / len;
            // k is the loop whose exit point comes next. With len 2, exitTime 0.75 and t0 = 3.5, a
            // fresh entry gets k = 1 and leaves at 3.5 itself, while running playback has already
            // passed that point and gets k = 2, at 5.5.
            double k = rt_.fresh ? std::ceil(n0 - t.exitTime - kEps) : std::floor(n0 - t.exitTime + kEps) + 1;
            when = (std::max(0.0, k) + t.exitTime) * len;
            if (rt_.fresh ? when < t0 - kEps : when <= t0 + kEps) continue;
        } else {
            // Once; if the point has passed while the conditions did not hold, leave now.
            when = std::max(static_cast<double>(t.exitTime) * len, t0);
        }
        if (when > t1 + kEps) continue;
        if (best < 0 || when < bestAt - kEps) {
            best = static_cast<int>(i);
            bestAt = when;
        }
    }
    // The tolerance above lets a point lie slightly past t1; clamping keeps the state from playing
    // beyond this frame.
    if (best >= 0) *at = std::min(bestAt, t1);
    return best;
}

// ---------------------------------------------------------------- playback

void Animator::Advance(float dt) {
    // Written as !(dt > 0) so that a NaN is turned away as well.
    if (!Ready() || !(dt > 0) || !(speed > 0) || rt_.state < 0) return;
    // Event handlers may drop the last other reference to the controller (and its clips).
    const std::shared_ptr<AnimatorController> keep = controller.shared();
    if (int t = FindImmediateTransition(); t >= 0) Take(rt_.bound->transitions[static_cast<size_t>(t)]);

    double remaining = static_cast<double>(dt) * speed;  // animator seconds still to play
    // Each pass plays one state up to its exit. With 0.1 s remaining, rate 2 and t0 = 0.9, t1 is
    // 1.1; an exit at 1.0 uses (1.0 - 0.9) / 2 = 0.05 s and leaves 0.05 s for the next state.
    for (int hop = 0; hop < kMaxHops && remaining > 0; ++hop) {
        const double rate = rt_.bound->states[static_cast<size_t>(rt_.state)].speed;
        // A state with speed 0 holds still: it fires no events and takes no exit-time transition,
        // but its pose is still applied below. It also must not reach the division by rate.
        if (rate <= 0) break;
        const double t0 = rt_.time;
        const double t1 = t0 + remaining * rate;
        double exitAt = t1;
        const int exit = FindExitTransition(t0, t1, &exitAt);
        const double until = exit >= 0 ? exitAt : t1;
        if (!RunEvents(t0, until)) return;  // an event switched state, disabled or destroyed us
        rt_.time = until;
        rt_.fresh = false;
        if (exit < 0) break;
        remaining -= (until - t0) / rate;
        Take(rt_.bound->transitions[static_cast<size_t>(exit)]);
    }
    ApplyPose();
}

// Fires the playing clip's events between t0 and t1. False means a handler changed the situation,
// and the caller must not write its own time back over it.
bool Animator::RunEvents(double t0, double t1) {
    const AnimationClip* clip = ClipOf(rt_.state);
    if (!clip || clip->events.empty()) return true;
    const double len = clip->playLength();
    const bool loop = rt_.bound->states[static_cast<size_t>(rt_.state)].loop;
    const bool fresh = rt_.fresh;
    const uint64_t serial = rt_.serial;
    // The start is open once playback is running, since the previous window already included it.
    // An event at 1.0 fires in the window 0.9 to 1.0 and not again in 1.0 to 1.1. A fresh entry
    // closes the start, so events at the entry time fire too.
    auto inWindow = [&](double g) { return (fresh ? g >= t0 - kEps : g > t0 + kEps) && g <= t1 + kEps; };
    auto fire = [&](const AnimationEvent& e, double g) {
        rt_.time = g;  // what a handler reading normalizedTime sees
        FireEvent(e);
        return rt_.serial == serial && isActiveAndEnabled() && !gameObject()->isDestroyPending();
    };
    const std::vector<AnimationEvent>& events = clip->events;
    if (!loop) {
        for (const AnimationEvent& e : events)
            if (inWindow(e.time) && !fire(e, e.time)) return false;
        return true;
    }
    // Starts a loop early because OnLoaded lets an event lie up to 1e-4 s past the length, which
    // puts it in the next loop's time. For len 1.5 and a window from 1.4 to 3.1, k runs from 0 to
    // 2, and an event at 0 fires at 1.5 and 3.0.
    const long first = std::max(0L, static_cast<long>(std::floor(t0 / len)) - 1);
    const long last = static_cast<long>(std::floor((t1 + kEps) / len));
    for (long k = first; k <= last; ++k)
        for (const AnimationEvent& e : events) {
            const double g = static_cast<double>(k) * len + e.time;
            if (inWindow(g) && !fire(e, g)) return false;
        }
    return true;
}

void Animator::FireEvent(const AnimationEvent& e) {
    // Handles are gathered first because a handler may add or remove components. Each is resolved
    // just before its call, and one that no longer resolves is skipped.
    std::vector<Handle> comps;
    for (const auto& c : gameObject()->components()) comps.push_back(c->handle());
    int receivers = 0;
    const std::string what = "animation event " + e.function;
    for (Handle h : comps) {
        Component* c = world().ResolveComponent(h);
        if (!c) continue;
        const MethodInfo* m = ComponentRegistry::Get().FindMethod(*c, e.function);
        if (!m) continue;
        ++receivers;
        BindingArg arg;
        switch (m->arg) {
        case ArgKind::None: break;
        case ArgKind::Int: arg = static_cast<int>(e.intParameter); break;
        case ArgKind::Float: arg = e.floatParameter; break;
        case ArgKind::Bool: arg = e.boolParameter; break;
        case ArgKind::String: arg = e.stringParameter; break;
        }
        world().Guard(c, what.c_str(), [&] { m->call(*c, arg); });
    }
    if (receivers == 0) WarnOnce("event:" + e.function, "clip event \"" + e.function + "\" has no receiver");
}

// Adds one binding per track, even when the object is not found, so that bindings[i] belongs to
// tracks[i]. ApplyPose skips the empty ones.
void Animator::Rebind(const AnimationClip* clip) {
    rt_.boundClip = clip;
    rt_.bindings.clear();
    if (!clip) return;
    for (const AnimationTrack& tr : clip->tracks) {
        GameObject* go = tr.path.empty() ? gameObject() : gameObject()->FindChild(tr.path);
        if (!go) WarnOnce("path:" + tr.path, "clip \"" + clip->name + "\" animates \"" + tr.path + "\", which is not below it");
        rt_.bindings.emplace_back(go);
    }
}

void Animator::ApplyPose() {
    const AnimationClip* clip = ClipOf(rt_.state);
    if (!clip) return;
    // Ready clears boundClip when it binds a controller, so the default state's tracks get their
    // objects here.
    if (clip != rt_.boundClip) Rebind(clip);
    const double len = clip->playLength();
    const bool loop = rt_.bound->states[static_cast<size_t>(rt_.state)].loop;
    // At 3.5 s into a 1.5 s clip, a looping state samples at 0.5 and any other holds the pose at
    // 1.5.
    const float t = static_cast<float>(loop ? std::fmod(rt_.time, len) : std::min(rt_.time, len));
    // Entering a state rebuilds the bindings, so after a serial change they may no longer match
    // this clip's tracks.
    const uint64_t serial = rt_.serial;
    for (size_t i = 0; i < clip->tracks.size() && i < rt_.bindings.size(); ++i) {
        // An Active key may switch this animator off (and so back to its default state).
        if (rt_.serial != serial || !isActiveAndEnabled()) return;
        GameObject* go = rt_.bindings[i].get();
        if (!go) continue;
        const AnimationTrack& tr = clip->tracks[i];
        Transform& tf = go->transform;
        switch (tr.property) {
        case AnimatedProperty::LocalPosition: {
            const glm::vec3 v = AnimationClip::SampleVector(tr, t);
            // Setting only on a difference spares a held pose a write every frame.
            if (tf.localPosition() != v) tf.SetLocalPosition(v);
            break;
        }
        case AnimatedProperty::LocalEulerAngles: {
            const glm::quat q = Transform::EulerToQuat(AnimationClip::SampleVector(tr, t));
            if (tf.localRotation() != q) tf.SetLocalRotation(q);
            break;
        }
        case AnimatedProperty::LocalScale: {
            const glm::vec3 v = AnimationClip::SampleVector(tr, t);
            if (tf.localScale() != v) tf.SetLocalScale(v);
            break;
        }
        case AnimatedProperty::Active: {
            const bool on = AnimationClip::SampleActive(tr, t);
            if (go->activeSelf() != on) go->SetActive(on);
            break;
        }
        }
    }
}

}  // namespace engine

SH_REGISTER_COMPONENT(engine::Animator);
