#pragma once
// Where the assets made at build time live (textures baked to PNG, meshed monsters, the icon
// atlas, converted sound clips): build/<preset>/built, or /built inside the browser's data file.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// $SHIVERHALL_BUILT_DIR when set, else the folder the build wrote; empty when neither is known.
std::filesystem::path BuiltAssetDir();

/// The file named by a content field ("textures/Plaster.png") inside BuiltAssetDir(), or an empty
/// path with the reason in `why` when the name could leave the folder (absolute, "..", empty).
std::filesystem::path BuiltAssetPath(std::string_view relative, std::string& why);

}  // namespace engine
