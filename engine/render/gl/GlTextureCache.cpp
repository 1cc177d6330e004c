#include "engine/render/gl/GlTextureCache.h"

#include "engine/render/Texture.h"

namespace engine {

GlTextureCache::~GlTextureCache() {
    for (auto& [key, e] : entries_) glDeleteTextures(1, &e.id);
}

GLuint GlTextureCache::Get(const std::shared_ptr<Texture>& texture, int64_t frame) {
    if (!texture || texture->pixelWidth() <= 0 || texture->pixelHeight() <= 0) return 0;
    Entry& e = entries_[texture.get()];
    if (e.id && e.owner.lock() != texture) {  // the address was reused by another texture
        glDeleteTextures(1, &e.id);
        e = Entry{};
    }
    e.lastUsed = frame;
    if (e.id && e.version == texture->version()) return e.id;
    if (!e.id) glGenTextures(1, &e.id);
    e.owner = texture;
    e.version = texture->version();
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row 0 of a Texture is its bottom row, which is also GL's first row: no flip.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->pixelWidth(), texture->pixelHeight(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->pixels().data());
    const bool point = texture->filterMode == Texture::FilterMode::Point;
    const GLint filter = point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = texture->wrapMode == Texture::WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    // Baked surfaces tile over whole walls: far off, many texels fall in one pixel and grout and
    // seams shimmer without smaller levels. The nearest level keeps close texels crisp.
    const bool mips = texture->recipe == Texture::Recipe::File && texture->loadedFromFile();
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mips ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST) : filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return e.id;
}

void GlTextureCache::Collect(int64_t frame, int64_t idleFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With idleFrames 60, a copy last used at frame 100 survives frame 160 and goes at 161.
        if (it->second.owner.expired() || frame - it->second.lastUsed > idleFrames) {
            glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
