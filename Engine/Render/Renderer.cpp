// The pass list and the order of a frame.
#include "Engine/Render/Renderer.h"

#include "Engine/Base/Log.h"
#include "Engine/Render/Scene3DPass.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/World.h"

#include <cstring>

namespace KidGameTavlo::Engine
{
bool CanvasPass::Prepare(World& world, const FrameInfo&)
{
    _batcher.Build(world);
    _changed = CompareWithLast();
    // Every texture the batches sample belongs to a drawn graphic: no indices, no textures.
    return !_batcher.Indices().empty();
}

bool CanvasPass::CompareWithLast()
{
    _batchKeys.clear();
    for (const DrawBatch& b : _batcher.Batches())
    {
        BatchKey k;
        if (b.texture) k.texture = b.texture->Id(), k.textureVersion = b.texture->Version();
        if (b.glyphTexture) k.glyphs = b.glyphTexture->Id(), k.glyphsVersion = b.glyphTexture->Version();
        k.clipped = b.clipped;
        k.scissor = b.clipped ? b.scissor : ScissorRect{};
        k.firstIndex = b.firstIndex;
        k.indexCount = b.indexCount;
        _batchKeys.push_back(k);
    }
    const auto& vertices = _batcher.Vertices();
    const auto& indices = _batcher.Indices();
    // BatchVertex is four floats and a colour without padding: equal bytes, equal vertices.
    static_assert(sizeof(BatchVertex) == 5 * 4);
    bool same = _hasLast && vertices.size() == _lastVertices.size() &&
                indices.size() == _lastIndices.size() && _batchKeys == _lastBatches &&
                (vertices.empty() || std::memcmp(vertices.data(), _lastVertices.data(),
                                                 vertices.size() * sizeof(BatchVertex)) == 0) &&
                (indices.empty() ||
                 std::memcmp(indices.data(), _lastIndices.data(), indices.size() * sizeof(uint32_t)) == 0);
    if (same) return false;
    _lastVertices = vertices;
    _lastIndices = indices;
    _lastBatches.swap(_batchKeys);
    _hasLast = true;
    return true;
}

PassRenderer::PassRenderer()
{
    // The 3D view first (idle without a camera), the canvases over it.
    _passes.push_back(std::make_unique<Scene3DPass>());
    auto canvas = std::make_unique<CanvasPass>();
    _canvas = canvas.get();
    _passes.push_back(std::move(canvas));
}

PassRenderer::~PassRenderer() = default;

void PassRenderer::RenderFrame(World& world)
{
    PrepareFrame(world);
    DrawPrepared();
}

bool PassRenderer::RenderFrameIfChanged(World& world, bool redraw)
{
    PrepareFrame(world);
    if (!_changed && !redraw) return false;
    DrawPrepared();
    return true;
}

void PassRenderer::PrepareFrame(World& world)
{
    _frame.width = world.Screen().width;
    _frame.height = world.Screen().height;
    ++_frame.index;
    // Every CPU half first, so a back end has the whole frame in hand before it draws.
    _lastReady.swap(_ready);
    _ready.clear();
    bool changed = _frame.width != _lastWidth || _frame.height != _lastHeight;
    for (const auto& pass : _passes)
    {
        // An idle pass draws nothing whatever it reports; starting or stopping to draw is
        // a change of the pass set.
        if (pass->Prepare(world, _frame))
        {
            _ready.push_back(pass.get());
            changed = pass->Changed() || changed;
        }
    }
    _changed = changed || _ready != _lastReady;
    _lastWidth = _frame.width;
    _lastHeight = _frame.height;
}

void PassRenderer::DrawPrepared()
{
    _drawCalls = 0;
    _drawn.clear();
    BeginFrame(_frame);
    for (RenderPass* pass : _ready)
    {
        _drawCalls += DrawPass(*pass, _frame);
        _drawn.push_back(pass);
    }
    EndFrame(_frame);
    ++_drawnFrames;
}

RenderPass* PassRenderer::InsertPass(std::unique_ptr<RenderPass> pass, std::string_view before)
{
    if (!pass)
    {
        LogError("Render", "InsertPass: no pass given");
        return nullptr;
    }
    auto at = _passes.end();
    if (!before.empty())
        for (auto it = _passes.begin(); it != _passes.end(); ++it)
            if ((*it)->Name() == before)
            {
                at = it;
                break;
            }
    return _passes.insert(at, std::move(pass))->get();
}

RenderPass* PassRenderer::FindPass(std::string_view name) const
{
    for (const auto& pass : _passes)
        if (pass->Name() == name) return pass.get();
    return nullptr;
}
} // namespace KidGameTavlo::Engine
