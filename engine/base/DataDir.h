#pragma once
// Where the player's data lives on this machine.
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

/// The store's file name inside the player's data directory.
inline constexpr std::string_view kStoreFileName = "progress.db";

/// The override (from --data-dir) if given, else $XDG_DATA_HOME/shiverhall, else
/// $HOME/.local/share/shiverhall; created if missing (an error line when that fails).
std::filesystem::path PlayerDataDir(const std::optional<std::filesystem::path>& override);

/// A new, empty folder under the system's temp folder named "<prefix>-XXXXXX", made atomically
/// so two runs never share one; throws EngineError when none can be made.
std::filesystem::path MakeFreshTempDir(std::string_view prefix);

}  // namespace engine
