/*
 * Bakes a fixed set of glyphs from a TrueType font into one atlas, then measures, wraps and lays
 * out text at any size by scaling the baked metrics. LoadFromMemory checks and packs into locals
 * and assigns the members only once nothing can fail, so a failed load leaves an earlier font in
 * use. Measuring and layout share NextCodepoint, Find, Kern and ForEachLine, so their widths and
 * line breaks agree. Glyph metrics and kerning stay in pixels at kBakeSize until a caller scales
 * them.
 */
#include "engine/render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {

struct FontAtlas::FontInfo {
    stbtt_fontinfo font;
};

namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kAtlasHeight = 1024;
constexpr uint32_t kReplacement = 0xFFFD;

// Typographic punctuation that the game's texts may use beyond Latin-1.
const int kExtraCodepoints[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC};

const char* const kFontFolders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                    "/usr/share/fonts/TTF", "/usr/local/share/fonts"};

// Font files store numbers high byte first: 00 01 00 02 reads as 65538. The caller must know that
// four bytes are there.
uint32_t Read32(const std::vector<unsigned char>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// stb_truetype reads wherever the table directory points; refuse a file whose tables reach
// past its end (a truncated or damaged font) before handing it over.
bool TablesInside(const std::vector<unsigned char>& b, size_t offset) {
    if (offset + 12 > b.size()) return false;
    const size_t tables = (size_t{b[offset + 4]} << 8) | b[offset + 5];
    // The directory is a 12-byte header and 16 bytes per table, so ten tables at offset 0 need 172
    // bytes.
    if (tables == 0 || offset + 12 + tables * 16 > b.size()) return false;
    for (size_t i = 0; i < tables; ++i) {
        const size_t record = offset + 12 + i * 16;
        // Held in 64 bits so that adding two 32-bit values cannot wrap round and pass the check.
        // Table starts count from the beginning of the file, not from offset.
        const uint64_t start = Read32(b, record + 8), length = Read32(b, record + 12);
        if (start + length > b.size()) return false;
    }
    return true;
}

}  // namespace

FontAtlas::FontAtlas() = default;
// Defaulted here, where FontInfo is complete, so that the one info_ owns can be destroyed.
FontAtlas::~FontAtlas() = default;

std::filesystem::path FontAtlas::FindFontFile(bool bold, std::string& error) {
    std::error_code ec;
    // A set variable decides alone: it overrides bold, and a bad path is an error instead of
    // falling back to the folders. An empty value counts as unset.
    if (const char* env = std::getenv(kFontEnvironmentVariable); env && *env) {
        std::filesystem::path p(env);
        // The overload taking an error code does not throw; a path that cannot be examined just
        // reads as no file.
        if (std::filesystem::is_regular_file(p, ec)) return p;
        error = std::string(kFontEnvironmentVariable) + " names '" + env + "', which is not a readable file";
        return {};
    }
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (const char* dir : kFontFolders) {
        std::filesystem::path p = std::filesystem::path(dir) / file;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    error = std::string("font ") + file + " not found in /usr/share/fonts (install fonts-dejavu-core or set " +
            kFontEnvironmentVariable + ")";
    return {};
}

bool FontAtlas::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open font file '" + file.string() + "'";
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The bytes are handed over, not copied, because the loaded font must keep them.
    if (!LoadFromMemory(std::move(bytes), error)) {
        error = "font file '" + file.string() + "': " + error;
        return false;
    }
    return true;
}

