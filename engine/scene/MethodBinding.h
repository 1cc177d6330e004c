#pragma once
// A method of a component named in scene data (buttons, animation events, scene events).
#include <string>
#include <variant>

#include "engine/scene/Ref.h"

namespace engine {

/// The optional argument of a bound call.
using BindingArg = std::variant<std::monostate, int, float, bool, std::string>;

struct MethodBinding {
    Ref<Component> target;
    std::string method;
    BindingArg arg;

    /// Calls the method on the target if it is present and has that method; false otherwise.
    bool Invoke() const;
    /// True when a target and a method name are set.
    bool IsSet() const { return !target.handle().IsNull() && !method.empty(); }
};

}  // namespace engine
