// The level-complete celebration, headless (CPU batching renderer, null audio device), per
// frame of the whole shell (update, routines, layout, batching):
//   BM_Celebration_TenBalloons      ten balloons bobbing and 34 confetti pieces falling
//   BM_Celebration_ThreeBursts      three pop bursts (96 stars, 6 rings) at once, with the
//                                   seven balloons left and the confetti
//   BM_Celebration_CardPhase        the dimmed card with the confetti still falling
#include "BenchSupport.h"
#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Engine/Testing/Runtime.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace KidGameTavlo;

struct CelebrationBenchWorld
{
    Bench::HeadlessShell shell{"celebration", 7};
    Engine::Testing::Runtime* rt = shell.rt.get();
    Core::KidGameChrome* chrome = nullptr;

    CelebrationBenchWorld()
    {
        shell.Launch("15_Game", 0, 0.5);
        chrome = shell.app ? shell.app->ActiveChrome() : nullptr;
    }

    // A fresh celebration with all ten balloons up.
    void Restart()
    {
        chrome->ShowLevelCompleted();
        rt->StepSeconds(1.4);
    }
};

void BM_Celebration_TenBalloons(benchmark::State& state)
{
    CelebrationBenchWorld w;
    if (!Bench::Require(state, w.chrome, "no chrome")) return;
    w.Restart();
    // Restart well before the 11 s idle ending.
    Bench::StepFramesRefreshingEvery(state, *w.rt, 480, [&] { w.Restart(); });
    state.counters["balloons"] = w.chrome->ActiveBalloonCount();
    state.counters["confetti"] = w.chrome->ConfettiCountNow();
}
BENCHMARK(BM_Celebration_TenBalloons)->Unit(benchmark::kMicrosecond);

void BM_Celebration_ThreeBursts(benchmark::State& state)
{
    CelebrationBenchWorld w;
    if (!Bench::Require(state, w.chrome, "no chrome")) return;
    auto startBursts = [&]
    {
        w.Restart();
        for (int i = 0; i < 3; ++i)
            w.chrome->PopNextBalloonForTest();
    };
    startBursts();
    Bench::StepFramesRefreshingEvery(state, *w.rt, 40, startBursts); // the bursts last 0.78 s (47 frames)
}
BENCHMARK(BM_Celebration_ThreeBursts)->Unit(benchmark::kMicrosecond);

void BM_Celebration_CardPhase(benchmark::State& state)
{
    CelebrationBenchWorld w;
    if (!Bench::Require(state, w.chrome, "no chrome")) return;
    auto toCard = [&]
    {
        w.chrome->ShowLevelCompleted();
        w.rt->Step();
        w.chrome->SkipBalloonPhase();
        w.rt->StepSeconds(0.3);
    };
    toCard();
    Bench::StepFramesRefreshingEvery(state, *w.rt, 50, toCard); // the card stays 1.2 s after growing
}
BENCHMARK(BM_Celebration_CardPhase)->Unit(benchmark::kMicrosecond);
} // namespace