bool FontAtlas::LoadFromMemory(std::vector<unsigned char> bytes, std::string& error) {
    auto info = std::make_unique<FontInfo>();
    // stb_truetype trusts the tables it is given; check the offset table fits before it reads.
    if (bytes.size() < 12) {
        error = "not a TrueType font (too short)";
        return false;
    }
    // Index 0 takes the first font of a collection; the result is negative when the data is not a
    // font it knows.
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0 || !TablesInside(bytes, static_cast<size_t>(offset)) ||
        !stbtt_InitFont(&info->font, bytes.data(), offset)) {
        error = "not a TrueType font";
        return false;
    }

    std::vector<uint8_t> pixels(static_cast<size_t>(kAtlasWidth) * kAtlasHeight, 0);
    stbtt_pack_context pack;
    // A stride of 0 means tightly packed rows, and the padding of 2 pixels keeps filtered sampling
    // of one glyph from picking up its neighbour.
    if (!stbtt_PackBegin(&pack, pixels.data(), kAtlasWidth, kAtlasHeight, 0, 2, nullptr)) {
        error = "cannot start packing the font atlas";
        return false;
    }
    // The sets are 32 to 126, 160 to 255 and the extra punctuation; the control codes between the
    // first two are left out. The ranges below point into these vectors, so they must not be
    // resized before packing ends.
    std::vector<stbtt_packedchar> ascii(95), latin(96), extra(std::size(kExtraCodepoints));
    // Zeroed so that the first two ranges have no codepoint array, which makes the packer count up
    // from their first codepoint.
    stbtt_pack_range ranges[3] = {};
    ranges[0].font_size = kBakeSize;
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = 95;
    ranges[0].chardata_for_range = ascii.data();
    ranges[1].font_size = kBakeSize;
    ranges[1].first_unicode_codepoint_in_range = 160;
    ranges[1].num_chars = 96;
    ranges[1].chardata_for_range = latin.data();
    ranges[2].font_size = kBakeSize;
    ranges[2].array_of_unicode_codepoints = const_cast<int*>(kExtraCodepoints);
    ranges[2].num_chars = static_cast<int>(std::size(kExtraCodepoints));
    ranges[2].chardata_for_range = extra.data();
    const int packed = stbtt_PackFontRanges(&pack, bytes.data(), 0, ranges, 3);
    stbtt_PackEnd(&pack);
    if (!packed) {
        error = "the glyphs do not fit the font atlas";
        return false;
    }

    std::vector<Glyph> glyphs;
    auto add = [&](uint32_t cp, const stbtt_packedchar& pc) {
        // A codepoint the font lacks maps to glyph 0 (its "missing" box); leave it out so the
        // replacement '?' is drawn instead.
        if (cp != ' ' && stbtt_FindGlyphIndex(&info->font, static_cast<int>(cp)) == 0) return;
        Glyph g;
        g.codepoint = cp;
        // The packer's y grows downwards from the baseline while ours grows upwards, so the values
        // are negated and swapped: yoff -18 and yoff2 4 become min.y -4 and max.y 18.
        g.min = {pc.xoff, -pc.yoff2};
        g.max = {pc.xoff2, -pc.yoff};
        const float w = kAtlasWidth, h = kAtlasHeight;
        // The glyph's bottom edge is the larger atlas row, so y1 goes with min and y0 with max.
        g.uv = {pc.x0 / w, pc.y1 / h, pc.x1 / w, pc.y0 / h};
        g.advance = pc.xadvance;
        glyphs.push_back(g);
    };
    for (int i = 0; i < 95; ++i) add(32u + static_cast<uint32_t>(i), ascii[static_cast<size_t>(i)]);
    for (int i = 0; i < 96; ++i) add(160u + static_cast<uint32_t>(i), latin[static_cast<size_t>(i)]);
    for (size_t i = 0; i < std::size(kExtraCodepoints); ++i) add(static_cast<uint32_t>(kExtraCodepoints[i]), extra[i]);
    // Find searches by halves and needs ascending codepoints.
    std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info->font, &ascent, &descent, &lineGap);
    // This height is the divisor of ascentFraction_ below; descent is normally negative, so
    // subtracting it adds.
    if (ascent - descent <= 0) {
        error = "the font has no usable line height";
        return false;
    }

    // stbtt_fontinfo points into the font bytes; moving the vector keeps its buffer, so those
    // pointers stay valid in data_.
    data_ = std::move(bytes);
    info_ = std::move(info);
    glyphs_ = std::move(glyphs);
    pixels_ = std::move(pixels);
    width_ = kAtlasWidth;
    height_ = kAtlasHeight;
    // The share of the line height above the baseline: ascent 1900 and descent -500 give 1900 /
    // 2400, about 0.79.
    ascentFraction_ = static_cast<float>(ascent) / static_cast<float>(ascent - descent);
    kernScale_ = stbtt_ScaleForPixelHeight(&info_->font, kBakeSize);
    // Cleared first because Find returns fallback_ on a miss; a font without '?' would otherwise
    // get back a pointer into the glyphs just replaced.
    fallback_ = nullptr;
    fallback_ = Find('?');
    return true;
}

