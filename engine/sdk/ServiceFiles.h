#pragma once
// Small files the outside services keep in the player's data directory (caches, queues,
// their own state): whole-file reads with a size cap and crash-safe whole-file writes.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// Writes `text` to a temporary file beside `file`, flushes it to disk and renames it over
/// `file`, so readers see the old or the new content, never a mix; false with why.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, std::string& error);
/// The file's bytes; nullopt with why when it is missing, not a regular file, unreadable or
/// larger than maxBytes (`missing` tells a file that is not there from one that cannot be read).
std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, size_t maxBytes, std::string& error,
                                         bool* missing = nullptr);

}  // namespace engine
