// Easy Colouring's busiest moment, a fast stroke, per frame:
//   BM_EasyColoring_FastStroke    a finger sweeping back and forth across the whole page at
//                                 200 pointer events a second (3 or 4 per frame), every event
//                                 stepped into brush dabs, plus the whole shell's frame
//                                 (update, routines, layout, batching) headless. The page is
//                                 one region over all of it, so the stroke never finishes it
//                                 and never leaves it. Counters: dabs and bytes of changed rows
//                                 the renderer re-uploads, per frame.
//   BM_EasyColoring_RowUploadGl   the GL half of that frame: the changed rows of the page
//                                 texture premultiplied and sent by the GL texture cache
//                                 (offscreen EGL, llvmpipe), at the band size the stroke makes
//   BM_EasyColoring_LoadLevel     the frame that reloads a page (replay): map, example, texture
#include "BenchSupport.h"
#include "Core/KidGameApp.h"
#include "Engine/Events/EventSystem.h"
#include "Engine/Platform/Egl/OffscreenGl.h"
#include "Engine/Platform/Gl/GlTextureCache.h"
#include "Engine/Render/Texture.h"
#include "Engine/Testing/Runtime.h"
#include "Games/07_EasyColoring/ColoringPaper.h"
#include "Games/07_EasyColoring/EasyColoringGame.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <vector>

namespace
{
using namespace KidGameTavlo;

using Games::EasyColoring::ColoringPaper;
using Games::EasyColoring::EasyColoringGame;

struct EasyColoringBenchWorld : Bench::GameBench<EasyColoringGame>
{
    EasyColoringBenchWorld() : GameBench("coloring", "07_Game", 0, 0.5) {}
};

// One region over the whole page: a stroke anywhere paints.
void LoadOpenPage(ColoringPaper& paper)
{
    paper.LoadMap(std::vector<uint8_t>(ColoringPaper::PixelCount, 1), "bench", {}, {}, nullptr, nullptr);
}

void BM_EasyColoring_FastStroke(benchmark::State& state)
{
    EasyColoringBenchWorld w;
    if (!Bench::Require(state, w.game && w.game->Paper(), "Easy Colouring did not launch")) return;
    ColoringPaper& paper = *w.game->Paper();
    auto& events = w.rt->GetWorld().Events();
    const auto& texture = paper.PageTexture();

    // A sweep across the page's width (344 page pixels) takes a quarter of a second: 50 events
    // of 6.9 pixels, drifting down the page.
    float x = 20, dx = 6.9f, y = 30;
    auto next = [&]
    {
        x += dx;
        if (x > 364 || x < 20) dx = -dx;
        y += 0.5f;
        if (y > 300) y = 30;
        return paper.ScreenPointOfPage({x, y});
    };
    auto restart = [&]
    {
        events.InjectUp(0, paper.ScreenPointOfPage({x, y}));
        w.rt->Step();
        LoadOpenPage(paper);
        w.rt->Step();
        events.InjectDown(0, paper.ScreenPointOfPage({x, y}));
        w.rt->Step();
    };
    restart();

    int frame = 0;
    double bytes = 0, dabs = 0;
    for (auto _ : state)
    {
        // Long before the page would fill: start a fresh one.
        if (++frame % 60 == 0)
        {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        const uint64_t before = texture->Version();
        const int moves = frame % 3 == 0 ? 4 : 3; // 200 a second at 60 frames a second
        for (int k = 0; k < moves; ++k)
            events.InjectMove(0, next());
        w.rt->Step();
        const Engine::RowRange rows = texture->DirtyRowsSince(before);
        bytes += static_cast<double>(rows.end - rows.begin) * ColoringPaper::Width * 4;
        dabs += moves * std::ceil(std::fabs(dx) / ColoringPaper::StepLength);
    }
    state.counters["upload_bytes_per_frame"] = benchmark::Counter(bytes / static_cast<double>(frame));
    state.counters["dabs_per_frame"] = benchmark::Counter(dabs / static_cast<double>(frame));
}
BENCHMARK(BM_EasyColoring_FastStroke)->Unit(benchmark::kMicrosecond);

void BM_EasyColoring_RowUploadGl(benchmark::State& state)
{
    Engine::OffscreenGl gl;
    if (!gl.Create(64, 64))
    {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    Engine::GlTextureCache cache;
    if (!cache.Init())
    {
        state.SkipWithError("GL texture cache did not initialise");
        return;
    }
    Engine::Texture texture(ColoringPaper::Width, ColoringPaper::Height, "page");
    std::fill(texture.Pixels().begin(), texture.Pixels().end(), uint8_t{255});
    cache.Prepare(&texture); // the first, whole upload
    glFinish();
    const int band = static_cast<int>(state.range(0));
    int top = 0;
    cache.ResetCounters();
    for (auto _ : state)
    {
        top = band < ColoringPaper::Height ? (top + 7) % (ColoringPaper::Height - band) : 0;
        texture.MarkRowsDirty(top, top + band);
        cache.Prepare(&texture);
        glFinish();
    }
    state.counters["upload_bytes"] =
        benchmark::Counter(static_cast<double>(cache.UploadedBytes()) / static_cast<double>(cache.Uploads()));
}
// 27 rows: one dab's band; 40: a frame of a fast diagonal stroke; 320: the whole page.
BENCHMARK(BM_EasyColoring_RowUploadGl)->Arg(27)->Arg(40)->Arg(320)->Unit(benchmark::kMicrosecond);

void BM_EasyColoring_LoadLevel(benchmark::State& state)
{
    EasyColoringBenchWorld w;
    if (!Bench::Require(state, w.game && w.game->Paper(), "Easy Colouring did not launch")) return;
    Bench::ReplayLevelEveryFrame(state, *w.rt, *w.game);
    state.counters["page_loaded"] = w.game->Paper()->IsLoaded() ? 1 : 0;
}
BENCHMARK(BM_EasyColoring_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
