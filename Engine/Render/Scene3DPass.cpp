/*
 * Turns the world's 3D view into one digestible frame and decides whether it needs drawing again.
 * Prepare first feeds the cost of the previous frame to the scale controller, then builds the new
 * frame at the resulting scale, and last compares its digest with the one kept from the Prepare
 * before. The order matters, because the timing belongs to the earlier frame and the flag
 * describing that frame is overwritten after the build. DrawCount reads whatever frame was built
 * last, so its answer follows Prepare.
 */
#include "Engine/Render/Scene3DPass.h"

#include "Engine/Base/Log.h"

#include "Engine/Scene/World.h"
#include "Engine/Scene3D/Mesh.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace KidGameTavlo::Engine
{
namespace
{
// FNV-1a over the values the back end draws from; exact, so any change counts.
class Digest
{
public:
    void Bytes(const void* data, size_t n)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i)
            _h = (_h ^ p[i]) * 1099511628211ull;
    }
    void Float(float f) { Bytes(&f, sizeof f); }
    void Int(uint64_t v) { Bytes(&v, sizeof v); }
    // Fed field by field, so padding in the struct could never reach the digest and make equal
    // colours look different.
    void Colour(const Color& c)
    {
        Float(c.r);
        Float(c.g);
        Float(c.b);
        Float(c.a);
    }
    void Matrix(const Mat4& m) { Bytes(m.m, sizeof m.m); }
    void Vector(const Vec3& v)
    {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    void Draw(const Draw3D& d)
    {
        Int(d.meshId);
        // The version catches a mesh edited in place, whose id stays the same; a draw without a
        // mesh counts as version 0.
        Int(d.mesh ? d.mesh->Version() : 0);
        Matrix(d.model);
        Colour(d.surface.baseColor);
        Float(d.surface.smoothness);
        Float(d.surface.metallic);
        Colour(d.surface.emission);
        // Each flag has its own bit: transparent and cullBack without shadows give 1 + 4 = 5.
        Int((d.surface.transparent ? 1u : 0u) | (d.receiveShadows ? 2u : 0u) | (d.cullBack ? 4u : 0u));
    }
    uint64_t Value() const { return _h; }

private:
    uint64_t _h = 1469598103934665603ull;
};

uint64_t DigestOf(const Frame3D& f)
{
    Digest d;
    // Width fills the upper 32 bits and height the lower; the uint32_t cast keeps a negative
    // height from spreading its sign over the width.
    d.Int(static_cast<uint64_t>(f.width) << 32 | static_cast<uint32_t>(f.height));
    d.Float(f.renderScale);
    d.Int(static_cast<uint64_t>(f.clearFlags));
    d.Colour(f.clearColor);
    d.Matrix(f.view);
    d.Matrix(f.projection);
    d.Vector(f.cameraPosition);
    d.Colour(f.ambientSky);
    d.Colour(f.ambientEquator);
    d.Colour(f.ambientGround);
    d.Int(static_cast<uint64_t>(f.lightCount));
    for (int i = 0; i < f.lightCount && i < 2; ++i)
    {
        d.Vector(f.lights[i].direction);
        d.Colour(f.lights[i].color);
        d.Float(f.lights[i].intensity);
    }
    d.Int(f.shadows ? 1 : 0);
    d.Float(f.shadowStrength);
    d.Matrix(f.lightViewProjection);
    for (const auto* list : {&f.opaque, &f.transparent, &f.casters})
    {
        // The size goes in ahead of the draws, so a draw that moves from one list to the next
        // changes the digest.
        d.Int(list->size());
        for (const Draw3D& draw : *list)
            d.Draw(draw);
    }
    return d.Value();
}
} // namespace

Scene3DPass::Scene3DPass() : RenderPass(kName)
{
    if (const char* fixed = std::getenv("TAVLO_3D_SCALE"); fixed && *fixed)
    {
        char* end = nullptr;
        const float scale = std::strtof(fixed, &end);
        // Text that is no number, or one outside the range, leaves the adaptive scale on and logs
        // a warning.
        if (end != fixed && std::isfinite(scale) && scale >= 0.25f && scale <= 1)
        {
            adaptiveScale = false;
            _cpu.resolutionScale = scale;
        }
        else
            LogWarning("Render3D",
                       std::string("TAVLO_3D_SCALE wants a scale from 0.25 to 1, not \"") + fixed + "\"");
    }
}

bool Scene3DPass::Prepare(World& world, const FrameInfo&)
{
    // The cost of the frame before, when the loop timed it and it drew the 3D view.
    const ScreenState& screen = world.Screen();
    // The counter lets each timing be used once, however often Prepare runs.
    if (screen.framesTimed != _framesTimed)
    {
        if (_drewLast && adaptiveScale)
        {
            const int changes = _scale.Changes();
            _cpu.resolutionScale = _scale.Feed(screen.lastFrameSeconds, world.ClockNow());
            if (_scale.Changes() != changes)
                LogInfo("Render3D",
                        "the 3D view renders at " +
                            std::to_string(static_cast<int>(std::lround(_scale.Scale() * 100))) +
                            " % of the screen (median frame " +
                            std::to_string(static_cast<int>(std::lround(_scale.LastMedian() * 1000))) +
                            " ms)");
        }
        // Moved on even when the timing was not fed, so a frame without the view is not charged to
        // it later.
        _framesTimed = screen.framesTimed;
    }
    const bool active = _cpu.Build(world);
    // A camera with nothing in view (under a 2D screen) only clears: its frames say nothing
    // of what the view costs.
    _drewLast = active && DrawCount() > 0;
    // Without a camera nothing of the view is drawn; the next camera's first frame counts
    // as a change.
    const uint64_t digest = active ? DigestOf(_cpu.Frame()) : 0;
    _changed = digest != _digest;
    _digest = digest;
    return active;
}

// With shadows, 10 opaque, 2 transparent and 6 casters give 18; without shadows, 12.
int Scene3DPass::DrawCount() const
{
    const Frame3D& f = _cpu.Frame();
    int scene = static_cast<int>(f.opaque.size() + f.transparent.size());
    if (scene == 0) return 0; // a camera with nothing in view only clears
    return scene + (f.shadows ? static_cast<int>(f.casters.size()) : 0);
}
} // namespace KidGameTavlo::Engine
