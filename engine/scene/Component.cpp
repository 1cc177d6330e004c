/*
 * Forwards a component's requests to the world that owns its object: enable changes, routines and
 * delayed calls. Routines are filed under the handle's key, delayed calls under the component's
 * pointer. Starting a routine, switching enabled and building the debug name also cope with a
 * component that has no object; routine stops and queries and call scheduling need an attached
 * one.
 */
#include "engine/scene/Component.h"

#include "engine/base/Debug.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace engine {

Transform* Component::transform() const { return &go_->transform; }
World& Component::world() const { return go_->world(); }
bool Component::CompareTag(std::string_view tag) const { return go_->CompareTag(tag); }

std::string Component::DebugName() const {
    return (go_ ? go_->path() : std::string("(detached)")) + " (" + typeName() + ")";
}

void Component::SetEnabled(bool on) {
    // Setting the same value again tells the world nothing. The flag is stored before the
    // notification, so the world already reads the new state.
    if (enabled_ == on) return;
    enabled_ = on;
    if (go_) world().OnEnabledChanged(this);
}

uint64_t Component::StartRoutine(Routine routine, std::string name) {
    if (!go_ || !go_->activeInHierarchy()) {
        Debug::Log("Routine" + (name.empty() ? std::string() : " '" + name + "'") + " couldn't be started because " +
                   (go_ ? go_->path() : std::string("the object")) + " is inactive");
        // The scheduler's ids begin at 1, so 0 cannot be mistaken for a started routine.
        return 0;
    }
    // The key packs generation above index: index 5, generation 2 gives 8589934597.
    return world().routines().Start(handle_.Key(), std::move(routine), std::move(name));
}

void Component::StopRoutine(std::string_view name) { world().routines().Stop(handle_.Key(), name); }
void Component::StopRoutine(uint64_t id) { world().routines().Stop(handle_.Key(), id); }
void Component::StopAllRoutines() { world().routines().StopAll(handle_.Key()); }
bool Component::IsRoutineRunning(std::string_view name) const {
    return go_->world().routines().IsRunning(handle_.Key(), name);
}

void Component::Invoke(std::string_view method, float delay) {
    // Checked now so that a wrong name is logged at the call; when the delay ends, the binding
    // would only return false.
    if (!ComponentRegistry::Get().FindMethod(*this, method)) {
        Debug::LogError(DebugName() + ": Invoke of unknown method '" + std::string(method) + "'");
        return;
    }
    // Carries no argument, so a method registered with an int parameter receives 0.
    MethodBinding b{Ref<Component>(this), std::string(method), {}};
    InvokeCall(std::string(method), [b] { b.Invoke(); }, delay);
}

void Component::InvokeCall(std::string name, std::function<void()> fn, float delay) {
    world().ScheduleCall(this, std::move(name), std::move(fn), delay);
}
void Component::CancelInvoke() { world().CancelCalls(this, {}, true); }
void Component::CancelInvoke(std::string_view name) { world().CancelCalls(this, name, false); }
bool Component::IsInvoking(std::string_view name) const { return go_->world().HasCall(this, name); }

}  // namespace engine
