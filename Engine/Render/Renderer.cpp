// The pass list and the order of a frame.
#include "Engine/Render/Renderer.h"

#include "Engine/Base/Log.h"
#include "Engine/Render/Scene3DPass.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/World.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace KidGameTavlo::Engine
{
bool CanvasPass::Prepare(World& world, const FrameInfo& frame)
{
    _batcher.Build(world);
    _changed = CompareWithLast();
    FindDamage(frame);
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

namespace
{
// Merges the rectangles until no two overlap and at most maxCount are left: each overlapping
// pair becomes its bounding box (which may overlap others again, so repeat), then, while
// too many are left, the pair whose bounding box adds the least area.
void MergeDamage(std::vector<ScissorRect>& rects, size_t maxCount)
{
    for (bool merged = true; merged;)
    {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (!IntersectBox(rects[i], rects[j]).Empty())
                {
                    rects[i] = UnionBox(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
        if (merged || rects.size() <= maxCount) continue;
        size_t bi = 0, bj = 1;
        long long best = -1;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
            {
                long long added = UnionBox(rects[i], rects[j]).Area() - rects[i].Area() - rects[j].Area();
                if (best < 0 || added < best) best = added, bi = i, bj = j;
            }
        rects[bi] = UnionBox(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
        merged = true;
    }
}
} // namespace

void CanvasPass::FindDamage(const FrameInfo& frame)
{
    const std::vector<DrawRecord>& records = _batcher.Records();
    const ScissorRect screen{0, 0, frame.width, frame.height};
    _damage.clear();
    _fullDamage = _lastWidth != frame.width || _lastHeight != frame.height ||
                  _lastRecordAt.size() != _lastRecords.size();
    if (!_fullDamage && records != _lastRecords)
    {
        long long area = 0;
        const long long full = static_cast<long long>(kFullDamageShare * static_cast<double>(screen.Area()));
        auto add = [&](const ScissorRect& box)
        {
            if (box.Empty() || _fullDamage) return;
            area += box.Area();
            if (area > full) _fullDamage = true;
            _damage.push_back(box);
        };
        std::vector<char> seen(_lastRecords.size(), 0);
        size_t inOrder = 0; // the old index of the last graphic that kept its place
        bool any = false;
        for (const DrawRecord& r : records)
        {
            auto it = _lastRecordAt.find(r.id);
            if (it == _lastRecordAt.end() || seen[it->second])
            {
                add(r.box);
                continue;
            }
            const size_t j = it->second;
            seen[j] = 1;
            const DrawRecord& old = _lastRecords[j];
            // Graphics both frames draw keep their pixels only while they keep their order.
            if (old.hash != r.hash || old.box != r.box || (any && j < inOrder))
            {
                add(old.box);
                add(r.box);
                continue;
            }
            inOrder = j;
            any = true;
        }
        for (size_t j = 0; j < _lastRecords.size(); ++j)
            if (!seen[j]) add(_lastRecords[j].box);
        if (!_fullDamage) MergeDamage(_damage, kMaxDamageRects);
        long long merged = 0;
        for (const ScissorRect& d : _damage)
            merged += d.Area();
        if (merged > full) _fullDamage = true;
    }
    if (_fullDamage)
    {
        _damage.assign(1, screen);
        if (screen.Empty()) _damage.clear();
    }
    _lastWidth = frame.width;
    _lastHeight = frame.height;
    if (records != _lastRecords)
    {
        _lastRecords = records;
        _lastRecordAt.clear();
        for (size_t i = 0; i < _lastRecords.size(); ++i)
            _lastRecordAt.emplace(_lastRecords[i].id, i);
        // Two records of one id (never from one batcher) would make the map disagree: the
        // next frame is then drawn whole.
    }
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
    _redrawNext = false;
    DrawPrepared(true);
}

bool PassRenderer::RenderFrameIfChanged(World& world, bool redraw)
{
    PrepareFrame(world);
    redraw = std::exchange(_redrawNext, false) || redraw;
    if (!_changed && !redraw) return false;
    DrawPrepared(redraw);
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

void PassRenderer::DrawPrepared(bool whole)
{
    _drawCalls = 0;
    _drawn.clear();
    // Only the canvases draw (under them at most a 3D view with nothing in view, which only
    // clears to its camera's colour, as in the last frame): the frame may be redrawn where it
    // changed, when the frame before was drawn (every prepared frame since then was the same
    // picture) with the same passes at the same size.
    _frame.canvasOnly = std::find(_ready.begin(), _ready.end(), _canvas) != _ready.end();
    for (RenderPass* pass : _ready)
        if (pass != _canvas)
            if (auto* view = dynamic_cast<Scene3DPass*>(pass);
                !view || view->DrawCount() != 0 || view->Changed())
                _frame.canvasOnly = false;
    const bool partial = !whole && _frame.canvasOnly && _drawnFrames > 0 && _ready == _lastDrawnReady &&
                         _frame.width == _lastDrawnWidth && _frame.height == _lastDrawnHeight &&
                         !_canvas->FullDamage();
    _frame.damage = partial ? &_canvas->Damage() : nullptr;
    _lastDrawnReady = _ready;
    _lastDrawnWidth = _frame.width;
    _lastDrawnHeight = _frame.height;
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
