// Rainbow Music's busiest moments, headless (CPU batching renderer, null audio device), per
// frame:
//   BM_RainbowXylophone_StrikeFrame   the frame of a key struck on the star while the notes of
//                                     the strikes before still ring: the note, the next dot, the
//                                     guide moving on, the star's pulse and the mixing of the
//                                     ringing notes (the null device mixes on the main thread)
//   BM_RainbowXylophone_PulseWithHint a frame of the pulsing star under the tap hint
//   BM_RainbowXylophone_LoadLevel     the frame that rebuilds a level (replay)
#include "BenchSupport.h"
#include "Core/KidGameApp.h"
#include "Engine/Testing/Runtime.h"
#include "Games/14_Xylophone/RainbowXylophoneGame.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace KidGameTavlo;

using Games::Xylophone::RainbowXylophoneGame;

// The longest song (eight notes), settled.
struct XylophoneBenchWorld : Bench::GameBench<RainbowXylophoneGame>
{
    XylophoneBenchWorld() : GameBench("xylophone", "14_Game", 4, 0.5) {}
};

Engine::Vec2 KeyPoint(RainbowXylophoneGame* game, int key)
{
    return Engine::Testing::Runtime::ScreenPointOf(game->KeyRects()[static_cast<size_t>(key)]->GetNode());
}

void BM_RainbowXylophone_StrikeFrame(benchmark::State& state)
{
    XylophoneBenchWorld w;
    if (!Bench::Require(state, w.game, "Rainbow Music did not launch")) return;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (w.game->StepIndex() >= 7) // never finish: the celebration is not this game's cost
            w.game->ReplayLevel();
        const Engine::Vec2 at = KeyPoint(w.game, w.game->TargetKey());
        state.ResumeTiming();
        w.rt->Press(at);
        state.PauseTiming();
        w.rt->Release(at);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RainbowXylophone_StrikeFrame)->Unit(benchmark::kMicrosecond);

void BM_RainbowXylophone_PulseWithHint(benchmark::State& state)
{
    XylophoneBenchWorld w;
    if (!Bench::Require(state, w.game, "Rainbow Music did not launch")) return;
    Bench::StepFramesRefreshingEvery(state, *w.rt, 120, [&] { w.game->TriggerHint(); });
}
BENCHMARK(BM_RainbowXylophone_PulseWithHint)->Unit(benchmark::kMicrosecond);

void BM_RainbowXylophone_LoadLevel(benchmark::State& state)
{
    XylophoneBenchWorld w;
    if (!Bench::Require(state, w.game, "Rainbow Music did not launch")) return;
    Bench::ReplayLevelEveryFrame(state, *w.rt, *w.game);
}
BENCHMARK(BM_RainbowXylophone_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
