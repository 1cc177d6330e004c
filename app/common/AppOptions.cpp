/*
 * Turns argv into an AppOptions by looking each argument up in two tables. A flag sets its bool
 * through a member pointer, while a value option takes the next argument and hands it to its
 * reader, which checks it and stores it. An argument found in neither table is kept in rest.
 * Conflicts are checked after the loop, so the order of options does not matter, and the first
 * failure ends the parse with its reason in error.
 */
#include "app/common/AppOptions.h"

#include <cstddef>
#include <cstring>

#include "engine/base/Portable.h"

namespace app {
namespace {
template <class T>
bool ParseNumber(const char* s, T& out) {
    // Success also needs the parse to stop exactly at the terminator, so "30fps" is refused
    // instead of being read as 30.
    const char* end = s + std::strlen(s);
    const char* p = s;
    return engine::ParseNumber(s, end, out, p) && p == end;
}

/// Options that stand alone and switch one setting on.
struct FlagOption {
    const char* name;
    // Member pointer, so one line in Parse can set whichever bool the matched row names.
    bool AppOptions::*field;
};
constexpr FlagOption kFlagOptions[] = {
    {"--headless", &AppOptions::headless},
    {"--autoplay", &AppOptions::autoplay},
    {"--window", &AppOptions::window},
    {"--retro", &AppOptions::retro},
    {"--plain", &AppOptions::plain},
};

// Options followed by a value: each reader stores the value or says why it cannot.
using ValueReader = bool (*)(const char* value, AppOptions& o, std::string& error);

// The result is false in every case, which lets a reader set its message and return in one
// statement.
bool Fail(std::string& error, const char* why) {
    error = why;
    return false;
}

bool ReadScreenshot(const char* v, AppOptions& o, std::string& error) {
    if (!*v) return Fail(error, "--screenshot needs a file name");
    o.screenshot = std::filesystem::path(v);
    return true;
}

bool ReadSize(const char* v, AppOptions& o, std::string& error) {
    const std::string s = v;
    // "1280x720" splits at index 4 into "1280" and "720"; "800x600x2" leaves "600x2" as the
    // height, which fails as not wholly numeric. The npos test has to come first, because npos + 1
    // wraps to 0. A bad height can leave o.width already written, which is harmless since Parse
    // drops o on failure.
    const size_t x = s.find('x');
    if (x == std::string::npos || !ParseNumber(s.substr(0, x).c_str(), o.width) ||
        !ParseNumber(s.substr(x + 1).c_str(), o.height) || o.width < 16 || o.height < 16 || o.width > 16384 ||
        o.height > 16384)
        return Fail(error, "--size takes WIDTHxHEIGHT in pixels, each 16..16384");
    return true;
}

bool ReadRenderScale(const char* v, AppOptions& o, std::string& error) {
    float scale = 0;
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    // The local keeps renderScale unset until the value has passed.
    if (!ParseNumber(v, scale) || !(scale >= 0.25f && scale <= 1.0f))
        return Fail(error, "--render-scale takes the 3D resolution's share of the window, 0.25..1");
    o.renderScale = scale;
    return true;
}

bool ReadFrames(const char* v, AppOptions& o, std::string& error) {
    // The default -1 means no limit and cannot be typed: only 0 and up pass.
    if (!ParseNumber(v, o.frames) || o.frames < 0) return Fail(error, "--frames takes a whole number >= 0");
    return true;
}

bool ReadFrameTime(const char* v, AppOptions& o, std::string& error) {
    // The negated range refuses NaN as well as 0, negatives and anything above one second.
    if (!ParseNumber(v, o.frameTime) || !(o.frameTime > 0 && o.frameTime <= 1))
        return Fail(error, "--frame-time takes seconds in (0, 1]");
    return true;
}

bool ReadSeed(const char* v, AppOptions& o, std::string& error) {
    if (!ParseNumber(v, o.seed)) return Fail(error, "--seed takes a whole number");
    return true;
}

bool ReadDataDir(const char* v, AppOptions& o, std::string& error) {
    // An empty name would quietly mean the player's own folder.
    if (!*v) return Fail(error, "--data-dir needs a folder name");
    o.dataDir = std::filesystem::path(v);
    return true;
}

bool ReadContentDir(const char* v, AppOptions& o, std::string& error) {
    if (!*v) return Fail(error, "--content needs a folder name");
    o.contentDir = std::filesystem::path(v);
    return true;
}

struct ValueOption {
    const char* name;
    ValueReader read;
};
constexpr ValueOption kValueOptions[] = {
    {"--screenshot", ReadScreenshot},
    {"--size", ReadSize},
    {"--render-scale", ReadRenderScale},
    {"--frames", ReadFrames},
    {"--frame-time", ReadFrameTime},
    {"--seed", ReadSeed},
    {"--data-dir", ReadDataDir},
    {"--content", ReadContentDir},
};

// Matches the whole text, so "--size=800x600" finds nothing and ends up in rest. The result points
// into a static table and stays valid.
template <class Option, size_t N>
const Option* Find(const Option (&table)[N], const std::string& name) {
    for (const Option& option : table)
        if (name == option.name) return &option;
    return nullptr;
}

/// Options that exclude each other.
bool CheckCombination(const AppOptions& o, std::string& error) {
    // The autoplay test runs first, so its message wins when --headless is given as well;
    // --autoplay with --headless alone passes.
    if (o.autoplay && (o.window || o.screenshot))
        return Fail(error, "--autoplay plays headless, without --window or --screenshot");
    if (o.headless && (o.window || o.screenshot))
        return Fail(error, o.window ? "--window and --headless exclude each other"
                                    : "--screenshot needs a window, not --headless");
    return true;
}

}  // namespace

const char* AppOptions::Usage() {
    return "usage: shiverhall [--window | --headless | --autoplay] [--screenshot FILE.png] [--size WxH] [--frames N]\n"
           "                  [--frame-time SECONDS] [--seed N] [--data-dir DIR] [--content DIR]\n"
           "                  [--render-scale 0.25..1] [--retro] [--plain]";
}

std::optional<AppOptions> AppOptions::Parse(int argc, char** argv, std::string& error) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (const FlagOption* flag = Find(kFlagOptions, a)) {
            o.*(flag->field) = true;
        } else if (const ValueOption* option = Find(kValueOptions, a)) {
            // Guards the ++i below: an option that comes last has no argument to read.
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return std::nullopt;
            }
            // The increment consumes the value, so the loop never sees it as an option, even when
            // it starts with dashes. A repeated option overwrites the earlier value.
            if (!option->read(argv[++i], o, error)) return std::nullopt;
        } else {
            o.rest.push_back(a);
        }
    }
    if (!CheckCombination(o, error)) return std::nullopt;
    return o;
}

}  // namespace app
