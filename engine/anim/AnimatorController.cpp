/*
 * Checks a state machine's data and resolves its names to indices, so that playback can follow
 * transitions without searching by name. OnLoaded must succeed before an animator uses the
 * controller: it fills in the default state, each transition's fromIndex and toIndex, and the
 * parameter index of each condition. Those indices point into states and parameters, so reordering
 * either list calls for another OnLoaded.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>

namespace engine {

namespace {
// Says which modes mean something for a type. Animator::ConditionsHold depends on it, since its
// last branch takes whatever is left: a Float condition with Equals would be evaluated as Less.
bool ModeFits(AnimatorParameterType type, AnimatorConditionMode mode) {
    using M = AnimatorConditionMode;
    switch (type) {
    case AnimatorParameterType::Bool:
    case AnimatorParameterType::Trigger: return mode == M::If || mode == M::IfNot;
    case AnimatorParameterType::Int: return mode != M::If && mode != M::IfNot;
    case AnimatorParameterType::Float: return mode == M::Greater || mode == M::Less;
    }
    return false;
}
}  // namespace

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string AnimatorController::OnLoaded() {
    // Cleared first, so a check that fails part-way leaves the controller marked as not loaded.
    loaded_ = false;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const AnimatorParameter& p = parameters[i];
        if (p.name.empty()) return "parameters[" + std::to_string(i) + "] has no name";
        // FindParameter returns the first match, so a repeated name yields an earlier index than
        // i. The state names below are checked the same way.
        if (FindParameter(p.name) != static_cast<int>(i)) return "parameter \"" + p.name + "\" is declared twice";
        if (!std::isfinite(p.defaultValue)) return "parameter \"" + p.name + "\" has a default that is not finite";
    }
    if (states.empty()) return "no states";
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        if (s.name.empty()) return "states[" + std::to_string(i) + "] has no name";
        if (FindState(s.name) != static_cast<int>(i)) return "state \"" + s.name + "\" is declared twice";
        if (!std::isfinite(s.speed) || s.speed < 0) return "state \"" + s.name + "\" needs a finite speed of at least 0";
    }
    // An empty defaultState picks the first state; there is one, as the empty list was refused
    // above.
    defaultIndex_ = defaultState.empty() ? 0 : FindState(defaultState);
    if (defaultIndex_ < 0) return "default state \"" + defaultState + "\" is not a state";
    for (size_t i = 0; i < transitions.size(); ++i) {
        AnimatorTransition& t = transitions[i];
        const std::string where = "transitions[" + std::to_string(i) + "]";
        // Stays -1 for a transition from any state, which has no source of its own.
        t.fromIndex = -1;
        if (!t.fromAnyState) {
            t.fromIndex = FindState(t.from);
            if (t.fromIndex < 0) return where + ": \"" + t.from + "\" is not a state";
        } else if (t.hasExitTime) {
            return where + ": a transition from any state cannot wait for an exit time";
        }
        t.toIndex = FindState(t.to);
        if (t.toIndex < 0) return where + ": \"" + t.to + "\" is not a state";
        if (!std::isfinite(t.exitTime) || t.exitTime < 0) return where + ": exitTime must be finite and at least 0";
        if (t.conditions.empty() && !t.hasExitTime)
            return where + " has neither conditions nor an exit time, so it would fire every frame";
        // Emptied so that running OnLoaded again does not append to the old indices. One is pushed
        // per condition, in order, which keeps the two lists parallel.
        t.conditionParams.clear();
        for (const AnimatorCondition& c : t.conditions) {
            const int p = FindParameter(c.parameter);
            if (p < 0) return where + ": condition on \"" + c.parameter + "\", which is not a parameter";
            if (!ModeFits(parameters[static_cast<size_t>(p)].type, c.mode))
                return where + ": mode " + std::string(EnumInfoFor(c.mode).NameOf(static_cast<int>(c.mode))) +
                       " does not suit parameter \"" + c.parameter + "\"";
            if (!std::isfinite(c.threshold)) return where + ": threshold must be finite";
            t.conditionParams.push_back(p);
        }
    }
    loaded_ = true;
    return {};
}

}  // namespace engine

SH_REGISTER_ASSET(engine::AnimatorController);
