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

}  // namespace engine
