#pragma once
// Reads the PNG textures baked at build time.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/type_precision.hpp>

namespace engine {

struct PngImage {
    int width = 0;
    int height = 0;
    /// RGBA8, row 0 the bottom row (as Texture keeps them).
    std::vector<glm::u8vec4> pixels;
};

/// The image, or nothing with the reason in `why` (missing, not a PNG, larger than maxSize).
std::optional<PngImage> ReadPng(const std::filesystem::path& file, int maxSize, std::string& why);

}  // namespace engine
