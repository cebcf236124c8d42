// The renderer draws a world after each frame.
//
//   IRenderer      what the frame loop calls (RenderFrame, RenderFrameIfChanged, read-back,
//                  draw-call count)
//   PassRenderer   runs the frame's pass list: every pass's CPU half (Prepare), then the
//                  back end's half of each pass that has something to draw (DrawPass);
//                  RenderFrameIfChanged skips the back-end halves when the picture is the
//                  one drawn last (no pass changed, same screen size, same passes drawing)
//   NullRenderer   a PassRenderer whose back-end halves draw nothing: logic tests and
//                  benchmarks do the same CPU work per frame as the GL renderer
//
// The GL back end (Engine/Platform/Gl/GlRenderer) is the other PassRenderer.
#pragma once

#include "Engine/Render/RenderPass.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace KidGameTavlo::Engine
{
class World;

class IRenderer
{
public:
    virtual ~IRenderer() = default;
    // Draws the world at its screen size.
    virtual void RenderFrame(World& world) = 0;
    // Prepares the frame and draws it only when its picture differs from the last frame's,
    // or when redraw is set (the window lost its contents); true when it drew. A renderer
    // that cannot tell draws every frame.
    virtual bool RenderFrameIfChanged(World& world, bool redraw)
    {
        (void)redraw;
        RenderFrame(world);
        return true;
    }
    // Whether the last frame's picture differed from the one before (true when unknown).
    virtual bool LastFrameChanged() const { return true; }
    // The last rendered frame as RGBA8, rows from the top; false when not supported.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height)
    {
        (void)rgba;
        (void)width;
        (void)height;
        return false;
    }
    // Draw calls of the last frame (for benchmarks and tests).
    virtual int LastDrawCalls() const { return 0; }
    // The screen went still (the frame loop sleeps until input or a deadline): what only
    // makes the next frame cheaper (a kept copy of the last one) may go.
    virtual void ReleaseIdleStorage() {}
};

class PassRenderer : public IRenderer
{
public:
    // The frame starts as the 3D view (Scene3DPass) and the canvas pass, in that order.
    PassRenderer();
    ~PassRenderer() override;

    // BeginFrame, every pass's Prepare in order, then DrawPass for each pass that had
    // something to draw, then EndFrame.
    void RenderFrame(World& world) final;
    // Every pass's Prepare; then BeginFrame, DrawPass and EndFrame only when the frame
    // changed or redraw is set. Without redraw, a frame of canvases alone that changed in
    // a few rectangles carries them (FrameInfo::damage) for a back end that redraws only
    // those; RenderFrame always draws whole frames.
    bool RenderFrameIfChanged(World& world, bool redraw) final;
    // The first frame, a new screen size, another set of passes with something to draw, or
    // any pass that reports a change.
    bool LastFrameChanged() const override { return _changed; }
    // Draw calls of the last frame that was drawn.
    int LastDrawCalls() const override { return _drawCalls; }

    // Puts a pass into the frame before the pass named `before` (last when no pass has that
    // name, or when before is empty) and returns it (nullptr for no pass). Passes live as
    // long as the renderer.
    RenderPass* InsertPass(std::unique_ptr<RenderPass> pass, std::string_view before = {});
    // The pass with that name (nullptr when none).
    RenderPass* FindPass(std::string_view name) const;
    // The frame's passes in draw order.
    const std::vector<std::unique_ptr<RenderPass>>& Passes() const { return _passes; }
    CanvasPass& Canvases() { return *_canvas; }
    const CanvasPass& Canvases() const { return *_canvas; }
    // The passes whose back-end half ran in the last drawn frame, in order.
    const std::vector<const RenderPass*>& LastDrawnPasses() const { return _drawn; }
    // Frames prepared so far (drawn or not).
    uint64_t FrameCount() const { return _frame.index; }
    // Frames whose back-end halves ran.
    uint64_t DrawnFrameCount() const { return _drawnFrames; }
    // The next RenderFrameIfChanged draws, and whole, whatever its picture (the back end lost
    // what it showed).
    void RedrawNextFrame() { _redrawNext = true; }

protected:
    // Back-end hooks. BeginFrame is where released GPU objects are freed and the target is
    // cleared; DrawPass returns the draw calls it made.
    virtual void BeginFrame(const FrameInfo& frame) { (void)frame; }
    virtual int DrawPass(RenderPass& pass, const FrameInfo& frame) = 0;
    virtual void EndFrame(const FrameInfo& frame) { (void)frame; }

private:
    // Every pass's CPU half; sets _ready and _changed.
    void PrepareFrame(World& world);
    // BeginFrame, the passes, EndFrame; whole: no redraw of only the changed rectangles.
    void DrawPrepared(bool whole);
    std::vector<std::unique_ptr<RenderPass>> _passes;
    CanvasPass* _canvas;
    std::vector<const RenderPass*> _drawn;
    std::vector<RenderPass*> _ready;          // this frame's passes with something to draw
    std::vector<RenderPass*> _lastReady;      // the last frame's
    std::vector<RenderPass*> _lastDrawnReady; // the last drawn frame's
    int _lastDrawnWidth = -1, _lastDrawnHeight = -1;
    FrameInfo _frame;
    int _lastWidth = -1, _lastHeight = -1;
    int _drawCalls = 0;
    uint64_t _drawnFrames = 0;
    bool _changed = true;
    bool _redrawNext = false;
};

class NullRenderer final : public PassRenderer
{
protected:
    // Nothing reaches a GPU; the draw calls are the ones the GL back end would make.
    int DrawPass(RenderPass& pass, const FrameInfo&) override { return pass.DrawCount(); }
};
} // namespace KidGameTavlo::Engine
