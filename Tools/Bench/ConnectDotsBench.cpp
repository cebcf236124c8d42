// Connect the Dots' busiest moment, headless (CPU batching renderer, null audio device), per
// frame:
//   BM_ConnectDots_FastCurvedDrag  a finger racing along the heart's curves, 0.1 of a segment a
//                                  frame: the live ribbon rebuilt from up to 23 points (at most
//                                  230 body and 48 cap vertices), trail sparkles, dot bursts, the
//                                  pearls' shimmer, frozen segments piling up, and the whole
//                                  shell's frame (update, routines, layout, batching)
#include "BenchSupport.h"
#include "ConnectDots/ConnectDotsGame.h"
#include "ConnectDots/GlossyPathRibbon.h"
#include "Engine/Scene/Node.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/UI/VertexHelper.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
using namespace KidGameTavlo;

using ConnectDots::ConnectDotsGame;

constexpr int HeartLevel = 12; // six curved segments

struct ConnectDotsBenchWorld : Bench::GameBench<ConnectDotsGame>
{
    ConnectDotsBenchWorld() : GameBench("connectdots", "01_ConnectDots", HeartLevel, 1.0) {}
};

void BM_ConnectDots_FastCurvedDrag(benchmark::State& state)
{
    ConnectDotsBenchWorld w;
    if (!Bench::Require(state, w.game, "Connect the Dots did not launch")) return;
    ConnectDotsGame& game = *w.game;
    auto press = [&]
    {
        w.rt->Release(game.LocalToScreen(game.GetCurrentTipLocal()));
        w.rt->Press(game.LocalToScreen(game.GetCurrentTipLocal()));
    };
    press();
    int maxVertices = 0;
    for (auto _ : state)
    {
        if (game.IsCompleted())
        {
            state.PauseTiming();
            game.ReplayLevel();
            w.rt->Step();
            press();
            state.ResumeTiming();
        }
        const int seg = game.ActiveSegmentIndex();
        const float t = std::min(1.0f, game.ActiveSegmentProgress() + 0.1f);
        w.rt->Move(game.LocalToScreen(game.EvalSegmentLocal(seg, t)));
        if (auto* live = game.LiveRibbon(); live && live->GetNode()->ActiveSelf())
        {
            Engine::VertexHelper vh;
            live->OnPopulateMesh(vh);
            maxVertices = std::max(maxVertices, vh.VertexCount());
        }
    }
    state.counters["ribbonVerticesMax"] = maxVertices;
}
BENCHMARK(BM_ConnectDots_FastCurvedDrag)->Unit(benchmark::kMicrosecond);
} // namespace
