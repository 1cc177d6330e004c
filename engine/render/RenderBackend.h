#pragma once
// Where frames go: a GL backend in the window, a recording null backend headless. The render
// world calls BeginFrame, then DrawCamera once per enabled camera from the lowest depth up,
// then EndFrame, once per world frame.
#include "engine/render/DrawLists.h"

namespace engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// A frame starts; nothing is drawn yet.
    virtual void BeginFrame(const FrameInfo& frame) = 0;
    /// Draws what one camera sees over what earlier cameras drew (per its clear flags).
    virtual void DrawCamera(const CameraView& camera, const DrawLists& lists) = 0;
    /// The frame is complete (a window backend presents it).
    virtual void EndFrame() = 0;
};

}  // namespace engine
