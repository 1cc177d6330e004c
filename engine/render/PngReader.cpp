/*
 * Loads the whole file into memory, checks the image's size against the limit, then decodes it to
 * RGBA and flips its rows. A failed step returns nothing and sets `why`; success leaves `why`
 * untouched.
 */
#include "engine/render/PngReader.h"

#include <cstring>
#include <fstream>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace engine {

std::optional<PngImage> ReadPng(const std::filesystem::path& file, int maxSize, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot read " + file.string();
        return std::nullopt;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0, channels = 0;
    // Only the image's header is read here, so one that is too large is turned down before memory
    // goes into decoding its pixels.
    if (bytes.empty() || !stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) {
        why = file.string() + " is not a PNG image";
        return std::nullopt;
    }
    if (w < 1 || h < 1 || w > maxSize || h > maxSize) {
        why = file.string() + " is " + std::to_string(w) + " x " + std::to_string(h) + ", larger than " +
              std::to_string(maxSize) + " on a side";
        return std::nullopt;
    }
    // The final 4 asks for four channels whatever the file holds, so each decoded pixel fills
    // exactly one u8vec4.
    unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        why = file.string() + ": " + stbi_failure_reason();
        return std::nullopt;
    }
    PngImage image{w, h, std::vector<glm::u8vec4>(static_cast<size_t>(w) * static_cast<size_t>(h))};
    // PNG rows run top first; a Texture's row 0 is the bottom.
    const size_t row = static_cast<size_t>(w) * 4;
    // With h = 3, decoded row 0 lands in row 2, row 1 stays in place and row 2 lands in row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(&image.pixels[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w)],
                    data + static_cast<size_t>(y) * row, row);
    stbi_image_free(data);
    return image;
}

}  // namespace engine
