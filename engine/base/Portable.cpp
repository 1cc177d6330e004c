#include "engine/base/Portable.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::portable_detail {

bool ParseFloatFallback(const char* first, const char* last, double& out, const char*& end) {
    end = first;
    // std::from_chars takes an optional '-', digits, a '.', an exponent (and inf/nan), nothing
    // else: stop at the first byte outside that set so strtod cannot read hex or a leading space.
    const char* p = first;
    while (p != last && (std::strchr("0123456789.eE+-infatyINFATY", *p) != nullptr) && *p != '\0') ++p;
    if (p == first || *first == '+') return false;
    std::string text(first, p);
    errno = 0;
    char* stop = nullptr;
    const double d = std::strtod(text.c_str(), &stop);
    if (stop == text.c_str() || errno == ERANGE) return false;
    out = d;
    end = first + (stop - text.c_str());
    return true;
}

std::string FormatFloatFallback(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buf[48];
    if (value == std::floor(value) && std::fabs(value) < 1e9f) {
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
        return buf;
    }
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
}

}  // namespace engine::portable_detail
