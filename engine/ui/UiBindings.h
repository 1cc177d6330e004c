#pragma once
#include <optional>
#include <vector>

#include "engine/scene/MethodBinding.h"

namespace engine {

class Component;

/// Calls each binding in order inside the world's containment boundary. When `dynamicFloat`
/// is given (a slider's value), a binding whose method takes a float receives it in place of
/// its stored argument; others receive their stored argument. A missing target or method logs
/// an error line naming `owner` and `what`, and the rest still run.
void InvokeBindings(Component& owner, const std::vector<MethodBinding>& bindings, const char* what,
                    std::optional<float> dynamicFloat = std::nullopt);

}  // namespace engine
