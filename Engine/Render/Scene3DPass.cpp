#include "Engine/Render/Scene3DPass.h"

namespace KidGameTavlo::Engine
{
bool Scene3DPass::Prepare(World& world, const FrameInfo&)
{
    return _cpu.Build(world);
}

int Scene3DPass::DrawCount() const
{
    const Frame3D& f = _cpu.Frame();
    int scene = static_cast<int>(f.opaque.size() + f.transparent.size());
    if (scene == 0) return 0; // a camera with nothing in view only clears
    return scene + (f.shadows ? static_cast<int>(f.casters.size()) : 0);
}
} // namespace KidGameTavlo::Engine
