#pragma once
// A canvas roots a tree of interface elements. A root canvas covers the whole screen; its
// children lay out in canvas units, which the scale factor turns into screen pixels. Both
// render modes lay out and take pointers the same way: the mode only tells the drawing
// whether the canvas goes over everything or through `worldCamera`.
#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Enum.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

class Canvas : public Component {
    SH_COMPONENT(Canvas)
public:
    SH_NESTED_ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera)
    SH_NESTED_ENUM(ScaleMode, ConstantPixelSize, ScaleWithScreenSize)

    /// Drawn over everything, or by a camera. Overlay canvases are above camera canvases.
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// The object whose camera draws the canvas in ScreenSpaceCamera mode.
    Ref<GameObject> worldCamera;
    /// Distance from that camera at which the canvas plane is drawn.
    float planeDistance = 100.0f;
    /// Among canvases of one render mode, a higher order is drawn later, on top.
    int32_t sortOrder = 0;
    /// A nested canvas sorts with its own sortOrder when set, else with its root's.
    bool overrideSorting = false;

    /// How canvas units map to pixels: a fixed factor, or fitted to a reference resolution.
    ScaleMode scaleMode = ScaleMode::ConstantPixelSize;
    /// Pixels per canvas unit in ConstantPixelSize mode.
    float scaleFactor = 1.0f;
    /// The screen size the layout was designed for, in ScaleWithScreenSize mode.
    glm::vec2 referenceResolution{800.0f, 600.0f};
    /// 0 fits the reference width, 1 the reference height, between blends (logarithmically).
    float matchWidthOrHeight = 0.0f;

    void Reflect(Reflector& r) override;
    std::string CheckFields() const override;
    /// Registers with the world's EventSystem (creating it) while enabled.
    void OnEnable() override;
    void OnDisable() override;

    /// True when no canvas lies above it in the hierarchy.
    bool isRootCanvas() const;
    /// The top-most canvas of its tree (itself for a root).
    Canvas* rootCanvas() const;
    /// The canvas whose render mode and sort order place this one (itself, or an ancestor).
    const Canvas* sortingCanvas() const;
    /// Screen pixels per canvas unit for a screen of this size (a root's factor; a nested
    /// canvas uses its root's).
    float ScaleFactorFor(glm::vec2 screenSize) const;
    /// The same for the current screen of its world.
    float EffectiveScaleFactor() const;
    /// Switches the render mode (screens do so when they become active).
    void SetRenderMode(RenderMode mode) { renderMode = mode; }
};

}  // namespace engine
