#include "Engine/Platform/Egl/TourRunner.h"

#include "Engine/Base/Log.h"
#include "Engine/Platform/Egl/OffscreenGl.h"
#include "Engine/Platform/Gl/Gl3DRenderer.h"
#include "Engine/Platform/Gl/GlRenderer.h"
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
        // Kept for the whole process: textures cached in statics hold names in this context.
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

bool RenderTourShot(const TourShot& shot, PixelImage& out)
{
    OffscreenGl* gl = SharedOffscreenGl(shot.width, shot.height);
    if (!gl) return false;
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->Init(gl->Dialect())) return false;
    renderer->SetFramebuffer(gl->Framebuffer());
    // Shots are kept and looked at: smooth 3D edges even on llvmpipe (frame time is no issue).
    if (Gl3DPass* pass = renderer->Pass3D()) pass->requestedSamples = 4;
    GlRenderer* raw = renderer.get();
    // The setup's frames run on the null renderer (llvmpipe would spend ~50 ms on each);
    // only the frame that is kept is drawn.
    Testing::Runtime rt(shot.width, shot.height);
    shot.setup(rt);
    rt.SetRenderer(std::move(renderer));
    rt.Step(1);
    if (!raw->ReadPixels(out.rgba, out.width, out.height))
    {
        LogError("Tour", "cannot read back shot " + shot.name);
        return false;
    }
    return true;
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
        if (!filter.empty() && shot.name.find(filter) == std::string::npos) continue;
        auto start = std::chrono::steady_clock::now();
        PixelImage image;
        if (!RenderTourShot(shot, image))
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
