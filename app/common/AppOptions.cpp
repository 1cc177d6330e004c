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
    return "usage: shiverhall [--window | --headless | --autoplay] [--screenshot FILE.png] [--size WxH] [--frames N]\n"
           "                  [--frame-time SECONDS] [--seed N] [--data-dir DIR] [--content DIR]\n"
           "                  [--render-scale 0.25..1] [--retro]";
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
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return std::nullopt;
            if (!*v) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
            o.screenshot = std::filesystem::path(v);
        } else if (a == "--size") {
            const char* v = value("--size");
            if (!v) return std::nullopt;
            const std::string s = v;
            const size_t x = s.find('x');
            if (x == std::string::npos || !ParseNumber(s.substr(0, x).c_str(), o.width) ||
                !ParseNumber(s.substr(x + 1).c_str(), o.height) || o.width < 16 || o.height < 16 || o.width > 16384 ||
                o.height > 16384) {
                error = "--size takes WIDTHxHEIGHT in pixels, each 16..16384";
                return std::nullopt;
            }
        } else if (a == "--retro") {
            o.retro = true;
        } else if (a == "--render-scale") {
            const char* v = value("--render-scale");
            if (!v) return std::nullopt;
            float scale = 0;
            if (!ParseNumber(v, scale) || !(scale >= 0.25f && scale <= 1.0f)) {
                error = "--render-scale takes the 3D resolution's share of the window, 0.25..1";
                return std::nullopt;
            }
            o.renderScale = scale;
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
            // An empty name would quietly mean the player's own folder.
            if (!*v) {
                error = "--data-dir needs a folder name";
                return std::nullopt;
            }
            o.dataDir = std::filesystem::path(v);
        } else if (a == "--content") {
            const char* v = value("--content");
            if (!v) return std::nullopt;
            if (!*v) {
                error = "--content needs a folder name";
                return std::nullopt;
            }
            o.contentDir = std::filesystem::path(v);
        } else {
            o.rest.push_back(a);
        }
    }
    if (o.autoplay && (o.window || o.screenshot)) {
        error = "--autoplay plays headless, without --window or --screenshot";
        return std::nullopt;
    }
    if (o.headless && (o.window || o.screenshot)) {
        error = o.window ? "--window and --headless exclude each other" : "--screenshot needs a window, not --headless";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
