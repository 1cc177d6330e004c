/*
 * Keeps the program's one table of component types and turns a method name from a binding into a
 * call on a live component. The table and the call observer are function-local statics, built on
 * first use, so static registrars in other source files can run in any order.
 */
#include "engine/scene/ComponentRegistry.h"

#include "engine/scene/BoundCallObserver.h"

namespace engine {
namespace {
BoundCallObserver& Observer() {
    static BoundCallObserver observer;
    return observer;
}
}  // namespace

BoundCallObserver SetBoundCallObserver(BoundCallObserver observer) {
    // After the swap the parameter holds the previous listener, ready to return.
    std::swap(Observer(), observer);
    return observer;
}

void NotifyBoundCall(const Component& target, std::string_view method) {
    if (const BoundCallObserver& o = Observer()) o(target, method);
}

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry registry;
    return registry;
}

ComponentType& ComponentRegistry::Add(ComponentType type) {
    // Copied first, because type is moved from in the same call that needs the key.
    std::string key = type.name;
    auto [it, inserted] = types_.insert_or_assign(std::move(key), std::move(type));
    return it->second;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

const MethodInfo* ComponentType::FindMethod(std::string_view methodName) const {
    for (const MethodInfo& m : methods)
        if (m.name == methodName) return &m;
    return nullptr;
}

const MethodInfo* ComponentRegistry::FindMethod(const Component& c, std::string_view method) const {
    if (const ComponentType* own = Find(c.typeName()))
        if (const MethodInfo* m = own->FindMethod(method)) return m;
    // Goes through types in name order, so if registered bases "Alpha" and "Beta" both offer the
    // method, Alpha's is called.
    for (const auto& [name, type] : types_)
        if (const MethodInfo* m = type.FindMethod(method); m && type.isInstance(c)) return m;
    return nullptr;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, type] : types_) out.push_back(name);
    return out;
}

bool MethodBinding::Invoke() const {
    Component* c = target.get();
    // A target that is gone, an empty name or an unknown method returns false before the observer
    // hears of it.
    if (!c || method.empty()) return false;
    const MethodInfo* m = ComponentRegistry::Get().FindMethod(*c, method);
    if (!m) return false;
    NotifyBoundCall(*c, method);
    m->call(*c, arg);
    return true;
}

}  // namespace engine
