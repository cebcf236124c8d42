// Shadow Pairs' busiest moments, headless (CPU batching renderer, null audio device), per frame:
//   BM_ShadowPairs_IdleWithHint  a four-pair board with two lines while the drag hint sweeps:
//                                the whole shell's frame (update, routines, layout)
//   BM_ShadowPairs_MatchFrame    the frame of a tap on the right shadow: the pair is joined
//                                by its line, repainted, and the next picture selected
//   BM_ShadowPairs_LoadLevel     the frame that rebuilds a level (replay)
#include "BenchSupport.h"
#include "Core/KidGameApp.h"
#include "Engine/Testing/Runtime.h"
#include "Games/12_ShadowPairs/ShadowMatchPairsGame.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
using namespace KidGameTavlo;

using Games::ShadowPairs::NodeItem;
using Games::ShadowPairs::ShadowMatchPairsGame;

// A four-pair level, settled.
struct ShadowPairsBenchWorld : Bench::GameBench<ShadowMatchPairsGame>
{
    ShadowPairsBenchWorld() : GameBench("shadowpairs", "12_Game", 3, 0.5) {}

    std::shared_ptr<NodeItem> ShadowOfSelected() const
    {
        if (!game->SelectedLeft()) return nullptr;
        for (const auto& right : game->RightNodes())
            if (!right->matched && right->key == game->SelectedLeft()->key) return right;
        return nullptr;
    }
};

void BM_ShadowPairs_IdleWithHint(benchmark::State& state)
{
    ShadowPairsBenchWorld w;
    if (!Bench::Require(state, w.game, "Shadow Pairs did not launch")) return;
    for (int pair = 0; pair < 2; ++pair)
        w.game->TryMatchRight(w.ShadowOfSelected());
    Bench::StepFramesRefreshingEvery(state, *w.rt, 120, [&] { w.game->TriggerHint(); });
}
BENCHMARK(BM_ShadowPairs_IdleWithHint)->Unit(benchmark::kMicrosecond);

void BM_ShadowPairs_MatchFrame(benchmark::State& state)
{
    ShadowPairsBenchWorld w;
    if (!Bench::Require(state, w.game, "Shadow Pairs did not launch")) return;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Never the last pair: the celebration is not this game's cost.
        if (w.game->MatchedCount() >= 3) w.game->ReplayLevel();
        const Engine::Vec2 at = Engine::Testing::Runtime::ScreenPointOf(w.ShadowOfSelected()->rt->GetNode());
        w.rt->Press(at);
        state.ResumeTiming();
        w.rt->Release(at);
    }
}
BENCHMARK(BM_ShadowPairs_MatchFrame)->Unit(benchmark::kMicrosecond);

void BM_ShadowPairs_LoadLevel(benchmark::State& state)
{
    ShadowPairsBenchWorld w;
    if (!Bench::Require(state, w.game, "Shadow Pairs did not launch")) return;
    Bench::ReplayLevelEveryFrame(state, *w.rt, *w.game);
}
BENCHMARK(BM_ShadowPairs_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
