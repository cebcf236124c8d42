// Bubble Pop's busiest moments, headless (CPU batching renderer, null audio device), per frame:
//   BM_BubblePop_SixBubblesWithHint  six bubbles rising and swaying, the tap hint bobbing, and
//                                    the whole shell's frame (update, routines, layout)
//   BM_BubblePop_PopFrame            a frame in which a target bubble is tapped and popped
//   BM_BubblePop_LoadLevel           the frame that rebuilds a level (replay)
#include "BenchSupport.h"
#include "Core/KidGameApp.h"
#include "Engine/Testing/Runtime.h"
#include "Games/15_BubblePop/BubblePopGame.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace KidGameTavlo;

using Games::BubblePop::BubblePopGame;

// The game at level, 2.3 s in: six bubbles alive.
struct BubblePopBenchWorld : Bench::GameBench<BubblePopGame>
{
    explicit BubblePopBenchWorld(int level) : GameBench("bubblepop", "15_Game", level, 2.3) {}
};

void BM_BubblePop_SixBubblesWithHint(benchmark::State& state)
{
    BubblePopBenchWorld w(4); // the party level: the fastest bubbles
    if (!Bench::Require(state, w.game, "Bubble Pop did not launch")) return;
    // Keep six on screen and the hint running: reload before bubbles start leaving.
    Bench::StepFramesRefreshingEvery(state, *w.rt, 60,
                                     [&]
                                     {
                                         w.game->LoadLevel(4);
                                         w.rt->StepSeconds(2.3);
                                         w.game->TriggerHint();
                                     });
    state.counters["bubbles"] = static_cast<double>(w.game->Bubbles().size());
}
BENCHMARK(BM_BubblePop_SixBubblesWithHint)->Unit(benchmark::kMicrosecond);

void BM_BubblePop_PopFrame(benchmark::State& state)
{
    BubblePopBenchWorld w(4);
    if (!Bench::Require(state, w.game, "Bubble Pop did not launch")) return;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (w.game->IsCompleted() || w.game->Bubbles().empty())
        {
            w.game->LoadLevel(4);
            w.rt->StepSeconds(2.3);
        }
        auto bubble = w.game->Bubbles().front();
        state.ResumeTiming();
        w.game->OnBubbleTapped(bubble);
        w.rt->Step();
    }
}
BENCHMARK(BM_BubblePop_PopFrame)->Unit(benchmark::kMicrosecond);

void BM_BubblePop_LoadLevel(benchmark::State& state)
{
    BubblePopBenchWorld w(0);
    if (!Bench::Require(state, w.game, "Bubble Pop did not launch")) return;
    Bench::ReplayLevelEveryFrame(state, *w.rt, *w.game);
}
BENCHMARK(BM_BubblePop_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
