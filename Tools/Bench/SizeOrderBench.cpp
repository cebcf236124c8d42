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

#include <cmath>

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
BENCHMARK(BM_SizeOrder_DragWithHint)->Unit(benchmark::kMicrosecond);

void BM_SizeOrder_DropFrame(benchmark::State& state)
{
    SizeOrderBenchWorld w;
    if (!Bench::Require(state, w.game, "Size Order did not launch")) return;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (w.game->Remaining() <= 1) // never finish: the celebration is not this game's cost
            w.game->ReplayLevel();
        Core::KidDraggableItem* item = nullptr;
        for (const auto& ref : w.game->Items())
            if (ref && !ref->Locked) item = ref.Get();
        Engine::Node* slot = w.game->Slots()[static_cast<size_t>(item->PayloadInt())].slot->GetNode();
        const Engine::Vec2 to = Engine::Testing::Runtime::ScreenPointOf(slot);
        w.rt->Press(item->GetNode());
        w.rt->Move(Engine::Vec2{to.x, to.y - 40});
        state.ResumeTiming();
        w.rt->Release(to);
    }
}
BENCHMARK(BM_SizeOrder_DropFrame)->Unit(benchmark::kMicrosecond);

void BM_SizeOrder_LoadLevel(benchmark::State& state)
{
    SizeOrderBenchWorld w;
    if (!Bench::Require(state, w.game, "Size Order did not launch")) return;
    for (auto _ : state)
    {
        w.game->ReplayLevel();
        w.rt->Step();
    }
}
BENCHMARK(BM_SizeOrder_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
