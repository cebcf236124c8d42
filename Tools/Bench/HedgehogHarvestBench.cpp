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

#include <cmath>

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
    w.rt->Press(item->GetNode());
    w.rt->Move(Engine::Vec2{slot.x, slot.y - 300});
    int frame = 0;
    for (auto _ : state)
    {
        if (frame % 120 == 0)
        {
            state.PauseTiming();
            w.game->TriggerHint(); // keep the sweep running (the pick-up hid it)
            state.ResumeTiming();
        }
        // A circle of radius 220 around the slot: in and out of the halo's reach.
        const float a = static_cast<float>(++frame) * 0.05f;
        w.rt->Move(Engine::Vec2{slot.x + 220 * std::cos(a) - 60, slot.y + 220 * std::sin(a)});
    }
    w.rt->Release(Engine::Vec2{960, 540});
}
BENCHMARK(BM_Hedgehog_DragWithHaloAndHint)->Unit(benchmark::kMicrosecond);

void BM_Hedgehog_DropFrame(benchmark::State& state)
{
    HedgehogBenchWorld w;
    if (!Bench::Require(state, w.game, "Hedgehog Harvest did not launch")) return;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (w.game->Remaining() <= 1) // never finish: the celebration is not this game's cost
            w.game->ReplayLevel();
        Core::KidDraggableItem* item = nullptr;
        for (const auto& ref : w.game->Items())
            if (ref && !ref->Locked) item = ref.Get();
        const Engine::Vec2 to = Engine::Testing::Runtime::ScreenPointOf(w.SlotOf(item));
        w.rt->Press(item->GetNode());
        w.rt->Move(Engine::Vec2{to.x, to.y - 40});
        state.ResumeTiming();
        w.rt->Release(to);
    }
}
BENCHMARK(BM_Hedgehog_DropFrame)->Unit(benchmark::kMicrosecond);

void BM_Hedgehog_LoadLevel(benchmark::State& state)
{
    HedgehogBenchWorld w;
    if (!Bench::Require(state, w.game, "Hedgehog Harvest did not launch")) return;
    for (auto _ : state)
    {
        w.game->ReplayLevel();
        w.rt->Step();
    }
}
BENCHMARK(BM_Hedgehog_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
