#include "Engine/Platform/Egl/TourRunner.h"

#include "Engine/Base/Log.h"
#include "Engine/Platform/Egl/OffscreenGl.h"
#include "Engine/Platform/Gl/Gl3DRenderer.h"
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Render/RenderFaults.h"
#include "Engine/Testing/Runtime.h"

#include <chrono>
#include <filesystem>

namespace KidGameTavlo::Engine
{
OffscreenGl* SharedOffscreenGl(int width, int height)
{
    static OffscreenGl* gl = nullptr;
    static bool failed = false;
    if (failed) return nullptr;
    if (!gl)
    {
        // Kept for the whole process, with the tour's renderer that draws in it.
        auto* created = new OffscreenGl();
        if (!created->Create(width, height))
        {
            delete created;
            failed = true;
            return nullptr;
        }
        gl = created;
    }
    if (!gl->MakeCurrent() || !gl->Resize(width, height)) return nullptr;
    return gl;
}

namespace
{
// One renderer for the shared context, kept with it for the whole process: every shot
// draws through it, so each atlas goes up to the GPU once, not once per shot.
GlRenderer* SharedTourRenderer(OffscreenGl& gl)
{
    static GlRenderer* renderer = nullptr;
    static bool failed = false;
    if (failed) return nullptr;
    if (!renderer)
    {
        auto* created = new GlRenderer();
        if (!created->Init(gl.Dialect()))
        {
            delete created;
            failed = true;
            return nullptr;
        }
        created->SetFramebuffer(gl.Framebuffer());
        // Shots are kept and looked at: smooth 3D edges even on llvmpipe (frame time is no
        // issue here).
        if (Gl3DPass* pass = created->Pass3D()) pass->requestedSamples = 4;
        renderer = created;
    }
    return renderer;
}

// Lends the shared renderer to a runtime, which owns what it is given.
class BorrowedRenderer final : public IRenderer
{
public:
    explicit BorrowedRenderer(IRenderer& renderer) : _renderer(renderer) {}
    void RenderFrame(World& world) override { _renderer.RenderFrame(world); }
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override
    {
        return _renderer.ReadPixels(rgba, width, height);
    }
    int LastDrawCalls() const override { return _renderer.LastDrawCalls(); }

private:
    IRenderer& _renderer;
};
} // namespace

bool RenderTourShot(const TourShot& shot, PixelImage& out)
{
    OffscreenGl* gl = SharedOffscreenGl(shot.width, shot.height);
    if (!gl) return false;
    GlRenderer* renderer = SharedTourRenderer(*gl);
    if (!renderer) return false;
    // The setup's frames run on the null renderer (llvmpipe would spend ~50 ms on each);
    // only the frame that is kept is drawn.
    Testing::Runtime rt(shot.width, shot.height);
    shot.setup(rt);
    rt.SetRenderer(std::make_unique<BorrowedRenderer>(*renderer));
    rt.Step(1);
    if (!renderer->ReadPixels(out.rgba, out.width, out.height))
    {
        LogError("Tour", "cannot read back shot " + shot.name);
        return false;
    }
    return true;
}

bool MatchesTourFilter(const std::string& name, const std::string& filter)
{
    if (filter.empty()) return true;
    for (size_t start = 0; start <= filter.size();)
    {
        size_t end = filter.find(',', start);
        if (end == std::string::npos) end = filter.size();
        if (end > start && name.find(filter.substr(start, end - start)) != std::string::npos) return true;
        start = end + 1;
    }
    return false;
}

TourResult RunTour(const std::string& dir, const std::string& filter)
{
    TourResult result;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
    {
        LogError("Tour", "cannot create " + dir + ": " + ec.message());
        result.failed = 1;
        return result;
    }
    for (const TourShot& shot : TourRegistry::Shared().Shots())
    {
        if (!MatchesTourFilter(shot.name, filter)) continue;
        auto start = std::chrono::steady_clock::now();
        const int faultsBefore = RenderFaultCount();
        PixelImage image;
        const bool rendered = RenderTourShot(shot, image);
        if (RenderFaultCount() > faultsBefore)
        {
            // A GL error while drawing it (the checking builds): the shot counts as failed.
            LogError("Tour", "shot " + shot.name + " raised a render fault (see the [Render] lines)");
            result.failed++;
        }
        if (!rendered)
        {
            if (!SharedOffscreenGl(shot.width, shot.height))
            {
                result.glAvailable = false;
                result.failed++;
                return result;
            }
            result.failed++;
            continue;
        }
        std::string path = (std::filesystem::path(dir) / (shot.name + ".png")).string();
        if (WritePng(path, image))
        {
            result.written++;
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            LogInfo("Tour", path + " (" + std::to_string(static_cast<int>(ms)) + " ms)");
        }
        else
            result.failed++;
    }
    return result;
}
} // namespace KidGameTavlo::Engine
