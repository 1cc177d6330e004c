/*
 * Stands as the render world's canvas source from construction to destruction, rebuilding its one
 * draw list on each request.
 */
#include "engine/ui/UiRenderer.h"

#include "engine/render/RenderWorld.h"

namespace engine {

UiRenderer::UiRenderer(World& world) : world_(world), render_(RenderWorld::Of(world)) {
    render_.SetCanvasSource(this);
}

UiRenderer::~UiRenderer() { render_.SetCanvasSource(nullptr); }

CanvasDrawData UiRenderer::BuildCanvases(const FontAtlas* font) {
    list_.Build(world_, font);
    return list_.drawData();
}

}  // namespace engine
