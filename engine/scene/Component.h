#pragma once
// Component: the unit of behaviour. The world calls its hooks in the order written at the top
// of World.h; nothing else calls them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/routine/Routine.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Reflect.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

/// Which per-frame hooks a class overrides; the world keeps per-frame lists only of those.
enum HookBits : uint32_t { kHookUpdate = 1u, kHookFixedUpdate = 2u };

class Component {
public:
    Component() = default;
    /// A copy takes the data fields and the enabled switch, never the engine's bookkeeping.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    /// The registered type name ("Items"); declared by SH_COMPONENT.
    virtual const char* typeName() const = 0;
    /// A copy of this component's fields, for templates; declared by SH_COMPONENT.
    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    virtual uint32_t hookMask() const = 0;
    /// Lists the data fields (see Reflect.h).
    virtual void Reflect(Reflector& r) {}
    /// Checks loaded field values; returns why they cannot work (a zero-size collider, a NaN),
    /// or "" when they are fine. The loader reports it with the file and the JSON path.
    virtual std::string CheckFields() const { return {}; }

    // Hooks, in the order the world calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    /// Handed the exiting collider's object handle: the collider may already be gone.
    virtual void OnTriggerExit(Handle otherObject) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnApplicationPause(bool paused) {}

    /// The enabled switch; hooks run only while it is on and the object is active.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    /// True between OnEnable and OnDisable.
    bool isActiveAndEnabled() const { return enableDelivered_; }
    /// True from World::Destroy of this component until it goes at the end of the frame.
    bool isDestroyPending() const { return destroyPending_; }

    GameObject* gameObject() const { return go_; }
    Transform* transform() const;
    World& world() const;
    Handle handle() const { return handle_; }
    /// "Root/Child/Object (Type)", for log lines.
    std::string DebugName() const;

    template <class T>
    T* GetComponent() const;
    bool CompareTag(std::string_view tag) const;

    // Routines (see Routine.h). Refused, with a log line, while the object is inactive.
    /// Starts a routine, running it at once up to its first wait; returns its id (0 if refused).
    uint64_t StartRoutine(Routine routine, std::string name = {});
    /// Stops every running routine of this component started under that name.
    void StopRoutine(std::string_view name);
    void StopRoutine(uint64_t id);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    // Delayed calls: they survive deactivation and end with the component's destruction.
    /// Calls a method registered for scene bindings, by name, after a delay of game time.
    void Invoke(std::string_view method, float delay);
    /// Calls fn after a delay of game time; `name` is what CancelInvoke and IsInvoking match.
    void InvokeCall(std::string name, std::function<void()> fn, float delay);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;

private:
    friend class World;
    friend class GameObject;
    GameObject* go_ = nullptr;
    Handle handle_;
    uint64_t creationSeq_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableDelivered_ = false;
    bool started_ = false;
    bool pendingStart_ = false;
    bool destroyPending_ = false;
    bool listed_ = false;
    int routineCount_ = 0;  // kept for the world's routine scheduler
};

template <class T>
constexpr uint32_t HookMaskOf() {
    uint32_t mask = 0;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kHookUpdate;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kHookFixedUpdate;
    return mask;
}

}  // namespace engine

/// Put at the top of every concrete component class body.
#define SH_COMPONENT(Class)                                                                   \
public:                                                                                       \
    static constexpr const char* TypeName = #Class;                                           \
    const char* typeName() const override { return #Class; }                                  \
    std::unique_ptr<::engine::Component> CloneComponent() const override {                    \
        return std::make_unique<Class>(*this);                                                \
    }                                                                                         \
    uint32_t hookMask() const override { return ::engine::HookMaskOf<Class>(); }              \
                                                                                              \
private:
