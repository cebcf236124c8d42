// The GL half of a render pass: draws what the pass's CPU half (RenderPass::Prepare)
// produced. The GL renderer holds one drawer per pass type; a new kind of pass joins the
// frame with its RenderPass (inserted into the pass list) and its drawer
// (GlRenderer::SetDrawer), without changes to the other passes.
//
// A drawer sets every piece of GL state it relies on (program, blending, depth, scissor,
// culling), since passes before it may have left any of them changed, and leaves the
// vertex array unbound.
#pragma once

#include "Engine/Render/RenderPass.h"

namespace KidGameTavlo::Engine
{
class GlTextureCache;

// What the drawers of one frame share.
struct GlFrame
{
    const FrameInfo& info;
    GlTextureCache& textures;
    uint32_t framebuffer; // bound, with the viewport at the screen size, when Draw is called
    // Set when the target holds the last frame and only these disjoint rectangles (already
    // cleared) are to be drawn again; null: draw everything.
    const std::vector<ScissorRect>* damage = nullptr;
};

class GlPassDrawer
{
public:
    virtual ~GlPassDrawer() = default;
    // Draws pass (a pass of the type this drawer was installed for) and returns the number
    // of draw calls made.
    virtual int Draw(RenderPass& pass, GlFrame& frame) = 0;
    // The context lost its objects (GlRenderer::DeviceLost): the drawer lets go of all of its
    // own and draws nothing until DeviceRestored makes them again in the fresh context
    // (false, with one log line, when it cannot). Settings made on the drawer stay.
    virtual void DeviceLost() {}
    virtual bool DeviceRestored() { return true; }
};
} // namespace KidGameTavlo::Engine
