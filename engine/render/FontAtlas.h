#pragma once
// A TrueType font baked once into a single-channel coverage atlas, with the glyph metrics
// that lay text out. Knows nothing of GL, so measurement and layout are testable headless;
// the GL backend uploads pixels() as a one-channel texture.
//
// Sizes are line heights: a text of size s has ascent − descent of s units, and lines are
// s × lineSpacing apart. Layout space has y up.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class FontAtlas {
public:
    /// Pixel line height the glyphs are baked at (larger sizes are drawn magnified).
    static constexpr float kBakeSize = 64.0f;
    /// Environment variable naming a font file to use instead of the DejaVu fonts.
    static constexpr const char* kFontEnvironmentVariable = "SHIVERHALL_FONT";

    struct Glyph {
        uint32_t codepoint = 0;
        /// Quad corners relative to the pen on the baseline, in baked pixels (y up).
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        /// Atlas coordinates: u at min.x, v at min.y, u at max.x, v at max.y.
        glm::vec4 uv{0.0f};
        /// Pen advance in baked pixels.
        float advance = 0;
    };

    /// One glyph placed by Layout, in layout units.
    struct Quad {
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        glm::vec4 uv{0.0f};
    };

    /// Where a text block goes: inside `box` (which may have no size, then it is a point),
    /// placed by `anchor` (0..1 on each axis of the box, e.g. (0, 1) upper-left) and with
    /// each line aligned by `lineAlign` (0 left, 0.5 centre, 1 right) within the block.
    struct LayoutOptions {
        float size = 14;
        float lineSpacing = 1;
        glm::vec2 boxMin{0.0f};
        glm::vec2 boxSize{0.0f};
        glm::vec2 anchor{0.0f, 1.0f};
        float lineAlign = 0;
        /// Breaks lines between words to fit the box's width (when it has one).
        bool wrap = false;
    };

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    /// The font file to use: $SHIVERHALL_FONT when set, else DejaVu Sans (Bold) from the
    /// system's font folders; empty with `error` saying what was looked for when none exists.
    static std::filesystem::path FindFontFile(bool bold, std::string& error);
    /// Reads and bakes a font file; false with the reason (the atlas stays empty).
    bool Load(const std::filesystem::path& file, std::string& error);
    /// Bakes a font held in memory; false with the reason.
    bool LoadFromMemory(std::vector<unsigned char> bytes, std::string& error);
    /// True once a font was baked.
    bool loaded() const { return !pixels_.empty(); }

    /// Atlas size and pixels: one coverage byte per pixel, row 0 first (v = 0).
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    /// The glyph of a codepoint, the replacement glyph ('?') when the atlas lacks it, or
    /// nullptr before a font is loaded.
    const Glyph* Find(uint32_t codepoint) const;
    /// Height above the baseline as a fraction of the size (ascent / (ascent − descent)).
    float ascentFraction() const { return ascentFraction_; }
    /// Width of one line (no line breaks considered) at a size, in layout units.
    float MeasureLine(std::string_view line, float size) const;
    /// Width and height of a whole text (lines split at '\n', no wrapping).
    glm::vec2 Measure(std::string_view text, float size, float lineSpacing = 1) const;
    /// The lines a text breaks into: at '\n', and between words beyond maxWidth when > 0.
    std::vector<std::string> BreakLines(std::string_view text, float size, float maxWidth) const;
    /// The glyph quads of a text placed as the options say (spaces make no quad).
    std::vector<Quad> Layout(std::string_view text, const LayoutOptions& options) const;
    /// The same into `out` (emptied first): no heap once `out` has held a text this long.
    void Layout(std::string_view text, const LayoutOptions& options, std::vector<Quad>& out) const;

    /// Decodes UTF-8; a broken sequence reads as U+FFFD and decoding resumes at the next byte.
    static std::vector<uint32_t> DecodeUtf8(std::string_view text);

private:
    // Calls fn(line) for each line BreakLines would return, as views into `text`.
    template <class Fn>
    void ForEachLine(std::string_view text, float size, float maxWidth, Fn&& fn) const;
    float Kern(uint32_t a, uint32_t b) const;

    struct FontInfo;
    std::unique_ptr<FontInfo> info_;
    std::vector<unsigned char> data_;
    std::vector<Glyph> glyphs_;  // sorted by codepoint
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    float ascentFraction_ = 0.8f;
    float kernScale_ = 0;
    const Glyph* fallback_ = nullptr;
};

}  // namespace engine
