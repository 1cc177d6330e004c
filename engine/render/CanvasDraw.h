#pragma once
// The interface as a backend draws it: triangles in screen pixels (origin lower-left) with
// the batches that say what each run samples and which camera pass draws it. The interface
// layer fills these in the render phase; a backend only reads them.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Color.h"
#include "engine/scene/Handle.h"

namespace engine {

class FontAtlas;
class Texture;

/// An axis-aligned rectangle given by its lower-left and upper-right corners.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    static UiRect FromPositionSize(glm::vec2 position, glm::vec2 size) { return {position, position + size}; }
    glm::vec2 size() const { return max - min; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    glm::vec2 centre() const { return (min + max) * 0.5f; }
    /// Edges count as inside; an inverted (negative-size) rectangle contains nothing.
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

/// One corner of an interface triangle.
struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    Color color;
};

/// Consecutive triangles that share what they sample and who draws them.
struct UiBatch {
    enum class Source { Plain, Texture, Font };
    Source source = Source::Plain;
    /// The sampled texture (Source::Texture); kept alive until the next build.
    std::shared_ptr<Texture> texture;
    /// The camera object whose pass draws it; null for overlay canvases, which go over all.
    Handle camera;
    /// Vertices [first, first + count), three per triangle.
    uint32_t first = 0;
    uint32_t count = 0;
};

/// One frame's interface, valid until the next build.
struct CanvasDrawData {
    std::span<const UiVertex> vertices;
    std::span<const UiBatch> batches;
    /// The screen size the interface was laid out for.
    glm::vec2 screenSize{0.0f};
};

/// What builds the interface each frame (the interface layer registers one with the render world).
class CanvasSource {
public:
    virtual ~CanvasSource() = default;
    /// Lays out every canvas for this frame; texts need the font (skipped without one).
    virtual CanvasDrawData BuildCanvases(const FontAtlas* font) = 0;
};

/// A corner for AppendNineSlice: position and texture coordinate.
struct UiCorner {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
};

/// Appends the triangles of a nine-patch: `rect` split by `border` (left, bottom, right, top,
/// in rect units; shrunk evenly when the rect is smaller), mapped to `uvRect` split by
/// `uvBorder` (u0, v0, u1, v1 and the same four insets in uv units).
void AppendNineSlice(const UiRect& rect, glm::vec4 border, glm::vec4 uvRect, glm::vec4 uvBorder,
                     std::vector<UiCorner>& out);

/// Appends a rectangle as two triangles (lower-left, upper-left, upper-right; lower-left,
/// upper-right, lower-right).
void AppendQuad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, std::vector<UiCorner>& out);

}  // namespace engine
