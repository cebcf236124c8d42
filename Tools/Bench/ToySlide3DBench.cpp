// 3D Toy Slide's busiest moments. The headless ones run the whole shell's frame (update, the
// game's idle motion, rides and bursts, layout, UI batching) plus the CPU half of the 3D view
// (Render3D: culling, sorting, lights, the shadow box), per frame, on level 6 (the twin helix,
// six toys, the water pool):
//   BM_ToySlide_RideWithStarsAndBurst  three toys on the slide collecting stars, the first
//                                      tapped for its star burst, the queue hopping
//   BM_ToySlide_LandingFrame           the frame in which a toy lands (splash, sparkle, squash)
//   BM_ToySlide_LoadLevel              the frame that rebuilds the level (replay)
// and drawn for real:
//   BM_ToySlide_RideFrame_GL           the whole frame of the ride above at 1920 x 1080 on the
//                                      offscreen GL context (llvmpipe without a GPU), the
//                                      chrome and HUD over the 3D view, synchronised by
//                                      reading one pixel back. Run with and without
//                                      LP_NUM_THREADS=2. all_threads_ms: the CPU time of
//                                      every thread per frame (the rasteriser's too). Into a
//                                      colour-only target like the window, at a resolution
//                                      scale of 100, 80 and 60 %, with the shadows of what
//                                      stands still kept (/1) or drawn every frame (/0).
#include "BenchSupport.h"
#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Platform/Egl/OffscreenGl.h"
#include "Engine/Platform/Egl/TourRunner.h"
#include "Engine/Platform/Gl/Gl3DRenderer.h"
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Render/Render3D.h"
#include "Engine/Render/UiBatcher.h"
#include "Engine/Testing/Runtime.h"
#include "Games/05_ToySlide3D/ToySlide3DGame.h"
#include "GlBenchTarget.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace KidGameTavlo;

using Games::ToySlide3D::ToySlide3DGame;

constexpr int kBusiestLevel = 5;

// Level 6 afresh with three toys launched 0.25 s apart and 0.5 s into the ride; the first
// rider tapped (its star burst flies).
void StartRides(Engine::Testing::Runtime& rt, ToySlide3DGame* game)
{
    game->LoadLevel(kBusiestLevel);
    rt.StepSeconds(0.3);
    for (int i = 0; i < 3; ++i)
    {
        game->LaunchNextToyForTest();
        rt.StepSeconds(0.25);
    }
    Engine::Vec2 rider;
    if (game->WorldToScreen(game->Toys()[0]->root->Position(), rider)) rt.Tap(rider);
}

struct SlideBenchWorld : Bench::GameBench<ToySlide3DGame>
{
    SlideBenchWorld() : GameBench("toyslide", "05_Game", kBusiestLevel, 1.0)
    {
        auto r = std::make_unique<Bench::Batching3DRenderer>();
        renderer = r.get();
        rt->SetRenderer(std::move(r));
    }
    Bench::Batching3DRenderer* renderer = nullptr;
};

void BM_ToySlide_RideWithStarsAndBurst(benchmark::State& state)
{
    SlideBenchWorld w;
    if (!Bench::Require(state, w.game, "Toy Slide did not launch")) return;
    StartRides(*w.rt, w.game);
    // 40 frames (0.67 s) of rides before the scene is set up again: stars, bursts, no landing.
    Bench::StepFramesRefreshingEvery(state, *w.rt, 40, [&] { StartRides(*w.rt, w.game); });
    const auto& f = w.renderer->view.Frame();
    state.counters["draws"] = static_cast<double>(f.opaque.size() + f.transparent.size());
    state.counters["casters"] = static_cast<double>(f.casters.size());
}
BENCHMARK(BM_ToySlide_RideWithStarsAndBurst)->Unit(benchmark::kMicrosecond);

