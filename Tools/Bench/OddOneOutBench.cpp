// Odd One Out's busiest moments, headless (CPU batching renderer, null audio device), per frame:
//   BM_OddOneOut_ShakesWithHint    the three wrong cards of a four-card round all shaking while
//                                  the tap hint bobs: the whole shell's frame (update, routines,
//                                  layout)
//   BM_OddOneOut_RoundChangeFrame  the frame in which the pause ends and the next round's
//                                  cards are built
//   BM_OddOneOut_LoadLevel         the frame that rebuilds a level (replay)
#include "BenchSupport.h"
#include "Core/KidGameApp.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Games/10_OddOneOut/OddOneOutGame.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace KidGameTavlo;

using Games::OddOneOut::OddOneOutGame;

// Level 4 (Sports Balls): four cards in both rounds.
struct OddOneOutBenchWorld : Bench::GameBench<OddOneOutGame>
{
    OddOneOutBenchWorld() : GameBench("oddoneout", "10_Game", 3, 0.5) {}

    void Pick(int i) const
    {
        Engine::RectTransform* card = game->Cards()[static_cast<size_t>(i)].Get();
        game->OnPick(i, card->GetNode()->GetComponent<Engine::Image>());
    }
};

void BM_OddOneOut_ShakesWithHint(benchmark::State& state)
{
    OddOneOutBenchWorld w;
    if (!Bench::Require(state, w.game, "Odd One Out did not launch")) return;
    int frame = 0;
    for (auto _ : state)
    {
        if (frame++ % 12 == 0) // a shake lasts about 17 frames: restart them all before they end
        {
            state.PauseTiming();
            for (int i = 0; i < static_cast<int>(w.game->Cards().size()); ++i)
                if (i != w.game->CurrentRound().oddIndex) w.Pick(i);
            w.game->TriggerHint(); // the picks hid it
            state.ResumeTiming();
        }
        w.rt->Step();
    }
}
BENCHMARK(BM_OddOneOut_ShakesWithHint)->Unit(benchmark::kMicrosecond);

void BM_OddOneOut_RoundChangeFrame(benchmark::State& state)
{
    OddOneOutBenchWorld w;
    if (!Bench::Require(state, w.game, "Odd One Out did not launch")) return;
    // The pause of 0.55 s ends in the 33rd frame after the pick (60 fps).
    const int framesBefore = static_cast<int>(OddOneOutGame::RoundPauseSeconds * 60 + 0.5f) - 1;
    int changed = 0, runs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        w.game->ReplayLevel();
        w.Pick(w.game->CurrentRound().oddIndex);
        w.rt->Step(framesBefore);
        state.ResumeTiming();
        w.rt->Step();
        state.PauseTiming();
        changed += w.game->RoundIndex() == 1 ? 1 : 0;
        ++runs;
        state.ResumeTiming();
    }
    state.counters["changed"] = runs ? static_cast<double>(changed) / runs : 0;
}
BENCHMARK(BM_OddOneOut_RoundChangeFrame)->Unit(benchmark::kMicrosecond);

void BM_OddOneOut_LoadLevel(benchmark::State& state)
{
    OddOneOutBenchWorld w;
    if (!Bench::Require(state, w.game, "Odd One Out did not launch")) return;
    Bench::ReplayLevelEveryFrame(state, *w.rt, *w.game);
}
BENCHMARK(BM_OddOneOut_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
