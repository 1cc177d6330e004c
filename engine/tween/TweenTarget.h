#pragma once
// What a tween animates, by handle: an object (its transform) or a component. Tweens of a
// target can be killed or rewound together, and end silently once the target is destroyed.
#include <cstddef>
#include <cstdint>

#include "engine/scene/Handle.h"
#include "engine/scene/Ref.h"

namespace engine {

class World;

struct TweenTarget {
    enum class Kind : uint8_t { None, Object, Component };

    Kind kind = Kind::None;
    Handle handle;
    /// The world the target lives in (nullptr for no target).
    World* world = nullptr;

    /// No target: the tween lives until it completes or is killed through its handle.
    TweenTarget() = default;
    TweenTarget(std::nullptr_t) {}
    /// An object; its transform names the same target.
    TweenTarget(const GameObject* go);
    TweenTarget(const Transform* t);
    TweenTarget(const Component* c);
    /// The Ref's target as it is now (no target when absent).
    template <class T>
    TweenTarget(const Ref<T>& ref) : TweenTarget(ref.get()) {}

    /// True for no target.
    bool IsNone() const { return kind == Kind::None; }
    friend bool operator==(const TweenTarget& a, const TweenTarget& b) {
        return a.kind == b.kind && a.handle == b.handle;
    }
};

}  // namespace engine
