// Dress-Up Bear's busiest moments, headless (CPU batching renderer, null audio device), per
// frame:
//   BM_DressUpBear_DragWithHint  the shirt following the finger over the room while the drag
//                                hint sweeps: one pointer move and the whole shell's frame
//                                (update, routines, layout)
//   BM_DressUpBear_WearFrame     the frame of a drop on the bear: the piece worn, the chime
//   BM_DressUpBear_LoadLevel     the frame that rebuilds a level (replay)
#include "BenchSupport.h"
#include "Core/KidDraggableItem.h"
#include "Core/KidGameApp.h"
#include "Engine/Testing/Runtime.h"
#include "Games/13_DressUp/DressUpBearGame.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace KidGameTavlo;

using Games::DressUp::DressUpBearGame;

// The space level (the biggest pieces), settled.
struct DressUpBenchWorld : Bench::GameBench<DressUpBearGame>
{
    DressUpBenchWorld() : GameBench("dressup", "13_Game", 3, 0.5) {}
};

void BM_DressUpBear_DragWithHint(benchmark::State& state)
{
    DressUpBenchWorld w;
    if (!Bench::Require(state, w.game, "Dress-Up Bear did not launch")) return;
    Core::KidDraggableItem* shirt = w.game->WardrobeItems()[1].Get();
    Bench::DragAroundWithHint(state, *w.rt, *w.game, shirt->GetNode(), {1000, 500}, {700, 480}, {450, 250},
                              {1700, 150});
}
BENCHMARK(BM_DressUpBear_DragWithHint)->Unit(benchmark::kMicrosecond);

void BM_DressUpBear_WearFrame(benchmark::State& state)
{
    DressUpBenchWorld w;
    if (!Bench::Require(state, w.game, "Dress-Up Bear did not launch")) return;
    const Engine::Vec2 room = Engine::Testing::Runtime::ScreenPointOf(w.game->BearStage()->GetNode());
    Bench::DropLastUnlockedPiece(
        state, *w.rt, *w.game, [&] { return w.game->Remaining() <= 1; },
        [&]() -> const Bench::PieceList& { return w.game->WardrobeItems(); },
        [&](Core::KidDraggableItem*) { return room; }, {0, 40});
}
BENCHMARK(BM_DressUpBear_WearFrame)->Unit(benchmark::kMicrosecond);

void BM_DressUpBear_LoadLevel(benchmark::State& state)
{
    DressUpBenchWorld w;
    if (!Bench::Require(state, w.game, "Dress-Up Bear did not launch")) return;
    Bench::ReplayLevelEveryFrame(state, *w.rt, *w.game);
}
BENCHMARK(BM_DressUpBear_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
