// The shell's start-up drawn for real:
//   BM_Shell_StartupOffscreenGl     boot of "Main" to the first frame drawn by the GL renderer
//                                   (EGL surfaceless, llvmpipe without a GPU), caches emptied,
//                                   shaders compiled and textures uploaded inside the
//                                   measurement
#include "BenchSupport.h"
#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Platform/Egl/OffscreenGl.h"
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Testing/Runtime.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using namespace KidGameTavlo;

using Bench::DropCaches;
using Bench::ScratchDataFolder;

void BM_Shell_StartupOffscreenGl(benchmark::State& state)
{
    ScratchDataFolder data("shell_gl");
    Bench::RegisterShell();
    Engine::OffscreenGl gl;
    if (!gl.Create(1920, 1080))
    {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        DropCaches();
        state.ResumeTiming();
        auto rt = std::make_unique<Engine::Testing::Runtime>();
        auto renderer = std::make_unique<Engine::GlRenderer>();
        if (!renderer->Init(gl.Dialect()))
        {
            state.SkipWithError("GL renderer did not initialise");
            break;
        }
        renderer->SetFramebuffer(gl.Framebuffer());
        rt->SetRenderer(std::move(renderer));
        rt->Boot(Core::MainSceneName);
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        rt->Renderer().ReadPixels(pixels, w, h); // waits for the frame to finish
        benchmark::DoNotOptimize(pixels.data());
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Shell_StartupOffscreenGl)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
