// Count and Feed's busiest moments, headless (CPU batching renderer, null audio device), per
// frame:
//   BM_CountAndFeed_DragWithHint  a honey jar of the five-treat level following the finger
//                                 while the drag hint sweeps: one pointer move and the whole
//                                 shell's frame (update, routines, layout)
//   BM_CountAndFeed_FeedFrame     the frame of a drop on the friend: counter, dot, chime and a
//                                 new toast
//   BM_CountAndFeed_LoadLevel     the frame that rebuilds a level (replay)
#include "BenchSupport.h"
#include "Core/KidDraggableItem.h"
#include "Core/KidGameApp.h"
#include "Engine/Testing/Runtime.h"
#include "Games/08_CountAndFeed/CountAndFeedGame.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace KidGameTavlo;

using Games::CountAndFeed::CountAndFeedGame;

// The five-treat level, settled.
struct CountAndFeedBenchWorld : Bench::GameBench<CountAndFeedGame>
{
    CountAndFeedBenchWorld() : GameBench("countandfeed", "08_Game", 4, 0.5) {}
};

void BM_CountAndFeed_DragWithHint(benchmark::State& state)
{
    CountAndFeedBenchWorld w;
    if (!Bench::Require(state, w.game, "Count and Feed did not launch")) return;
    Core::KidDraggableItem* food = w.game->Foods().back().Get();
    Bench::DragAroundWithHint(state, *w.rt, *w.game, food->GetNode(), {1000, 500}, {960, 480}, {450, 200},
                              {1400, 300});
}
BENCHMARK(BM_CountAndFeed_DragWithHint)->Unit(benchmark::kMicrosecond);

void BM_CountAndFeed_FeedFrame(benchmark::State& state)
{
    CountAndFeedBenchWorld w;
    if (!Bench::Require(state, w.game, "Count and Feed did not launch")) return;
    const Engine::Vec2 animal = Engine::Testing::Runtime::ScreenPointOf(w.game->Animal()->GetNode());
    Bench::DropLastUnlockedPiece(
        state, *w.rt, *w.game, [&] { return w.game->FedCount() >= 4; },
        [&]() -> const Bench::PieceList& { return w.game->Foods(); },
        [&](Core::KidDraggableItem*) { return animal; }, {0, 40});
}
BENCHMARK(BM_CountAndFeed_FeedFrame)->Unit(benchmark::kMicrosecond);

void BM_CountAndFeed_LoadLevel(benchmark::State& state)
{
    CountAndFeedBenchWorld w;
    if (!Bench::Require(state, w.game, "Count and Feed did not launch")) return;
    Bench::ReplayLevelEveryFrame(state, *w.rt, *w.game);
}
BENCHMARK(BM_CountAndFeed_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
