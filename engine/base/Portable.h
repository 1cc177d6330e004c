#pragma once
// Small stand-ins for the parts of the C++20 library that older standard libraries (libc++ 13,
// what the browser build compiles against) lack: std::bit_cast and floating-point
// std::from_chars / std::to_chars. Where the library has them, they are used.
#include <charconv>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace engine {

template <class To, class From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

namespace portable_detail {
/// Reads a decimal float the way std::from_chars does: no leading space or '+', "C" digits.
bool ParseFloatFallback(const char* first, const char* last, double& out, const char*& end);
/// The shortest text that reads back as the same float; plain digits for whole numbers.
std::string FormatFloatFallback(float value);
}  // namespace portable_detail

/// Reads a number from [first, last); true with `end` just past it, false when there is none
/// or it is out of range. Integers go to std::from_chars.
template <class T>
bool ParseNumber(const char* first, const char* last, T& out, const char*& end) {
    if constexpr (std::is_floating_point_v<T>) {
#if defined(__cpp_lib_to_chars) || (defined(__GLIBCXX__) && _GLIBCXX_RELEASE >= 11)
        auto [p, ec] = std::from_chars(first, last, out);
        end = p;
        return ec == std::errc();
#else
        double d = 0;
        if (!portable_detail::ParseFloatFallback(first, last, d, end)) return false;
        out = static_cast<T>(d);
        return true;
#endif
    } else {
        auto [p, ec] = std::from_chars(first, last, out);
        end = p;
        return ec == std::errc();
    }
}

/// The shortest text that reads back as the same float.
inline std::string FormatFloat(float value) {
#if defined(__cpp_lib_to_chars) || (defined(__GLIBCXX__) && _GLIBCXX_RELEASE >= 11)
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
#else
    return portable_detail::FormatFloatFallback(value);
#endif
}

}  // namespace engine
