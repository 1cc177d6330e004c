#pragma once
// GPU copies of procedural textures, keyed by the texture and refreshed when its version()
// moves on. Entries hold the texture weakly: a texture that is gone frees its copy at the
// next Collect, and a new texture at a reused address is never mistaken for the old one.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>

namespace engine {

class Texture;

class GlTextureCache {
public:
    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    /// The GL texture for a texture, uploaded or refreshed as needed; 0 when it has no pixels.
    GLuint Get(const std::shared_ptr<Texture>& texture, int64_t frame);
    /// Frees copies of textures that are gone or unused for `idleFrames` frames.
    void Collect(int64_t frame, int64_t idleFrames);

private:
    struct Entry {
        std::weak_ptr<Texture> owner;
        GLuint id = 0;
        uint32_t version = 0;
        int64_t lastUsed = 0;
    };
    std::unordered_map<const Texture*, Entry> entries_;
};

}  // namespace engine
