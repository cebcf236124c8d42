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

#include <cmath>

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
    w.rt->Press(food->GetNode());
    w.rt->Move(Engine::Vec2{1000, 500});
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
        w.rt->Move(Engine::Vec2{960 + 450 * std::cos(a), 480 + 200 * std::sin(a)});
    }
    w.rt->Release(Engine::Vec2{1400, 300});
}
BENCHMARK(BM_CountAndFeed_DragWithHint)->Unit(benchmark::kMicrosecond);

void BM_CountAndFeed_FeedFrame(benchmark::State& state)
{
    CountAndFeedBenchWorld w;
    if (!Bench::Require(state, w.game, "Count and Feed did not launch")) return;
    const Engine::Vec2 animal = Engine::Testing::Runtime::ScreenPointOf(w.game->Animal()->GetNode());
    for (auto _ : state)
    {
        state.PauseTiming();
        if (w.game->FedCount() >= 4) // never finish: the celebration is not this game's cost
            w.game->ReplayLevel();
        Core::KidDraggableItem* food = nullptr;
        for (const auto& ref : w.game->Foods())
            if (ref && !ref->Locked) food = ref.Get();
        w.rt->Press(food->GetNode());
        w.rt->Move(Engine::Vec2{animal.x, animal.y + 40});
        state.ResumeTiming();
        w.rt->Release(animal);
    }
}
BENCHMARK(BM_CountAndFeed_FeedFrame)->Unit(benchmark::kMicrosecond);

void BM_CountAndFeed_LoadLevel(benchmark::State& state)
{
    CountAndFeedBenchWorld w;
    if (!Bench::Require(state, w.game, "Count and Feed did not launch")) return;
    for (auto _ : state)
    {
        w.game->ReplayLevel();
        w.rt->Step();
    }
}
BENCHMARK(BM_CountAndFeed_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
