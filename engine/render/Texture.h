#pragma once
// An RGBA8 texture: a small procedural recipe in content/, or a PNG baked at build time into the
// built-assets folder (recipe File). Row 0 is the bottom row, so pixel (0, 0) sits at texture
// coordinate (0, 0).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>
#include <glm/gtc/type_precision.hpp>

#include "engine/scene/Asset.h"
#include "engine/scene/Color.h"
#include "engine/scene/Enum.h"

namespace engine {

class Texture : public Asset {
public:
    static constexpr const char* Kind = "Texture";
    const char* kind() const override { return Kind; }

    /// Solid: colorA everywhere. Stripes: bands of cellSize pixels, colorA first. Checker:
    /// squares of cellSize pixels, colorA at (0, 0). Gradient: colorA to colorB across the
    /// texture. Noise: per-pixel blend of colorA and colorB from a hash of seed and position.
    /// File: the PNG `file` inside the built-assets folder; when it cannot be read the texture
    /// is colorA (said once in the log) so a build without its baked images still plays.
    SH_NESTED_ENUM(Recipe, Solid, Stripes, Checker, Gradient, Noise, File)
    SH_NESTED_ENUM(FilterMode, Point, Bilinear)
    SH_NESTED_ENUM(WrapMode, Repeat, Clamp)

    /// Largest width or height a recipe may ask for.
    static constexpr int kMaxSize = 1024;

    Recipe recipe = Recipe::Solid;
    int32_t width = 16;
    int32_t height = 16;
    Color colorA = Color::white();
    Color colorB = Color::black();
    /// Stripe width or checker square size, in pixels.
    int32_t cellSize = 1;
    /// Stripes and gradient change along y (bottom to top) instead of x (left to right).
    bool horizontal = false;
    int32_t seed = 0;
    /// For recipe File: the PNG's path inside the built-assets folder, e.g. "textures/Lino.png".
    std::string file;
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    void Reflect(Reflector& r) override;
    /// Generates the pixels from the recipe.
    std::string OnLoaded() override { return Generate(); }

    /// Rebuilds the pixels from the recipe; returns why it cannot (and keeps the old pixels),
    /// or "" on success.
    std::string Generate();
    /// The recipe's problem, or "" when it can be generated.
    std::string Check() const;

    /// Size of the generated pixels (0 x 0 before the first successful Generate).
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    /// Row-major from the bottom row, pixelWidth() per row.
    const std::vector<glm::u8vec4>& pixels() const { return pixels_; }
    /// One pixel; throws EngineError outside the generated size.
    glm::u8vec4 GetPixel(int x, int y) const;
    /// Bumped on every successful Generate, so a GPU copy can tell it is stale.
    uint32_t version() const { return version_; }
    /// For recipe File: true once the PNG was read (false while colorA stands in for it).
    bool loadedFromFile() const { return loadedFromFile_; }

private:
    std::string LoadFile();

    bool loadedFromFile_ = false;
    std::vector<glm::u8vec4> pixels_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    uint32_t version_ = 0;
};

}  // namespace engine
