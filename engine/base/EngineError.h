#pragma once
#include <stdexcept>
#include <string>

namespace engine {

/// Thrown by the engine for a content mistake reached at run time (an absent reference, an
/// index out of range). The world catches it at the boundary of the hook, routine step, tween
/// callback or delayed call that raised it, logs one line and goes on.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Checked element access for data arrays filled from scene data.
template <class Vec>
auto& At(Vec& v, long long i, const char* what = "array") {
    if (i < 0 || static_cast<unsigned long long>(i) >= v.size())
        throw EngineError(std::string("index ") + std::to_string(i) + " out of range of " + what +
                          " (size " + std::to_string(v.size()) + ")");
    return v[static_cast<size_t>(i)];
}

}  // namespace engine
