/*
 * Turns RGBA8 pixels into PNG bytes in memory, then puts them on disk in two steps: a sibling
 * ".part" file is written and flushed, and only then renamed to the requested name. Every failure
 * fills the error text and returns false; on success the text is left as it was.
 */
#include "engine/render/PngWriter.h"

#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace engine {
namespace {
// stb's output callback: context is the byte vector passed to the encoder, and appending keeps the
// result right however many pieces arrive.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

bool WritePng(const std::filesystem::path& file, int w, int h, const std::vector<uint8_t>& rgba, std::string& error) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        error = "image size " + std::to_string(w) + " x " + std::to_string(h) + " is not writable";
        return false;
    }
    // Four bytes per pixel with no row padding, so 1280 x 720 needs exactly 3,686,400 bytes; a
    // shorter buffer would be read past its end.
    if (rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        error = "image of " + std::to_string(w) + " x " + std::to_string(h) + " needs " +
                std::to_string(static_cast<size_t>(w) * static_cast<size_t>(h) * 4) + " bytes, got " +
                std::to_string(rgba.size());
        return false;
    }
    // Encode in memory first so a failed write never leaves half a file behind a good name.
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(Append, &png, w, h, 4, rgba.data(), w * 4)) {
        error = "PNG encoding failed";
        return false;
    }
    std::filesystem::path tmp = file;
    tmp += ".part";
    {
        // The inner block closes the stream before the rename below, which Windows can refuse
        // while a file is open.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write '" + file.string() + "'";
            return false;
        }
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!out.flush()) {
            error = "cannot write '" + file.string() + "'";
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        // The message is taken first because remove reuses ec.
        error = "cannot write '" + file.string() + "': " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
