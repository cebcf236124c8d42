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

#include <cmath>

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
    w.rt->Press(shirt->GetNode());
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
        w.rt->Move(Engine::Vec2{700 + 450 * std::cos(a), 480 + 250 * std::sin(a)});
    }
    w.rt->Release(Engine::Vec2{1700, 150});
}
BENCHMARK(BM_DressUpBear_DragWithHint)->Unit(benchmark::kMicrosecond);

void BM_DressUpBear_WearFrame(benchmark::State& state)
{
    DressUpBenchWorld w;
    if (!Bench::Require(state, w.game, "Dress-Up Bear did not launch")) return;
    const Engine::Vec2 room = Engine::Testing::Runtime::ScreenPointOf(w.game->BearStage()->GetNode());
    for (auto _ : state)
    {
        state.PauseTiming();
        if (w.game->Remaining() <= 1) // never finish: the celebration is not this game's cost
            w.game->ReplayLevel();
        Core::KidDraggableItem* piece = nullptr;
        for (const auto& ref : w.game->WardrobeItems())
            if (ref && !ref->Locked) piece = ref.Get();
        w.rt->Press(piece->GetNode());
        w.rt->Move(Engine::Vec2{room.x, room.y + 40});
        state.ResumeTiming();
        w.rt->Release(room);
    }
}
BENCHMARK(BM_DressUpBear_WearFrame)->Unit(benchmark::kMicrosecond);

void BM_DressUpBear_LoadLevel(benchmark::State& state)
{
    DressUpBenchWorld w;
    if (!Bench::Require(state, w.game, "Dress-Up Bear did not launch")) return;
    for (auto _ : state)
    {
        w.game->ReplayLevel();
        w.rt->Step();
    }
}
BENCHMARK(BM_DressUpBear_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
