#pragma once
// What the GL backend's files share: buffer layouts and small helpers.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/Color.h"

namespace engine::gl {

// Floats per instance: the model matrix, the normal matrix's three columns, then eight
// indices of the local lights that reach it (-1 ends the list).
constexpr int kInstanceFloats = 16 + 9 + 8;
// Floats per streamed vertex: position, uv, colour.
constexpr int kStreamFloats = 3 + 2 + 4;

inline bool Textured(const Material* m) { return m && m->mainTexture && m->mainTexture->pixelWidth() > 0; }

inline void PushStream(std::vector<float>& out, const glm::vec3& p, const glm::vec2& uv, const Color& c) {
    out.insert(out.end(), {p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
}

inline Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace engine::gl
