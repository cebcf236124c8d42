// The pass list and the order of a frame.
#include "Engine/Render/Renderer.h"

#include "Engine/Base/Log.h"
#include "Engine/Render/Scene3DPass.h"
#include "Engine/Scene/World.h"

namespace KidGameTavlo::Engine
{
bool CanvasPass::Prepare(World& world, const FrameInfo&)
{
    _batcher.Build(world);
    // Every texture the batches sample belongs to a drawn graphic: no indices, no textures.
    return !_batcher.Indices().empty();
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
    _frame.width = world.Screen().width;
    _frame.height = world.Screen().height;
    ++_frame.index;
    _drawCalls = 0;
    _drawn.clear();
    BeginFrame(_frame);
    // Every CPU half first, so a back end has the whole frame in hand before it draws.
    _ready.clear();
    for (const auto& pass : _passes)
        if (pass->Prepare(world, _frame)) _ready.push_back(pass.get());
    for (RenderPass* pass : _ready)
    {
        _drawCalls += DrawPass(*pass, _frame);
        _drawn.push_back(pass);
    }
    EndFrame(_frame);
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
