/*
 * A small colour value type that converts to a glm vector and compares exactly, component by
 * component.
 */
#pragma once
#include <glm/vec4.hpp>

namespace engine {

/// A linear RGBA colour, components in [0, 1] by convention (emission may exceed 1).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    // Values are stored as given, without clamping, so an emission of 3.0 survives; three
    // arguments give an opaque colour.
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    glm::vec4 vec() const { return {r, g, b, a}; }
    friend bool operator==(const Color&, const Color&) = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    // Differs from black() only in alpha, so the two compare unequal.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