void BM_ToySlide_LandingFrame(benchmark::State& state)
{
    SlideBenchWorld w;
    if (!Bench::Require(state, w.game, "Toy Slide did not launch")) return;
    for (auto _ : state)
    {
        state.PauseTiming();
        w.game->LoadLevel(kBusiestLevel);
        w.game->LaunchNextToyForTest();
        while (!w.game->Toys()[0]->landed)
        {
            // Up to the frame before the landing.
            const auto& toy = *w.game->Toys()[0];
            const Engine::Vec3 slot = ToySlide3DGame::GetLandingSlotPosition(0, w.game->TotalToys());
            if (!toy.sliding || (toy.root->Position() - slot).Length() < 0.05f) break;
            w.rt->Step();
        }
        state.ResumeTiming();
        w.rt->Step();
    }
}
BENCHMARK(BM_ToySlide_LandingFrame)->Unit(benchmark::kMicrosecond)->Iterations(30);

void BM_ToySlide_LoadLevel(benchmark::State& state)
{
    SlideBenchWorld w;
    if (!Bench::Require(state, w.game, "Toy Slide did not launch")) return;
    Bench::ReplayLevelEveryFrame(state, *w.rt, *w.game);
}
BENCHMARK(BM_ToySlide_LoadLevel)->Unit(benchmark::kMicrosecond);

void BM_ToySlide_RideFrame_GL(benchmark::State& state)
{
    Engine::OffscreenGl* gl = Engine::SharedOffscreenGl(1920, 1080);
    if (!gl)
    {
        state.SkipWithError("no offscreen GL");
        return;
    }
    Bench::ScratchDataFolder data("toyslide_gl");
    Bench::RegisterShell();
    auto rt = std::make_unique<Engine::Testing::Runtime>(1920, 1080);
    Bench::WindowLikeFramebuffer window(1920, 1080);
    auto renderer = std::make_unique<Engine::GlRenderer>();
    if (!window.Ok() || !renderer->Init(gl->Dialect()) || !renderer->Pass3D())
    {
        state.SkipWithError("GL renderer did not initialise");
        return;
    }
    renderer->SetFramebuffer(window.Fbo());
    Engine::GlRenderer* r = renderer.get();
    r->Pass3D()->forcedScale = static_cast<float>(state.range(0)) / 100.0f;
    r->Pass3D()->splitShadowCasters = state.range(1) != 0;
    rt->SetRenderer(std::move(renderer));
    rt->Boot(Core::MainSceneName);
    Core::KidGameApp* app = Core::KidGameApp::Instance();
    if (!app)
    {
        state.SkipWithError("no shell");
        return;
    }
    app->LaunchGame("05_Game", kBusiestLevel);
    rt->StepSeconds(1.0);
    auto* game = dynamic_cast<ToySlide3DGame*>(app->ActiveMiniGame());
    if (!Bench::Require(state, game, "Toy Slide did not launch")) return;
    StartRides(*rt, game);
    uint8_t pixel[4];
    int frame = 0;
    Bench::AllThreadsCpu cpu;
    for (auto _ : state)
    {
        if (++frame % 40 == 0)
        {
            state.PauseTiming();
            cpu.Pause();
            StartRides(*rt, game);
            cpu.Resume();
            state.ResumeTiming();
        }
        rt->Step();
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel); // waits for the frame
        benchmark::DoNotOptimize(pixel[0]);
    }
    cpu.Report(state);
    state.counters["draw_calls"] = r->LastDrawCalls();
    state.counters["shadow_taps"] = r->Pass3D()->LastShadowTaps();
    state.counters["moving_casters"] = r->Pass3D()->LastMovingCasters();
    state.counters["shadow_reused"] = r->Pass3D()->LastShadowReuses();
    state.SetLabel(Engine::CurrentGlRendererName());
    app = nullptr;
    rt.reset();
}
// The arguments: the 3D view's resolution scale in per cent; whether the shadows of what
// stands still are kept from frame to frame (1) or every caster is drawn every frame (0).
BENCHMARK(BM_ToySlide_RideFrame_GL)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3)
    ->ArgsProduct({{100, 80, 60}, {1, 0}});
} // namespace
