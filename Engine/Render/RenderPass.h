// A frame is an ordered list of passes. Each pass has two halves:
//
//   CPU half (here, a RenderPass)        Prepare() reads the world and produces plain data
//                                        (vertices, batches, later: visible meshes sorted,
//                                        uniforms). No GPU; runs and is tested on the null
//                                        renderer exactly as on GL.
//   back-end half (in the back end)      draws what Prepare produced, e.g. GlCanvasDrawer.
//
// A pass whose Prepare returns false has nothing to draw this frame and its back-end half
// is skipped, so a pass that is idle (a 3D pass with no active camera) costs one check.
//
// After Prepare, Changed() tells whether the pass's picture differs from the one its last
// Prepare produced. The frame loop draws and presents only frames in which some pass
// changed (PassRenderer::RenderFrameIfChanged), so a still screen costs a Prepare per frame
// and no GPU work. A pass that cannot tell keeps the default: always changed.
//
// The frame:   [Scene3D] [Canvas]
// Scene3D (Scene3DPass.h) draws its shadow map, opaque and transparent meshes in one pass
// of the back end; it is idle while no camera is enabled.
// New passes are inserted by name (PassRenderer::InsertPass) without touching the others.
#pragma once

#include "Engine/Render/UiBatcher.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace KidGameTavlo::Engine
{
class World;

// What every pass of one frame shares.
struct FrameInfo
{
    int width = 0, height = 0; // the screen in pixels
    uint64_t index = 0;        // frames rendered by this renderer, counting this one
    // Set when the canvases are the frame's only pass that draws (under them at most a 3D
    // view with nothing in view, which only clears, unchanged since the last frame): a back
    // end may keep the picture in a target of its own and redraw only what changed.
    bool canvasOnly = false;
    // Set (with canvasOnly) when the frame differs from the last drawn one only inside these
    // disjoint rectangles: a back end that still holds the last frame may redraw just them.
    // Null: draw the whole frame.
    const std::vector<ScissorRect>* damage = nullptr;
};

class RenderPass
{
public:
    explicit RenderPass(std::string name) : _name(std::move(name)) {}
    virtual ~RenderPass() = default;
    RenderPass(const RenderPass&) = delete;
    RenderPass& operator=(const RenderPass&) = delete;

    const std::string& Name() const { return _name; }
    // The CPU half: gathers this frame's draw data from the world. False when the pass has
    // nothing to draw this frame.
    virtual bool Prepare(World& world, const FrameInfo& frame) = 0;
    // Draw calls the back-end half will make for what Prepare produced.
    virtual int DrawCount() const = 0;
    // Whether the last Prepare produced another picture than the Prepare before it.
    virtual bool Changed() const { return true; }

private:
    std::string _name;
};

// Every screen-overlay canvas, in sorting order: the UiBatcher's vertices and batches.
//
// Changed: the frame's vertices (positions, uvs, colours), indices or batches (texture,
// glyph texture, scissor, index ranges) differ from the last Prepare's, or a texture a
// batch samples moved to a new version (a colouring page painted, a glyph added to an
// atlas).
// The comparison is exact, so a mesh rebuilt to the same vertices is no change, and any
// vertex that moved by any amount is one.
//
// Damage: the screen rectangles in which this frame's picture can differ from the last
// Prepare's, from the two frames' DrawRecords. A graphic that is new, gone, changed (its
// hash or box) or drawn out of its old order among the graphics both frames draw damages
// its old and new boxes; the rest of the screen shows the same pixels. The rectangles are
// merged until they are disjoint and at most kMaxDamageRects; when they cover more than
// kFullDamageShare of the screen (a wipe, a page slide, a celebration), or on the first
// Prepare or a new screen size, the damage is the whole screen (FullDamage).
class CanvasPass final : public RenderPass
{
public:
    static constexpr const char* kName = "Canvas";
    static constexpr int kMaxDamageRects = 8;
    static constexpr double kFullDamageShare = 0.6;
    CanvasPass() : RenderPass(kName) {}
    bool Prepare(World& world, const FrameInfo& frame) override;
    int DrawCount() const override { return static_cast<int>(_batcher.Batches().size()); }
    bool Changed() const override { return _changed; }
    // The last Prepare's damage (empty when nothing changed), and whether it is the whole
    // screen (then Damage() holds that one rectangle).
    const std::vector<ScissorRect>& Damage() const { return _damage; }
    bool FullDamage() const { return _fullDamage; }
    const UiBatcher& Batcher() const { return _batcher; }
    UiBatcher& Batcher() { return _batcher; }

private:
    // What a batch draws with, by resource id and version (a texture at a recycled address
    // is another texture).
    struct BatchKey
    {
        uint64_t texture = 0, textureVersion = 0, glyphs = 0, glyphsVersion = 0;
        bool clipped = false;
        ScissorRect scissor;
        uint32_t firstIndex = 0, indexCount = 0;
        bool operator==(const BatchKey&) const = default;
    };
    // Compares this frame's output with the last one's and keeps it when it differs.
    bool CompareWithLast();
    // Sets _damage and _fullDamage from this frame's records and the last frame's.
    void FindDamage(const FrameInfo& frame);
    UiBatcher _batcher;
    std::vector<BatchVertex> _lastVertices;
    std::vector<uint32_t> _lastIndices;
    std::vector<BatchKey> _lastBatches, _batchKeys;
    std::vector<DrawRecord> _lastRecords;
    std::unordered_map<const void*, size_t> _lastRecordAt; // id -> index in _lastRecords
    std::vector<ScissorRect> _damage;
    int _lastWidth = -1, _lastHeight = -1;
    bool _fullDamage = true;
    bool _changed = true;
    bool _hasLast = false;
};
} // namespace KidGameTavlo::Engine
