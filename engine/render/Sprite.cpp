/*
 * Describes a pixel rectangle of a texture and converts it to texture coordinates and world size.
 * Check, uvRect and size all go through textureRect, so they agree on what a zero-size rect means.
 */
#include "engine/render/Sprite.h"

#include <cmath>

#include "engine/scene/Reflect.h"

namespace engine {

void Sprite::Reflect(Reflector& r) {
    r("texture", texture)("rect", rect)("pivot", pivot)("border", border)("pixelsPerUnit", pixelsPerUnit);
}

// Reports the first problem found. The texture test comes first because later steps read its width
// and height.
std::string Sprite::Check() const {
    const std::string who = "sprite '" + (name.empty() ? std::string("(unnamed)") : name) + "': ";
    if (!texture) return who + "has no texture";
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(rect[i]) || rect[i] < 0) return who + "rect has a negative or non-finite value";
        if (!std::isfinite(border[i]) || border[i] < 0) return who + "border has a negative or non-finite value";
    }
    if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y)) return who + "pivot is not finite";
    // Written as a negated comparison so that NaN fails too.
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return who + "pixelsPerUnit must be above 0";
    const glm::vec4 r = textureRect();
    const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
    if (r.z <= 0 || r.w <= 0) return who + "rect has no area";
    if (r.x + r.z > tw || r.y + r.w > th)
        return who + "rect reaches outside its " + std::to_string(texture->width) + " x " +
               std::to_string(texture->height) + " texture";
    // Opposite borders may meet but not overlap: on a 64-pixel-wide rect, left 32 and right 32
    // pass, 40 and 32 do not.
    if (border.x + border.z > r.z || border.y + border.w > r.w) return who + "border is larger than the rect";
    return {};
}

glm::vec4 Sprite::textureRect() const {
    // One zero side is enough to select the whole texture, and x and y are then ignored.
    if (rect.z > 0 && rect.w > 0) return rect;
    if (!texture) return glm::vec4(0.0f);
    return {0.0f, 0.0f, static_cast<float>(texture->width), static_cast<float>(texture->height)};
}

glm::vec4 Sprite::uvRect() const {
    const glm::vec4 r = textureRect();
    if (!texture || texture->width <= 0 || texture->height <= 0) return {0, 0, 1, 1};
    const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
    // A rect of 64, 0, 64, 32 in a 256 x 128 texture gives 0.25, 0, 0.5, 0.25.
    return {r.x / tw, r.y / th, (r.x + r.z) / tw, (r.y + r.w) / th};
}

glm::vec2 Sprite::size() const {
    const glm::vec4 r = textureRect();
    // The fallback avoids dividing by zero; at 100, a 64 x 32 rect measures 0.64 x 0.32 units.
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return {r.z / ppu, r.w / ppu};
}

SH_REGISTER_ASSET(Sprite);

}  // namespace engine
