#pragma once
// Where frames go: a GL backend in the window, a recording null backend headless. The render
// world calls BeginFrame, then DrawCamera once per enabled camera from the lowest depth up,
// then EndFrame, once per world frame.
#include "engine/render/DrawLists.h"

namespace engine {

class FontAtlas;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// True when it draws the interface: the render world then has it laid out each frame
    /// (FrameInfo::canvases).
    virtual bool drawsCanvases() const { return false; }
    /// The font interface texts are laid out with; nullptr when none (texts are skipped).
    virtual const FontAtlas* font() const { return nullptr; }
    /// A frame starts; nothing is drawn yet.
    virtual void BeginFrame(const FrameInfo& frame) = 0;
    /// Draws what one camera sees over what earlier cameras drew (per its clear flags).
    virtual void DrawCamera(const CameraView& camera, const DrawLists& lists) = 0;
    /// The frame is complete (a window backend presents it).
    virtual void EndFrame() = 0;
};

}  // namespace engine
