// The 3D view as a pass of the frame, drawn before the canvases: its CPU half builds the
// camera's frame (Render3D: culling, sorting, lights, the shadow box); the back end draws it
// (Engine/Platform/Gl/Gl3DRenderer.h). Without an enabled camera Prepare returns false and
// the 2D screens pay for one empty-list check.
//
// Changed: a digest of everything the back end draws from (screen size, clear colour,
// camera matrices, ambient and lights, the shadow box, and every draw's mesh and its
// version, matrix and surface) differs from the last Prepare's. A camera left in the scene
// over a still 2D screen is then no reason to draw again.
//
// Resolution scale: where the frame loop times its frames (ScreenState::framesTimed), the
// cost of each frame that drew the view feeds a ResolutionScaleController, whose scale the
// next frames render at. Without timed frames (tests, the tour) the view stays at 1.
#pragma once

#include "Engine/Render/Render3D.h"
#include "Engine/Render/Render3DScale.h"
#include "Engine/Render/RenderPass.h"

#include <cstdint>

namespace KidGameTavlo::Engine
{
class Scene3DPass final : public RenderPass
{
public:
    static constexpr const char* kName = "Scene3D";
    bool Prepare(World& world, const FrameInfo& frame) override;
    // The scene's draws plus, with shadows, the casters' draws into the shadow map.
    int DrawCount() const override;
    bool Changed() const override { return _changed; }
    Render3D& Cpu() { return _cpu; }
    const Render3D& Cpu() const { return _cpu; }
    const ResolutionScaleController& ScaleController() const { return _scale; }
    // Off: the view keeps whatever Cpu().resolutionScale says. TAVLO_3D_SCALE (0.25 to 1)
    // fixes the scale for a measurement of the real program (Tools/Perf).
    bool adaptiveScale = true;
    Scene3DPass();

private:
    Render3D _cpu;
    ResolutionScaleController _scale;
    uint64_t _framesTimed = 0;
    bool _drewLast = false;
    uint64_t _digest = 0;
    bool _changed = true;
};
} // namespace KidGameTavlo::Engine
