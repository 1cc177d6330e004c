#pragma once
// Enumerations whose member names the scene data uses. SH_ENUM declares the enum and a name
// table that the loader finds by argument-dependent lookup; members count from 0.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct EnumInfo {
    std::string typeName;
    std::vector<std::string> names;

    /// The member's name, or "" when the value has none.
    std::string_view NameOf(int value) const {
        return value >= 0 && static_cast<size_t>(value) < names.size() ? std::string_view(names[value]) : "";
    }
    /// The member's value, or -1 when no member has that name.
    int ValueOf(std::string_view name) const {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    }
};

namespace detail {
EnumInfo ParseEnumNames(const char* typeName, const char* list);
}

/// True for enums declared with SH_ENUM / SH_NESTED_ENUM.
template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumInfoFor(e) } -> std::same_as<const EnumInfo&>;
};

}  // namespace engine

/// Declares `enum class Name : int32_t { ... }` at namespace scope with its name table.
#define SH_ENUM(Name, ...)                                                                    \
    enum class Name : int32_t { __VA_ARGS__ };                                                \
    inline const ::engine::EnumInfo& EnumInfoFor(Name) {                                      \
        static const ::engine::EnumInfo info = ::engine::detail::ParseEnumNames(#Name, #__VA_ARGS__); \
        return info;                                                                          \
    }

/// The same for an enum nested in a class (the name table is a hidden friend).
#define SH_NESTED_ENUM(Name, ...)                                                             \
    enum class Name : int32_t { __VA_ARGS__ };                                                \
    friend const ::engine::EnumInfo& EnumInfoFor(Name) {                                      \
        static const ::engine::EnumInfo info = ::engine::detail::ParseEnumNames(#Name, #__VA_ARGS__); \
        return info;                                                                          \
    }
