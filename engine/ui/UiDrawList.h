#pragma once
// The interface as triangles: every enabled canvas's images and texts, in the order they are
// drawn (the order pointer routing treats as top-most last: camera canvases below overlay
// ones, then sortOrder, then hierarchy), laid out by RectTransform for the world's current
// screen. Positions are screen pixels from the lower-left corner. Built once per frame in the
// render phase (UiRenderer) and handed to the backend as CanvasDrawData; knows nothing of GL,
// so the geometry is testable headless.
//
// Drawing rules a screen may rely on: a fully transparent graphic draws nothing (tap blockers
// cost nothing); an image under an enabled Button takes the button's state tint (pressed
// 0.78, disabled 0.7 of its colour, alpha kept); text wraps between words at its rectangle's
// width and may overflow it vertically.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Color.h"
#include "engine/scene/Handle.h"
#include "engine/render/CanvasDraw.h"
#include "engine/render/FontAtlas.h"
#include "engine/ui/Text.h"

namespace engine {

class FontAtlas;
class Graphic;
class Image;
class Texture;
class World;

/// Which vertices one graphic produced.
struct UiElementDraw {
    Handle object;
    bool text = false;
    uint32_t first = 0;
    uint32_t count = 0;
};

/// (x, y) in 0..1 of a text alignment's box: UpperLeft is (0, 1), MiddleCenter (0.5, 0.5).
glm::vec2 AlignmentAnchor(Text::Alignment alignment);

class UiDrawList {
public:
    /// Tint factors of a button's image by state.
    static constexpr float kPressedTint = 0.78f;
    static constexpr float kDisabledTint = 0.7f;

    /// Rebuilds from the world's enabled canvases; texts are skipped (and counted) without a
    /// loaded font.
    void Build(World& world, const FontAtlas* font);
    /// Empties the list, to be filled by AddRect and AddText for a screen of this size.
    void Reset(glm::vec2 screenSize);

    /// Appends a plain rectangle in screen pixels, over everything gathered so far.
    void AddRect(const UiRect& screen, const Color& color);
    /// Appends a text laid out in a screen box (size in pixels), over everything so far.
    void AddText(std::string_view text, const UiRect& box, float size, glm::vec2 anchor, const Color& color,
                 const FontAtlas* font);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }
    const std::vector<UiElementDraw>& elements() const { return elements_; }
    /// The screen-axis box around what one object's image (or text) drew; nothing when it
    /// drew nothing.
    std::optional<UiRect> BoundsOf(Handle object, bool text = false) const;
    /// Texts not drawn in the last build for want of a font.
    int skippedTexts() const { return skippedTexts_; }
    /// The screen size the last build laid out for.
    glm::vec2 screenSize() const { return screen_; }

    /// The list as a backend reads it.
    CanvasDrawData drawData() const { return {vertices_, batches_, screen_}; }

private:
    // One graphic in drawing order.
    struct Item {
        const Graphic* graphic;
        int modeRank;  // camera canvases below overlay ones
        int sortOrder;
        const std::vector<int>* group;  // hierarchy path of the sorting canvas
        int drawIndex;
        Handle camera;
    };
    struct Walker;
    void Collect(const World& world);
    void AddGraphic(const Item& item, const FontAtlas* font);
    bool AppendText(const Text& text, const UiRect& box, const FontAtlas* font);
    bool AppendImage(const Image& image);
    void Emit(UiBatch::Source source, const std::shared_ptr<Texture>& texture, Handle camera,
              const std::vector<UiCorner>& corners, const Color& color);

    std::vector<UiVertex> vertices_;
    std::vector<UiBatch> batches_;
    std::vector<UiElementDraw> elements_;
    std::vector<UiCorner> scratch_;
    std::vector<FontAtlas::Quad> quads_;
    // Reused by every build.
    std::vector<Item> items_;
    std::vector<std::unique_ptr<std::vector<int>>> groups_;
    size_t groupsUsed_ = 0;
    int skippedTexts_ = 0;
    glm::vec2 screen_{0.0f};
};

}  // namespace engine
