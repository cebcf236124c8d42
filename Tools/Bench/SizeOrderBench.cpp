// Size Order's busiest moments, headless (CPU batching renderer, null audio device), per frame:
//   BM_SizeOrder_DragWithHint  an object following the finger over the four-robot level while
//                              the drag hint sweeps: one pointer move and the whole shell's
//                              frame (update, routines, layout)
//   BM_SizeOrder_DropFrame     the frame of a drop that fills the object's own silhouette
//   BM_SizeOrder_LoadLevel     the frame that rebuilds a level (replay)
#include "BenchSupport.h"
#include "Core/KidDraggableItem.h"
#include "Core/KidGameApp.h"
#include "Engine/Testing/Runtime.h"
#include "Games/09_SizeOrder/SizeOrderGame.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace KidGameTavlo;

using Games::SizeOrder::SizeOrderGame;

// The four-robot level, settled.
struct SizeOrderBenchWorld : Bench::GameBench<SizeOrderGame>
{
    SizeOrderBenchWorld() : GameBench("sizeorder", "09_Game", 4, 0.5) {}
};

void BM_SizeOrder_DragWithHint(benchmark::State& state)
{
    SizeOrderBenchWorld w;
    if (!Bench::Require(state, w.game, "Size Order did not launch")) return;
    Core::KidDraggableItem* item = w.game->Items().back().Get();
    Bench::DragAroundWithHint(state, *w.rt, *w.game, item->GetNode(), {900, 600}, {960, 540}, {400, 200},
                              {960, 540});
}
BENCHMARK(BM_SizeOrder_DragWithHint)->Unit(benchmark::kMicrosecond);

void BM_SizeOrder_DropFrame(benchmark::State& state)
{
    SizeOrderBenchWorld w;
    if (!Bench::Require(state, w.game, "Size Order did not launch")) return;
    Bench::DropLastUnlockedPiece(
        state, *w.rt, *w.game, [&] { return w.game->Remaining() <= 1; },
        [&]() -> const Bench::PieceList& { return w.game->Items(); },
        [&](Core::KidDraggableItem* item)
        {
            Engine::Node* slot = w.game->Slots()[static_cast<size_t>(item->PayloadInt())].slot->GetNode();
            return Engine::Testing::Runtime::ScreenPointOf(slot);
        },
        {0, -40});
}
BENCHMARK(BM_SizeOrder_DropFrame)->Unit(benchmark::kMicrosecond);

void BM_SizeOrder_LoadLevel(benchmark::State& state)
{
    SizeOrderBenchWorld w;
    if (!Bench::Require(state, w.game, "Size Order did not launch")) return;
    Bench::ReplayLevelEveryFrame(state, *w.rt, *w.game);
}
BENCHMARK(BM_SizeOrder_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
