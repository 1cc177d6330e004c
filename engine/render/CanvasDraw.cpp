/*
 * Cuts interface rectangles into triangle corners: the nine-patch finds four cut lines per axis
 * and sends each cell that has an area through AppendQuad. Both functions only append, so several
 * shapes can share one vector.
 */
#include "engine/render/CanvasDraw.h"

namespace engine {

void AppendQuad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, std::vector<UiCorner>& out) {
    const UiCorner ll{p0, uv0}, ul{{p0.x, p1.y}, {uv0.x, uv1.y}}, ur{p1, uv1}, lr{{p1.x, p0.y}, {uv1.x, uv0.y}};
    out.insert(out.end(), {ll, ul, ur, ll, ur, lr});
}

void AppendNineSlice(const UiRect& rect, glm::vec4 border, glm::vec4 uvRect, glm::vec4 uvBorder,
                     std::vector<UiCorner>& out) {
    const glm::vec2 size = rect.size();
    // Borders wider than the rect shrink evenly, keeping their proportions.
    const float kx = border.x + border.z > size.x && border.x + border.z > 0 ? size.x / (border.x + border.z) : 1.0f;
    const float ky = border.y + border.w > size.y && border.y + border.w > 0 ? size.y / (border.y + border.w) : 1.0f;
    // A rect 10 wide with side borders of 15 and 5 gives kx = 10 / 20 = 0.5, so both inner cuts
    // land at 7.5 and the middle column is empty.
    const float xs[4] = {rect.min.x, rect.min.x + border.x * kx, rect.max.x - border.z * kx, rect.max.x};
    const float ys[4] = {rect.min.y, rect.min.y + border.y * ky, rect.max.y - border.w * ky, rect.max.y};
    const float us[4] = {uvRect.x, uvRect.x + uvBorder.x, uvRect.z - uvBorder.z, uvRect.z};
    const float vs[4] = {uvRect.y, uvRect.y + uvBorder.y, uvRect.w - uvBorder.w, uvRect.w};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips columns or rows without extent, such as those of a zero border.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            AppendQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, out);
        }
}

}  // namespace engine