// Returns null only when both the codepoint and '?' are missing. The pointer goes into glyphs_, so
// it lasts until the next successful load.
const FontAtlas::Glyph* FontAtlas::Find(uint32_t codepoint) const {
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), codepoint,
                               [](const Glyph& g, uint32_t cp) { return g.codepoint < cp; });
    if (it != glyphs_.end() && it->codepoint == codepoint) return &*it;
    return fallback_;
}

// The font's own units times kernScale_ give pixels at kBakeSize, so the result can be added
// straight to an unscaled advance.
float FontAtlas::Kern(uint32_t a, uint32_t b) const {
    if (!info_) return 0;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a), static_cast<int>(b))) *
           kernScale_;
}

namespace {

// Decodes the codepoint at s[i] and moves i past it; a broken sequence reads as U+FFFD and
// moves one byte.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte's high bits tell how many bytes follow. A stray continuation byte matches no
    // pattern and gives -1.
    const int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // The second test catches a sequence cut off by the end of the text.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return kReplacement;
    }
    uint32_t cp = extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
    for (int k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        // Only the lead byte is skipped, so a valid character right after a broken sequence is
        // still read.
        if ((cc >> 6) != 0x2) {
            ++i;
            return kReplacement;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 41 = 233.
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace

std::vector<uint32_t> FontAtlas::DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    // A codepoint takes at least one byte, so this is always enough room.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out.push_back(NextCodepoint(s, i));
    return out;
}

float FontAtlas::MeasureLine(std::string_view line, float size) const {
    if (!loaded()) return 0;
    const float scale = size / kBakeSize;
    float pen = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < line.size();) {
        const uint32_t cp = NextCodepoint(line, i);
        if (cp == '\n') break;
        const Glyph* g = Find(cp);
        if (!g) continue;
        // Kerning uses the glyph actually drawn, so a replaced character kerns as '?'.
        if (prev) pen += Kern(prev, g->codepoint);
        pen += g->advance;
        prev = g->codepoint;
    }
    return pen * scale;
}

glm::vec2 FontAtlas::Measure(std::string_view text, float size, float lineSpacing) const {
    float w = 0;
    size_t count = 0;
    ForEachLine(text, size, 0, [&](std::string_view l) {
        w = std::max(w, MeasureLine(l, size));
        ++count;
    });
    // The first line takes the full size and later ones a step each: three lines at size 20 and
    // spacing 1.5 give 20 + 2 * 30 = 80.
    const float h = count == 0 ? 0 : size + static_cast<float>(count - 1) * size * lineSpacing;
    return {w, h};
}

// Lines are views into the text: a wrapped line is the run of the paragraph from its first
// word to its last, spaces between them as written, so nothing is copied.
template <class Fn>
void FontAtlas::ForEachLine(std::string_view text, float size, float maxWidth, Fn&& fn) const {
    size_t start = 0;
    // The <= lets an empty text, or one ending in a newline, yield a last empty line, so fn runs
    // at least once.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view para = text.substr(start, end - start);
        // Drops the carriage return of a Windows line ending, which would otherwise be measured as
        // a character.
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (maxWidth <= 0 || MeasureLine(para, size) <= maxWidth) {
            fn(para);
        } else {
            // Greedy word wrap; a word wider than the box stays whole on its own line. A line
            // that is still empty starts at the next word (leading spaces drop).
            size_t lineStart = 0, lineEnd = 0;
            size_t i = 0;
            while (i < para.size()) {
                size_t j = para.find(' ', i);
                if (j == std::string_view::npos) j = para.size();
                const bool empty = lineEnd == lineStart;
                const size_t candidateStart = empty ? i : lineStart;
                // Measures the line with the next word added. If five characters fit, "aa bb cc"
                // keeps "aa bb", fails with "cc" added, emits "aa bb" and starts again at "cc".
                if (!empty && MeasureLine(para.substr(candidateStart, j - candidateStart), size) > maxWidth) {
                    fn(para.substr(lineStart, lineEnd - lineStart));
                    lineStart = i;
                } else {
                    lineStart = candidateStart;
                }
                lineEnd = j;
                // Steps over the space, so the one at a break belongs to neither line.
                i = j + 1;
            }
            // The loop emits a line only when the next word overflows it, so the last one is still
            // pending here.
            fn(para.substr(lineStart, lineEnd - lineStart));
        }
        start = end + 1;
    }
}

