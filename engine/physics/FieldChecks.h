#pragma once
// Wording shared by the CheckFields of the physics components.
#include <cmath>
#include <cstdio>
#include <string>

#include <glm/vec3.hpp>

namespace engine::fieldcheck {

inline std::string Format(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
inline std::string Format(const glm::vec3& v) { return "(" + Format(v.x) + ", " + Format(v.y) + ", " + Format(v.z) + ")"; }

/// "" when v is finite and above zero, else the reason.
inline std::string Positive(const char* field, float v) {
    if (std::isfinite(v) && v > 0) return {};
    return std::string(field) + " must be a finite number above 0, got " + Format(v);
}
inline std::string Positive(const char* field, const glm::vec3& v) {
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && v.x > 0 && v.y > 0 && v.z > 0) return {};
    return std::string(field) + " must be finite and above 0 on every axis, got " + Format(v);
}
/// "" when v is finite and not below zero, else the reason.
inline std::string NotNegative(const char* field, float v) {
    if (std::isfinite(v) && v >= 0) return {};
    return std::string(field) + " must be a finite number of at least 0, got " + Format(v);
}
inline std::string Finite(const char* field, const glm::vec3& v) {
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return {};
    return std::string(field) + " must be finite, got " + Format(v);
}
/// The first non-empty reason.
template <class... S>
std::string First(const S&... reasons) {
    std::string out;
    ((out.empty() ? (void)(out = reasons) : (void)0), ...);
    return out;
}

}  // namespace engine::fieldcheck
