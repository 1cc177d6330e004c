/*
 * Turns a texture's recipe into RGBA8 pixels in memory, either computed from its colours or read
 * from a PNG. Loading calls Generate, which runs Check first and returns its message with the old
 * pixels untouched; after that the File recipe goes to LoadFile and the others fill a new buffer.
 * Both paths end by bumping the version, which tells GPU copies to refresh. A PNG that passes
 * Check but cannot be read is no error: a single colorA pixel takes its place.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/base/BuiltAssets.h"
#include "engine/base/Debug.h"
#include "engine/base/EngineError.h"
#include "engine/render/PngReader.h"
#include "engine/scene/Reflect.h"

namespace engine {
namespace {

bool Finite(const Color& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

glm::u8vec4 ToPixel(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A stateless integer hash, so noise depends on the seed alone and never on the shared
// random source.
uint32_t Hash(uint32_t seed, uint32_t x, uint32_t y) {
    // Multiplication binds tighter than ^, so each input is scattered by its own odd factor before
    // the three are combined. Unsigned overflow wraps by definition, which keeps the noise the
    // same on every platform.
    uint32_t h = seed * 0x9E3779B1u ^ x * 0x85EBCA77u ^ y * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

}  // namespace

void Texture::Reflect(Reflector& r) {
    r("recipe", recipe)("width", width)("height", height)("colorA", colorA)("colorB", colorB)("cellSize", cellSize)(
        "horizontal", horizontal)("seed", seed)("file", file)("filterMode", filterMode)("wrapMode", wrapMode);
}

std::string Texture::Check() const {
    const std::string who = "texture '" + (name.empty() ? std::string("(unnamed)") : name) + "': ";
    auto outside = [&](const char* field, int v, int lo, int hi) {
        return who + field + " " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi);
    };
    if (width < 1 || width > kMaxSize) return outside("width", width, 1, kMaxSize);
    if (height < 1 || height > kMaxSize) return outside("height", height, 1, kMaxSize);
    // Generate divides by cellSize for these two recipes, so zero must not get through; the other
    // recipes ignore the field and may hold any value there.
    if ((recipe == Recipe::Stripes || recipe == Recipe::Checker) && (cellSize < 1 || cellSize > kMaxSize))
        return outside("cellSize", cellSize, 1, kMaxSize);
    if (EnumInfoFor(recipe).NameOf(static_cast<int>(recipe)).empty())
        return who + "unknown recipe " + std::to_string(static_cast<int>(recipe));
    if (!Finite(colorA)) return who + "colorA is not a finite colour";
    if (!Finite(colorB)) return who + "colorB is not a finite colour";
    if (recipe == Recipe::File) {
        std::string why;
        // An unknown built-assets folder is tolerated here and left to LoadFile, which falls back
        // to colorA. Any other path problem refuses the texture.
        if (BuiltAssetPath(file, why).empty() && why != "no built-assets folder is known") return who + "file: " + why;
    } else if (!file.empty()) {
        return who + "names a file but its recipe is " + std::string(EnumInfoFor(recipe).NameOf(static_cast<int>(recipe)));
    }
    return {};
}

std::string Texture::LoadFile() {
    std::string why;
    const std::filesystem::path path = BuiltAssetPath(file, why);
    std::optional<PngImage> image = path.empty() ? std::nullopt : ReadPng(path, kMaxSize, why);
    if (!image) {
        static std::set<std::string> told;
        // The set is shared by all textures and keyed by name, so regenerating a texture, or
        // loading another of the same name, does not repeat the line.
        if (told.insert(name).second)
            Debug::Log("Texture \"" + name + "\": " + why + ", so it is drawn in its colorA");
        loadedFromFile_ = false;
        pixels_.assign(1, ToPixel(colorA));
        pixelWidth_ = pixelHeight_ = 1;
    } else {
        loadedFromFile_ = true;
        pixels_ = std::move(image->pixels);
        pixelWidth_ = image->width;
        pixelHeight_ = image->height;
    }
    ++version_;
    return {};
}

std::string Texture::Generate() {
    if (std::string error = Check(); !error.empty()) return error;
    if (recipe == Recipe::File) return LoadFile();
    // Widened before multiplying, and filled apart from pixels_, which is replaced only once the
    // whole image is ready.
    std::vector<glm::u8vec4> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    const glm::u8vec4 a = ToPixel(colorA), b = ToPixel(colorB);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            glm::u8vec4 p = a;
            switch (recipe) {
            case Recipe::Solid:
            case Recipe::File:
                break;
            case Recipe::Stripes:
                // With cellSize 4, positions 0..3 divide to 0 and take colorA, 4..7 divide to 1
                // and take colorB, and 8 starts colorA again.
                p = (((horizontal ? y : x) / cellSize) % 2 == 0) ? a : b;
                break;
            case Recipe::Checker:
                // With cellSize 2, pixel (2, 0) sums to 1 and is colorB, while (2, 2) sums to 2
                // and is colorA again.
                p = ((x / cellSize + y / cellSize) % 2 == 0) ? a : b;
                break;
            case Recipe::Gradient: {
                const int n = horizontal ? height : width;
                // Dividing by n - 1 makes the last pixel exactly colorB: five pixels get 0, 0.25,
                // 0.5, 0.75 and 1. A single pixel would divide by zero, so it stays colorA.
                const float t = n > 1 ? static_cast<float>(horizontal ? y : x) / static_cast<float>(n - 1) : 0.0f;
                p = ToPixel(Mix(colorA, colorB, t));
                break;
            }
            case Recipe::Noise: {
                // Dropping 8 bits leaves 24, which a float holds exactly; dividing by the largest
                // 24-bit value gives 0..1 with both ends possible.
                const float t = static_cast<float>(Hash(static_cast<uint32_t>(seed), static_cast<uint32_t>(x),
                                                        static_cast<uint32_t>(y)) >> 8) / 16777215.0f;
                p = ToPixel(Mix(colorA, colorB, t));
                break;
            }
            }
            out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = p;
        }
    }
    pixels_ = std::move(out);
    pixelWidth_ = width;
    pixelHeight_ = height;
    ++version_;
    return {};
}

glm::u8vec4 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_)
        throw EngineError("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside texture '" + name +
                          "' of " + std::to_string(pixelWidth_) + " x " + std::to_string(pixelHeight_));
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(pixelWidth_) + static_cast<size_t>(x)];
}

SH_REGISTER_ASSET(Texture);

}  // namespace engine
