// Fishing Basket's busiest moments: the last level (seven creatures), every creature swimming
// and one held by a finger (halo and arrow showing), per frame:
//   BM_FishingBasket_SwimmingWithOneHeld  the whole shell's frame on the main thread, headless
//                                         (update, routines, layout, the 2D batches) plus the
//                                         CPU half of the 3D view (camera, lights, culling,
//                                         sorting, the shadow box). Target < 2 ms on one core.
//   BM_FishingBasket_CatchFrame           a frame in which a held creature is let go over the
//                                         basket (the arc starts, the pick-up burst flies)
//   BM_FishingBasket_LoadLevel            the frame that rebuilds the busiest level (replay)
//   BM_FishingBasket_FullFrame_GL         the same scene as the first, the whole frame drawn by
//                                         the GL renderer on the offscreen context at 1920 x 1080
//                                         (llvmpipe without a GPU: run with and without
//                                         LP_NUM_THREADS=2), synchronised by reading one pixel;
//                                         all_threads_ms: the CPU time of every thread per frame;
//                                         into a colour-only target like the window, at a
//                                         resolution scale of 100, 80 and 60 %, with the shadows
//                                         of what stands still kept (/1) or drawn every frame (/0)
#include "BenchSupport.h"
#include "Core/KidGameApp.h"
#include "Engine/Platform/Egl/OffscreenGl.h"
#include "Engine/Platform/Egl/TourRunner.h"
#include "Engine/Platform/Gl/Gl3DRenderer.h"
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Render/Render3D.h"
#include "Engine/Scene/Node.h"
#include "Engine/Testing/Runtime.h"
#include "Games/06_FishingBasket3D/FishingBasket3DGame.h"
#include "GlBenchTarget.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace KidGameTavlo;

using Games::FishingBasket3D::FishingBasket3DGame;

constexpr int BusiestLevel = 5;

struct FishingBenchWorld : Bench::GameBench<FishingBasket3DGame>
{
    FishingBenchWorld() : GameBench("fishing", "06_Game", BusiestLevel, 1.0) {}

    // Replays the level, lets the creatures swim into their loops and has a finger pick up the
    // loneliest one where it is drawn. False when nothing was picked up.
    bool HoldOne()
    {
        game->LoadLevel(BusiestLevel);
        rt->StepSeconds(1.0);
        for (const auto& actor : game->Creatures())
        {
            Engine::Vec2 screen;
            if (!actor->root || !game->ScreenPointOf(actor->root->Position(), screen)) continue;
            rt->Press(screen);
            if (game->HeldActor()) break;
        }
        if (!game->HeldActor()) return false;
        Engine::Vec2 over;
        game->ScreenPointOf(FishingBasket3DGame::BasketCenter + Engine::Vec3{0, 2.15f, 0}, over);
        rt->Move(over);
        rt->StepSeconds(0.5);
        return true;
    }
};

void BM_FishingBasket_SwimmingWithOneHeld(benchmark::State& state)
{
    FishingBenchWorld w;
    if (!Bench::Require(state, w.game, "Fishing Basket did not launch")) return;
    auto renderer = std::make_unique<Bench::Batching3DRenderer>();
    Bench::Batching3DRenderer* cpu = renderer.get();
    w.rt->SetRenderer(std::move(renderer));
    if (!Bench::Require(state, w.HoldOne(), "no creature was picked up")) return;
    for (auto _ : state)
        w.rt->Step();
    state.counters["creatures"] = w.game->TotalFish();
    state.counters["held"] = w.game->HeldCount();
    state.counters["draws3d"] =
        static_cast<double>(cpu->view.Frame().opaque.size() + cpu->view.Frame().transparent.size());
}
BENCHMARK(BM_FishingBasket_SwimmingWithOneHeld)->Unit(benchmark::kMicrosecond);

void BM_FishingBasket_CatchFrame(benchmark::State& state)
{
    FishingBenchWorld w;
    if (!Bench::Require(state, w.game, "Fishing Basket did not launch")) return;
    w.rt->SetRenderer(std::make_unique<Bench::Batching3DRenderer>());
    for (auto _ : state)
    {
        state.PauseTiming();
        const bool held = w.HoldOne();
        state.ResumeTiming();
        if (!held) break;
        w.rt->Release(Engine::Vec2{1500, 600});
    }
}
BENCHMARK(BM_FishingBasket_CatchFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_FishingBasket_LoadLevel(benchmark::State& state)
{
    FishingBenchWorld w;
    if (!Bench::Require(state, w.game, "Fishing Basket did not launch")) return;
    w.rt->SetRenderer(std::make_unique<Bench::Batching3DRenderer>());
    Bench::ReplayLevelEveryFrame(state, *w.rt, *w.game);
}
BENCHMARK(BM_FishingBasket_LoadLevel)->Unit(benchmark::kMicrosecond);

void BM_FishingBasket_FullFrame_GL(benchmark::State& state)
{
    Engine::OffscreenGl* gl = Engine::SharedOffscreenGl(1920, 1080);
    if (!Bench::Require(state, gl != nullptr, "no offscreen GL")) return;
    FishingBenchWorld w;
    if (!Bench::Require(state, w.game, "Fishing Basket did not launch")) return;
    Bench::WindowLikeFramebuffer window(1920, 1080);
    if (!Bench::Require(state, window.Ok(), "no window-like framebuffer")) return;
    auto renderer = std::make_unique<Engine::GlRenderer>();
    if (!Bench::Require(state, renderer->Init(gl->Dialect()), "GL renderer did not initialise")) return;
    renderer->SetFramebuffer(window.Fbo());
    Engine::GlRenderer* r = renderer.get();
    if (!Bench::Require(state, r->Pass3D() != nullptr, "no 3D pass")) return;
    r->Pass3D()->forcedScale = static_cast<float>(state.range(0)) / 100.0f;
    r->Pass3D()->splitShadowCasters = state.range(1) != 0;
    w.rt->SetRenderer(std::move(renderer));
    if (!Bench::Require(state, w.HoldOne(), "no creature was picked up")) return;
    uint8_t pixel[4];
    Bench::AllThreadsCpu cpu;
    for (auto _ : state)
    {
        w.rt->Step();
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel[0]);
    }
    cpu.Report(state);
    state.counters["draw_calls"] = r->LastDrawCalls();
    state.counters["shadow_taps"] = r->Pass3D()->LastShadowTaps();
    state.counters["moving_casters"] = r->Pass3D()->LastMovingCasters();
    state.SetLabel(Engine::CurrentGlRendererName());
}
// The arguments: the 3D view's resolution scale in per cent; whether the shadows of what
// stands still are kept from frame to frame (1) or every caster is drawn every frame (0).
BENCHMARK(BM_FishingBasket_FullFrame_GL)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ArgsProduct({{100, 80, 60}, {1, 0}});
} // namespace
