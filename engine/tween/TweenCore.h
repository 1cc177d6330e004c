#pragma once
// The value side of a tween: what it reads when it starts and how it writes a point of its way.
// The tween system owns the timing (delay, ease, loops) and hands each core an eased progress.
#include <functional>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Color.h"

namespace engine {

class TweenCore {
public:
    virtual ~TweenCore() = default;
    /// Reads the start values; called once, when the tween's delay is over.
    virtual void Capture() = 0;
    /// Turns the end value into an offset from the captured start (relative mode).
    virtual void MakeRelative() {}
    /// Writes the value at eased progress u; u <= 0 writes exactly the start, u >= 1 exactly
    /// the end.
    virtual void Apply(float u) = 0;
};

namespace detail {
inline float TweenLerp(float a, float b, float u) { return a + (b - a) * u; }
inline glm::vec2 TweenLerp(const glm::vec2& a, const glm::vec2& b, float u) { return a + (b - a) * u; }
inline glm::vec3 TweenLerp(const glm::vec3& a, const glm::vec3& b, float u) { return a + (b - a) * u; }
inline glm::vec4 TweenLerp(const glm::vec4& a, const glm::vec4& b, float u) { return a + (b - a) * u; }
inline Color TweenLerp(const Color& a, const Color& b, float u) {
    return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u};
}
inline float TweenAdd(float a, float b) { return a + b; }
inline glm::vec2 TweenAdd(const glm::vec2& a, const glm::vec2& b) { return a + b; }
inline glm::vec3 TweenAdd(const glm::vec3& a, const glm::vec3& b) { return a + b; }
inline glm::vec4 TweenAdd(const glm::vec4& a, const glm::vec4& b) { return a + b; }
inline Color TweenAdd(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
}  // namespace detail

/// Any value reached through a getter and a setter (float, glm::vec2/3/4, Color).
template <class T>
class ValueCore final : public TweenCore {
public:
    ValueCore(std::function<T()> getter, std::function<void(const T&)> setter, T end)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    void Capture() override { start_ = getter_(); }
    void MakeRelative() override { end_ = detail::TweenAdd(start_, end_); }
    void Apply(float u) override {
        if (u <= 0.0f) setter_(start_);
        else if (u >= 1.0f) setter_(end_);
        else setter_(detail::TweenLerp(start_, end_, u));
    }

private:
    std::function<T()> getter_;
    std::function<void(const T&)> setter_;
    T start_{};
    T end_;
};

}  // namespace engine
