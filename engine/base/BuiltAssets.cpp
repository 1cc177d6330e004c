/*
 * Finds the folder of built assets and joins content-supplied relative names to it, refusing names
 * that could point elsewhere.
 */
#include "engine/base/BuiltAssets.h"

#include <cstdlib>

namespace engine {

std::filesystem::path BuiltAssetDir() {
    // A variable that is set but empty counts as unset, so the compiled-in folder still applies.
    if (const char* dir = std::getenv("SHIVERHALL_BUILT_DIR"); dir && *dir) return dir;
#ifdef SHIVERHALL_BUILT_DIR
    return SHIVERHALL_BUILT_DIR;
#else
    return {};
#endif
}

std::filesystem::path BuiltAssetPath(std::string_view relative, std::string& why) {
    const std::filesystem::path rel{std::string(relative)};
    if (relative.empty()) {
        why = "no file named";
        return {};
    }
    // Content names a file in the built folder and nothing else.
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        why = "'" + std::string(relative) + "' is not a path inside the built assets";
        return {};
    }
    // Compares whole path components, so "a..b.png" passes while "textures/../x.png" is refused
    // even though it would stay inside.
    for (const auto& part : rel)
        if (part == "..") {
            why = "'" + std::string(relative) + "' climbs out of the built assets";
            return {};
        }
    const std::filesystem::path dir = BuiltAssetDir();
    if (dir.empty()) {
        why = "no built-assets folder is known";
        return {};
    }
    return dir / rel;
}

}  // namespace engine
