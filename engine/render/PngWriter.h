#pragma once
// Writes frames (screenshots, render checks) as PNG files.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// Writes w x h RGBA8 pixels, top row first, as a PNG; false with the reason when the size
/// does not match the pixels or the file cannot be written.
bool WritePng(const std::filesystem::path& file, int w, int h, const std::vector<uint8_t>& rgbaTopFirst,
              std::string& error);

}  // namespace engine
