/*
 * Picks and creates the folder for player data, and makes unique temporary folders. PlayerDataDir
 * tries the caller's override, then the environment, then the home folder, and last a folder
 * relative to the current directory. It logs a failed creation and still returns the path, whereas
 * MakeFreshTempDir throws.
 */
#include "engine/base/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/base/Debug.h"
#include "engine/base/EngineError.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> AbsoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    // The XDG rules say an empty or relative value is invalid and must be ignored.
    if (value == nullptr || *value == '\0') return std::nullopt;
    fs::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

std::optional<fs::path> HomeDir() {
    if (auto home = AbsoluteFromEnv("HOME")) return home;
    // Reached when HOME is unset, empty or relative; the path copies pw_dir, since getpwuid's
    // result may be overwritten by a later call.
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr && *pw->pw_dir)
        return fs::path(pw->pw_dir);
    return std::nullopt;
}

}  // namespace

fs::path PlayerDataDir(const std::optional<fs::path>& override) {
    fs::path dir;
    if (override && !override->empty()) {
        dir = *override;
    } else if (auto xdg = AbsoluteFromEnv("XDG_DATA_HOME")) {
        dir = *xdg / "shiverhall";
    } else if (auto home = HomeDir()) {
        dir = *home / ".local" / "share" / "shiverhall";
    } else {
        dir = fs::path("shiverhall-data");
        Debug::LogError("data dir: no home directory found; using \"" + dir.string() +
                        "\" in the current directory");
    }
    // The error_code overload reports failure without throwing; a folder that already exists is no
    // error.
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) Debug::LogError("data dir: cannot create \"" + dir.string() + "\": " + ec.message());
    return dir;
}

fs::path MakeFreshTempDir(std::string_view prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so pattern must be writable and holds the
    // real folder name afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw EngineError("cannot make a temporary folder \"" + pattern + "\": " + std::generic_category().message(errno));
    return pattern;
}

}  // namespace engine
