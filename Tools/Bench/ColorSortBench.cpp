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

#include <cmath>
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
    w.rt->Press(item->GetNode());
    w.rt->Move(Engine::Vec2{900, 600});
    int frame = 0;
    for (auto _ : state)
    {
        if (frame % 120 == 0)
        {
            state.PauseTiming();
            w.game->TriggerHint(); // keep the sweep running (the pick-up hid it)
            state.ResumeTiming();
        }
        const float a = static_cast<float>(++frame) * 0.05f;
        w.rt->Move(Engine::Vec2{960 + 400 * std::cos(a), 540 + 200 * std::sin(a)});
    }
    w.rt->Release(Engine::Vec2{960, 540});
}
BENCHMARK(BM_ColorSort_DragWithHint)->Unit(benchmark::kMicrosecond);

void BM_ColorSort_DropFrame(benchmark::State& state)
{
    ColorSortBenchWorld w;
    if (!Bench::Require(state, w.game, "Colour Baskets did not launch")) return;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (w.game->Remaining() <= 1) // never finish: the celebration is not this game's cost
            w.game->ReplayLevel();
        Core::KidDraggableItem* item = nullptr;
        for (const auto& ref : w.game->Items())
            if (ref && !ref->Locked) item = ref.Get();
        Engine::Node* basket = w.BasketFor(item->ItemKey());
        const Engine::Vec2 to = Engine::Testing::Runtime::ScreenPointOf(basket);
        w.rt->Press(item->GetNode());
        w.rt->Move(Engine::Vec2{to.x, to.y + 40});
        state.ResumeTiming();
        w.rt->Release(to);
    }
}
BENCHMARK(BM_ColorSort_DropFrame)->Unit(benchmark::kMicrosecond);

void BM_ColorSort_LoadLevel(benchmark::State& state)
{
    ColorSortBenchWorld w;
    if (!Bench::Require(state, w.game, "Colour Baskets did not launch")) return;
    for (auto _ : state)
    {
        w.game->ReplayLevel();
        w.rt->Step();
    }
}
BENCHMARK(BM_ColorSort_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
