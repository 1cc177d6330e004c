#pragma once
// Component types by name (for scene data), with the methods that bindings and delayed calls
// may name. Each concrete component registers once, in its .cpp:
//
//     SH_REGISTER_COMPONENT(HomeUI, .Method("PlayGame", &HomeUI::PlayGame)
//                                   .Method("ShowChapter", &HomeUI::ShowChapter));
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/MethodBinding.h"

namespace engine {

/// The argument a registered method takes.
enum class ArgKind { None, Int, Float, Bool, String };

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    /// Calls the method; the argument has already been checked against `arg`.
    std::function<void(Component&, const BindingArg&)> call;
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    /// Is this component an instance of the type (or of a subclass)?
    std::function<bool(const Component&)> isInstance;
    std::vector<MethodInfo> methods;

    /// Registers a method taking no argument or one of int, float, bool, std::string.
    template <class T>
    ComponentType& Method(std::string methodName, void (T::*m)());
    template <class T, class A>
    ComponentType& Method(std::string methodName, void (T::*m)(A));
    const MethodInfo* FindMethod(std::string_view methodName) const;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Get();
    /// Adds a type; a second registration of the same name replaces the first.
    ComponentType& Add(ComponentType type);
    const ComponentType* Find(std::string_view name) const;
    /// The method that a binding naming `method` would call on this component: first the
    /// component's own type, then any registered base type it is an instance of.
    const MethodInfo* FindMethod(const Component& c, std::string_view method) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, ComponentType, std::less<>> types_;
};

namespace detail {
template <class A>
constexpr ArgKind ArgKindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
    else static_assert(sizeof(A) == 0, "bound methods take no argument or one int, float, bool or std::string");
}
}  // namespace detail

template <class T>
ComponentType& ComponentType::Method(std::string methodName, void (T::*m)()) {
    MethodInfo info;
    info.name = std::move(methodName);
    info.arg = ArgKind::None;
    info.call = [m](Component& c, const BindingArg&) { (static_cast<T&>(c).*m)(); };
    methods.push_back(std::move(info));
    return *this;
}

template <class T, class A>
ComponentType& ComponentType::Method(std::string methodName, void (T::*m)(A)) {
    using Arg = std::decay_t<A>;
    MethodInfo info;
    info.name = std::move(methodName);
    info.arg = detail::ArgKindOf<Arg>();
    info.call = [m](Component& c, const BindingArg& arg) {
        if (const Arg* v = std::get_if<Arg>(&arg)) (static_cast<T&>(c).*m)(*v);
        else (static_cast<T&>(c).*m)(Arg{});
    };
    methods.push_back(std::move(info));
    return *this;
}

template <class T>
struct ComponentRegistrar {
    template <class F>
    explicit ComponentRegistrar(F&& extra) {
        ComponentType type;
        type.name = T::TypeName;
        type.create = [] { return std::make_unique<T>(); };
        type.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        ComponentType& added = ComponentRegistry::Get().Add(std::move(type));
        extra(added);
    }
};

}  // namespace engine

/// Registers a component type by its class name; the optional tail adds methods.
#define SH_REGISTER_COMPONENT(Class, ...)                                                      \
    static const ::engine::ComponentRegistrar<Class> SH_REGISTRAR_NAME(__LINE__){             \
        [](::engine::ComponentType& type) { (void)type __VA_ARGS__; }}
#define SH_REGISTRAR_NAME(line) SH_REGISTRAR_NAME2(line)
#define SH_REGISTRAR_NAME2(line) shComponentRegistrar_##line
