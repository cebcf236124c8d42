// Pattern Train's busiest moments, headless (CPU batching renderer, null audio device), per frame:
//   BM_PatternTrain_DragWithHint  a toy following the finger over the five-wagon train while the
//                                 drag hint sweeps: one pointer move and the whole shell's frame
//                                 (update, routines, layout)
//   BM_PatternTrain_NextTrain     the frame in which the pause ends and the next train is built
//   BM_PatternTrain_LoadLevel     the frame that rebuilds a level (replay)
#include "BenchSupport.h"
#include "Core/KidDraggableItem.h"
#include "Core/KidGameApp.h"
#include "Engine/Testing/Runtime.h"
#include "Games/11_PatternTrain/PatternTrainGame.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace KidGameTavlo;

using Games::PatternTrain::PatternTrainGame;

// The five-wagon level, settled.
struct PatternTrainBenchWorld : Bench::GameBench<PatternTrainGame>
{
    PatternTrainBenchWorld() : GameBench("patterntrain", "11_Game", 4, 0.5) {}

    Core::KidDraggableItem* Answer() const
    {
        for (const auto& ref : game->ChoiceItems())
            if (ref && ref->ItemKey() == game->CurrentRound().answerKey) return ref.Get();
        return nullptr;
    }
};

void BM_PatternTrain_DragWithHint(benchmark::State& state)
{
    PatternTrainBenchWorld w;
    if (!Bench::Require(state, w.game, "Pattern Train did not launch")) return;
    Core::KidDraggableItem* item = w.game->ChoiceItems().front().Get();
    Bench::DragAroundWithHint(state, *w.rt, *w.game, item->GetNode(), {900, 400}, {960, 420}, {400, 160},
                              {960, 300});
}
BENCHMARK(BM_PatternTrain_DragWithHint)->Unit(benchmark::kMicrosecond);

void BM_PatternTrain_NextTrain(benchmark::State& state)
{
    PatternTrainBenchWorld w;
    if (!Bench::Require(state, w.game, "Pattern Train did not launch")) return;
    constexpr double frame = Engine::Testing::Runtime::kFrameSeconds;
    int missed = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        w.game->LoadLevel(4);
        w.rt->Step();
        w.game->OnChoicePicked(w.Answer());
        // Up to the last frame of the pause.
        const double due = w.rt->Now() + PatternTrainGame::NextRoundSeconds - 1e-6;
        while (w.rt->Now() + frame < due)
            w.rt->Step();
        state.ResumeTiming();
        w.rt->Step();
        if (w.game->RoundIndex() != 1) ++missed;
    }
    state.counters["missed"] = missed;
}
BENCHMARK(BM_PatternTrain_NextTrain)->Unit(benchmark::kMicrosecond);

void BM_PatternTrain_LoadLevel(benchmark::State& state)
{
    PatternTrainBenchWorld w;
    if (!Bench::Require(state, w.game, "Pattern Train did not launch")) return;
    Bench::ReplayLevelEveryFrame(state, *w.rt, *w.game);
}
BENCHMARK(BM_PatternTrain_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
