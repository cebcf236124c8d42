// Hedgehog Harvest's busiest moments, headless (CPU batching renderer, null audio device), per
// frame:
//   BM_Hedgehog_DragWithHaloAndHint  a treat of the five-slot feast circling across its own
//                                    silhouette (the halo lighting and going dark) while the
//                                    drag hint sweeps: one pointer move and the whole shell's
//                                    frame (update, routines, layout)
//   BM_Hedgehog_DropFrame            the frame of a drop that fills a silhouette
//   BM_Hedgehog_LoadLevel            the frame that rebuilds a level (replay)
#include "BenchSupport.h"
#include "Core/KidDraggableItem.h"
#include "Core/KidGameApp.h"
#include "Engine/Testing/Runtime.h"
#include "Games/03_Hedgehog/HedgehogHarvestGame.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace KidGameTavlo;

using Games::Hedgehog::HedgehogHarvestGame;

// The five-slot feast, settled.
struct HedgehogBenchWorld : Bench::GameBench<HedgehogHarvestGame>
{
    HedgehogBenchWorld() : GameBench("hedgehog", "03_Hedgehog", 4, 0.5) {}

    Engine::Node* SlotOf(const Core::KidDraggableItem* item) const
    {
        return game->Slots()[static_cast<size_t>(item->PayloadInt())].rt->GetNode();
    }
};

void BM_Hedgehog_DragWithHaloAndHint(benchmark::State& state)
{
    HedgehogBenchWorld w;
    if (!Bench::Require(state, w.game, "Hedgehog Harvest did not launch")) return;
    Core::KidDraggableItem* item = w.game->Items().back().Get();
    const Engine::Vec2 slot = Engine::Testing::Runtime::ScreenPointOf(w.SlotOf(item));
    // A circle of radius 220 around a point 60 left of the slot: in and out of the halo's reach.
    Bench::DragAroundWithHint(state, *w.rt, *w.game, item->GetNode(), {slot.x, slot.y - 300},
                              {slot.x - 60, slot.y}, {220, 220}, {960, 540});
}
BENCHMARK(BM_Hedgehog_DragWithHaloAndHint)->Unit(benchmark::kMicrosecond);

void BM_Hedgehog_DropFrame(benchmark::State& state)
{
    HedgehogBenchWorld w;
    if (!Bench::Require(state, w.game, "Hedgehog Harvest did not launch")) return;
    Bench::DropLastUnlockedPiece(
        state, *w.rt, *w.game, [&] { return w.game->Remaining() <= 1; },
        [&]() -> const Bench::PieceList& { return w.game->Items(); },
        [&](Core::KidDraggableItem* item) { return Engine::Testing::Runtime::ScreenPointOf(w.SlotOf(item)); },
        {0, -40});
}
BENCHMARK(BM_Hedgehog_DropFrame)->Unit(benchmark::kMicrosecond);

void BM_Hedgehog_LoadLevel(benchmark::State& state)
{
    HedgehogBenchWorld w;
    if (!Bench::Require(state, w.game, "Hedgehog Harvest did not launch")) return;
    Bench::ReplayLevelEveryFrame(state, *w.rt, *w.game);
}
BENCHMARK(BM_Hedgehog_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
