#pragma once
// The rectangle of an interface element, laid out inside its parent's rectangle.
//
// Layout (canvas units, y up): the anchors mark a box in the parent's rectangle
// (anchorMin/Max as fractions of it); the element's size is that box's size plus sizeDelta;
// its pivot sits at the point `pivot` of the anchor box, moved by anchoredPosition and by the
// Transform's local position (x, y). The Transform also scales the element (local scale x, y)
// and turns it (its local rotation, seen face-on) about the pivot, children included. Scene
// data sets anchoredPosition; code and tweens may move the Transform on top of it.
//
// A root canvas's rectangle is the whole screen in canvas units (screen size divided by the
// scale factor), centred on the screen; its own fields and Transform are ignored. An object
// without a RectTransform shares its parent's rectangle. Screen pixels have their origin at
// the lower-left corner, like touches; the screen's size is the world's ScreenSize.
#include <array>
#include <optional>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class GameObject;
class World;

/// The world's screen size in pixels (engine/render/Screen.h), as a vector.
glm::vec2 ScreenSizeOf(World& world);

/// Where an element lies: its rectangle in its own space (origin at the pivot) and the
/// mapping from that space to screen pixels.
struct UiLayout {
    /// Own space to screen pixels (a 2D affine map).
    glm::mat3 toScreen{1.0f};
    /// Own rectangle, origin at the pivot.
    UiRect rect;
};

class RectTransform : public Component {
    SH_COMPONENT(RectTransform)
public:
    /// Lower-left and upper-right corners of the anchor box, as fractions of the parent.
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    /// The point of its own rectangle (0..1) that sits at its position and that it turns about.
    glm::vec2 pivot{0.5f, 0.5f};
    /// The pivot's offset from its place in the anchor box, in canvas units.
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    /// Its size minus the anchor box's size (its size when the anchors meet).
    glm::vec2 sizeDelta{100.0f, 100.0f};
    /// Moved up (or down) just as far as it takes to stay out of the strips the screen keeps
    /// covered at its bottom and top edges (ScreenSize::reservedBottom, the ad banner), children
    /// with it. Where nothing is covered, or it already lies clear, it stays where it is laid out.
    bool keepClear = false;

    void Reflect(Reflector& r) override;
    std::string CheckFields() const override;

    /// Its rectangle in its own space: origin at the pivot, canvas units.
    UiRect rect() const { return Layout().rect; }
    /// Maps a point of its own space to screen pixels.
    glm::mat3 localToScreen() const { return Layout().toScreen; }
    /// Its corners on screen: lower-left, upper-left, upper-right, lower-right.
    std::array<glm::vec2, 4> screenCorners() const;
    /// The screen-axis box around its corners, in pixels.
    UiRect screenRect() const;
    /// Whether a screen point lies on it (edges included; false when it is scaled to nothing).
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;
    /// A screen point in its own space, or nothing when it is scaled to nothing.
    std::optional<glm::vec2> ScreenToLocal(glm::vec2 screenPoint) const;
    /// Moves its pivot onto a screen point by changing anchoredPosition.
    void SetScreenPosition(glm::vec2 screenPoint);
    /// Sets sizeDelta so that the rectangle has this size with the current anchors.
    void SetSize(glm::vec2 size);
    /// The nearest canvas at or above it, or nullptr.
    Canvas* canvas() const;

    /// Its layout as of now (computed from the hierarchy on every call).
    UiLayout Layout() const;
    /// The layout of any object: a root canvas, an element, or a plain object under them.
    static UiLayout LayoutOf(const GameObject& go);
    /// The layout its parent gives it (the screen when nothing above it has a rectangle).
    static UiLayout ParentLayoutOf(const GameObject& go);
};

}  // namespace engine
