#pragma once
// Ref<T>: a handle to a GameObject, its Transform, or a component, that reads as absent once
// the target is destroyed. Following an absent Ref with -> or * throws EngineError, which the
// world contains at the boundary of the hook that did it.
#include <cstddef>
#include <string>
#include <type_traits>

#include "engine/base/EngineError.h"
#include "engine/scene/Handle.h"

namespace engine {

class GameObject;
class Transform;
class Component;

namespace detail {
GameObject* ResolveObject(Handle h);
Component* ResolveComponent(Handle h);
Handle HandleOfObject(const GameObject* go);
Handle HandleOfTransform(const Transform* t);
Handle HandleOfComponent(const Component* c);
Transform* TransformOf(GameObject* go);
[[noreturn]] void ThrowAbsent(const char* typeName);
}  // namespace detail

/// What a Ref field points at; the loader and the copier read it through the reflector.
enum class RefTarget { Object, Transform, Component };

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// Takes the handle of a live object, transform or component (null for nullptr).
    Ref(T* target) : handle_(HandleOf(target)) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : handle_(other.handle()) {}

    /// The target, or nullptr when it is absent (never set, destroyed, or of another type).
    T* get() const {
        if (handle_.IsNull()) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return detail::ResolveObject(handle_);
        } else if constexpr (std::is_same_v<T, Transform>) {
            GameObject* go = detail::ResolveObject(handle_);
            return go ? detail::TransformOf(go) : nullptr;
        } else {
            return dynamic_cast<T*>(detail::ResolveComponent(handle_));
        }
    }
    /// True while the target is present.
    explicit operator bool() const { return get() != nullptr; }
    /// Follows the reference; throws EngineError when the target is absent.
    T* operator->() const {
        T* p = get();
        if (!p) detail::ThrowAbsent(TargetName());
        return p;
    }
    T& operator*() const { return *operator->(); }

    Handle handle() const { return handle_; }
    Handle& handleSlot() { return handle_; }
    void Reset() { handle_ = {}; }
    static Ref FromHandle(Handle h) {
        Ref r;
        r.handle_ = h;
        return r;
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }

    static constexpr RefTarget Target() {
        if constexpr (std::is_same_v<T, GameObject>) return RefTarget::Object;
        else if constexpr (std::is_same_v<T, Transform>) return RefTarget::Transform;
        else return RefTarget::Component;
    }

private:
    static Handle HandleOf(const T* p) {
        if (!p) return {};
        if constexpr (std::is_same_v<T, GameObject>) return detail::HandleOfObject(p);
        else if constexpr (std::is_same_v<T, Transform>) return detail::HandleOfTransform(p);
        else return detail::HandleOfComponent(p);
    }
    static const char* TargetName() {
        if constexpr (std::is_same_v<T, GameObject>) return "GameObject";
        else if constexpr (std::is_same_v<T, Transform>) return "Transform";
        else if constexpr (requires { T::TypeName; }) return T::TypeName;
        else return "Component";
    }

    Handle handle_;
};

}  // namespace engine
