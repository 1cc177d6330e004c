#pragma once
#include <algorithm>

#include <glm/vec2.hpp>

namespace engine {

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

}  // namespace engine