std::vector<std::string> FontAtlas::BreakLines(std::string_view text, float size, float maxWidth) const {
    std::vector<std::string> lines;
    // Copies each view, so the result may outlive text.
    ForEachLine(text, size, maxWidth, [&](std::string_view l) { lines.emplace_back(l); });
    return lines;
}

std::vector<FontAtlas::Quad> FontAtlas::Layout(std::string_view text, const LayoutOptions& o) const {
    std::vector<Quad> quads;
    Layout(text, o, quads);
    return quads;
}

void FontAtlas::Layout(std::string_view text, const LayoutOptions& o, std::vector<Quad>& quads) const {
    // Clearing before the checks leaves an empty result, not an old one, when nothing can be laid
    // out.
    quads.clear();
    // Written as a negation so that a NaN size is refused too.
    if (!loaded() || !(o.size > 0) || !std::isfinite(o.size)) return;
    // Zero turns wrapping off in ForEachLine, so a box without width does not wrap even when asked
    // to. Both passes must use the same value or their lines would differ.
    const float maxWidth = o.wrap ? o.boxSize.x : 0;
    // Two passes over the lines (block size, then glyphs) instead of keeping them.
    float blockWidth = 0;
    size_t lineCount = 0;
    ForEachLine(text, o.size, maxWidth, [&](std::string_view l) {
        blockWidth = std::max(blockWidth, MeasureLine(l, o.size));
        ++lineCount;
    });
    const float step = o.size * o.lineSpacing;
    // lineCount is at least 1, so the unsigned subtraction cannot wrap.
    const float blockHeight = o.size + static_cast<float>(lineCount - 1) * step;
    // The anchor shares out the spare room: a block 60 wide in a box of 100 with anchor 0.5 starts
    // 20 in.
    const float left = o.boxMin.x + (o.boxSize.x - blockWidth) * o.anchor.x;
    // With y upwards, anchor.y 1 puts the block at the box's top and 0 at its bottom.
    const float top = o.boxMin.y + o.boxSize.y - (o.boxSize.y - blockHeight) * (1.0f - o.anchor.y);
    const float scale = o.size / kBakeSize;

    size_t li = 0;
    ForEachLine(text, o.size, maxWidth, [&](std::string_view line) {
        // lineAlign places each line within the block, not the box: 0 is left, 0.5 centred and 1
        // right.
        float pen = left + (blockWidth - MeasureLine(line, o.size)) * o.lineAlign;
        const float baseline = top - static_cast<float>(li) * step - ascentFraction_ * o.size;
        uint32_t prev = 0;
        for (size_t i = 0; i < line.size();) {
            const Glyph* g = Find(NextCodepoint(line, i));
            if (!g) continue;
            if (prev) pen += Kern(prev, g->codepoint) * scale;
            // A glyph without area, such as the space, adds no quad but still moves the pen.
            if (g->max.x > g->min.x && g->max.y > g->min.y)
                quads.push_back({{pen + g->min.x * scale, baseline + g->min.y * scale},
                                 {pen + g->max.x * scale, baseline + g->max.y * scale},
                                 g->uv});
            pen += g->advance * scale;
            prev = g->codepoint;
        }
        ++li;
    });
}

}  // namespace engine
