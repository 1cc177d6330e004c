#include "app/common/AppOptions.h"

#include <charconv>
#include <cstring>

namespace app {
namespace {
template <class T>
bool ParseNumber(const char* s, T& out) {
    const char* end = s + std::strlen(s);
    auto [p, ec] = std::from_chars(s, end, out);
    return ec == std::errc() && p == end;
}
}  // namespace

const char* AppOptions::Usage() {
    return "usage: shiverhall [--headless] [--frames N] [--frame-time SECONDS] [--seed N] [--data-dir DIR] [--content DIR]";
}

std::optional<AppOptions> AppOptions::Parse(int argc, char** argv, std::string& error) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v) return std::nullopt;
            if (!ParseNumber(v, o.frames) || o.frames < 0) {
                error = "--frames takes a whole number >= 0";
                return std::nullopt;
            }
        } else if (a == "--frame-time") {
            const char* v = value("--frame-time");
            if (!v) return std::nullopt;
            if (!ParseNumber(v, o.frameTime) || !(o.frameTime > 0 && o.frameTime <= 1)) {
                error = "--frame-time takes seconds in (0, 1]";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            const char* v = value("--seed");
            if (!v) return std::nullopt;
            if (!ParseNumber(v, o.seed)) {
                error = "--seed takes a whole number";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            const char* v = value("--data-dir");
            if (!v) return std::nullopt;
            o.dataDir = std::filesystem::path(v);
        } else if (a == "--content") {
            const char* v = value("--content");
            if (!v) return std::nullopt;
            o.contentDir = std::filesystem::path(v);
        } else {
            o.rest.push_back(a);
        }
    }
    return o;
}

}  // namespace app
