#pragma once
// The interface's part of the render phase: when the backend draws the interface, the render
// world asks this for the frame's canvases, laid out from the world's enabled canvases as
// they stand after every update. The event system creates it, so any world with canvases has one.
#include "engine/render/CanvasDraw.h"
#include "engine/scene/World.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class RenderWorld;

class UiRenderer final : public WorldService, public CanvasSource {
public:
    explicit UiRenderer(World& world);
    ~UiRenderer() override;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// The service of a world (created on first use).
    static UiRenderer& Of(World& world) { return world.Service<UiRenderer>(); }

    CanvasDrawData BuildCanvases(const FontAtlas* font) override;
    /// The interface as laid out for the last frame a backend drew it.
    const UiDrawList& drawList() const { return list_; }

private:
    World& world_;
    RenderWorld& render_;  // made before this, so it outlives it
    UiDrawList list_;
};

}  // namespace engine
