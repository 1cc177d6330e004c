/*
 * Runs the methods that scene data binds to an event, resolving each by name at the moment of the
 * call.
 */
#include "engine/ui/UiBindings.h"

#include <variant>

#include "engine/base/Debug.h"
#include "engine/scene/BoundCallObserver.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace engine {

void InvokeBindings(Component& owner, const std::vector<MethodBinding>& bindings, const char* what,
                    std::optional<float> dynamicFloat) {
    // Copied: a bound method may edit the list it was called from.
    std::vector<MethodBinding> list = bindings;
    for (const MethodBinding& b : list) {
        // Only a slot with neither method nor target is skipped silently; a half-filled one
        // reaches the error below.
        if (b.method.empty() && b.target.handle().IsNull()) continue;  // an empty slot in the data
        Component* target = b.target.get();
        const MethodInfo* m = target ? ComponentRegistry::Get().FindMethod(*target, b.method) : nullptr;
        if (!m) {
            Debug::LogError(owner.DebugName() + " " + what + ": " +
                            (target ? target->DebugName() + " has no method \"" + b.method + "\""
                                    : std::string("target of \"") + b.method + "\" is absent"));
            continue;
        }
        BindingArg arg = b.arg;
        // Integer, string and other non-float methods keep their stored argument even when a value
        // is supplied.
        if (dynamicFloat && m->arg == ArgKind::Float) arg = *dynamicFloat;
        // Observers hear of the call before it runs, and only for bindings that resolved.
        NotifyBoundCall(*target, b.method);
        owner.world().Guard(target, what, [&] { m->call(*target, arg); });
    }
}

}  // namespace engine
