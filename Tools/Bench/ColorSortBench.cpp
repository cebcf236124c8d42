// Colour Baskets' busiest moments, headless (CPU batching renderer, null audio device), per frame:
//   BM_ColorSort_DragWithHint  a picture following the finger over a six-picture,
//                              three-basket level while the drag hint sweeps: one pointer
//                              move and the whole shell's frame (update, routines, layout)
//   BM_ColorSort_DropFrame     the frame of a drop that lands in the right basket
//   BM_ColorSort_LoadLevel     the frame that rebuilds a level (replay)
#include "BenchSupport.h"
#include "Core/KidDraggableItem.h"
#include "Core/KidGameApp.h"
#include "Engine/Testing/Runtime.h"
#include "Games/04_ColorSort/ColorSortGame.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace KidGameTavlo;

using Games::ColorSort::ColorBasketSortGame;

// The six-picture, three-basket level, settled.
struct ColorSortBenchWorld : Bench::GameBench<ColorBasketSortGame>
{
    ColorSortBenchWorld() : GameBench("colorsort", "04_Game", 4, 0.5) {}

    Engine::Node* BasketFor(const std::string& colorId) const
    {
        for (const auto& b : game->Baskets())
            if (b.colorId == colorId) return b.rt->GetNode();
        return nullptr;
    }
};

void BM_ColorSort_DragWithHint(benchmark::State& state)
{
    ColorSortBenchWorld w;
    if (!Bench::Require(state, w.game, "Colour Baskets did not launch")) return;
    Core::KidDraggableItem* item = w.game->Items().back().Get();
    Bench::DragAroundWithHint(state, *w.rt, *w.game, item->GetNode(), {900, 600}, {960, 540}, {400, 200},
                              {960, 540});
}
BENCHMARK(BM_ColorSort_DragWithHint)->Unit(benchmark::kMicrosecond);

void BM_ColorSort_DropFrame(benchmark::State& state)
{
    ColorSortBenchWorld w;
    if (!Bench::Require(state, w.game, "Colour Baskets did not launch")) return;
    Bench::DropLastUnlockedPiece(
        state, *w.rt, *w.game, [&] { return w.game->Remaining() <= 1; },
        [&]() -> const Bench::PieceList& { return w.game->Items(); },
        [&](Core::KidDraggableItem* item)
        { return Engine::Testing::Runtime::ScreenPointOf(w.BasketFor(item->ItemKey())); },
        {0, 40});
}
BENCHMARK(BM_ColorSort_DropFrame)->Unit(benchmark::kMicrosecond);

void BM_ColorSort_LoadLevel(benchmark::State& state)
{
    ColorSortBenchWorld w;
    if (!Bench::Require(state, w.game, "Colour Baskets did not launch")) return;
    Bench::ReplayLevelEveryFrame(state, *w.rt, *w.game);
}
BENCHMARK(BM_ColorSort_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
