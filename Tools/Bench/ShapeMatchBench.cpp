// Shape Match's busiest moments inside the hub, headless (CPU batching renderer, null audio
// device), per frame:
//   BM_ShapeMatch_GlideHomeAndBurst  a missed piece gliding back to its cell while the slot
//                                    of the piece just placed bounces and throws its stars,
//                                    the callout growing and the other pieces bobbing
//   BM_ShapeMatch_DragFrame          a frame of a held piece moving over the board (proximity
//                                    test and glow)
//   BM_ShapeMatch_LoadLevel          the frame that rebuilds the six-piece level (replay)
#include "BenchSupport.h"
#include "Core/KidGameApp.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/UI/RectUtility.h"
#include "Games/02_ShapeMatch/ShapeMatchController.h"
#include "Games/02_ShapeMatch/ShapeMatchMiniGameAdapter.h"
#include "Games/02_ShapeMatch/ShapeMatchPieceView.h"
#include "Games/02_ShapeMatch/ShapeMatchSlotView.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace KidGameTavlo;
using Games::ShapeMatch::ShapeMatchController;
using Games::ShapeMatch::ShapeMatchMiniGameAdapter;
using Games::ShapeMatch::ShapeMatchPieceView;

// The spring garden (six pieces), settled.
struct ShapeMatchBenchWorld : Bench::GameBench<ShapeMatchMiniGameAdapter>
{
    ShapeMatchBenchWorld() : GameBench("shapematch", "02_ShapeMatch", 5, 1.0) {}
    ShapeMatchController* Controller() const { return game ? game->Controller() : nullptr; }
};

Engine::Vec2 SlotScreen(ShapeMatchController* c, ShapeMatchPieceView* piece)
{
    return Engine::RectUtility::WorldToScreenPoint(c->FindSlotById(piece->PieceId())->GetNode()->Position());
}

// Places the first piece by a real drag and sends the second one home from far off, so the
// next frames have the glide, the bounce, the star burst and the callout all running.
void SetUpGlideAndBurst(Engine::Testing::Runtime& rt, ShapeMatchController* c)
{
    c->LoadLevel(5);
    rt.Step();
    auto pieces = c->ActivePieces();
    rt.Drag(Engine::Testing::Runtime::ScreenPointOf(pieces[0]->GetNode()), SlotScreen(c, pieces[0]), 4);
    rt.StepSeconds(0.17); // the snap lands: bounce and stars begin
    rt.Drag(Engine::Testing::Runtime::ScreenPointOf(pieces[1]->GetNode()), {300, 900}, 4);
}

void BM_ShapeMatch_GlideHomeAndBurst(benchmark::State& state)
{
    ShapeMatchBenchWorld w;
    ShapeMatchController* c = w.Controller();
    if (!Bench::Require(state, c && c->TotalLevelCount() == 6, "Shape Match did not launch with its catalog"))
        return;
    SetUpGlideAndBurst(*w.rt, c);
    // The glide lasts 0.24 s and the burst 0.55 s: set them up again every 12 frames.
    Bench::StepFramesRefreshingEvery(state, *w.rt, 12, [&] { SetUpGlideAndBurst(*w.rt, c); });
}
BENCHMARK(BM_ShapeMatch_GlideHomeAndBurst)->Unit(benchmark::kMicrosecond);

void BM_ShapeMatch_DragFrame(benchmark::State& state)
{
    ShapeMatchBenchWorld w;
    ShapeMatchController* c = w.Controller();
    if (!Bench::Require(state, c && c->TotalLevelCount() == 6, "Shape Match did not launch with its catalog"))
        return;
    ShapeMatchPieceView* piece = c->ActivePieces()[0];
    const Engine::Vec2 target = SlotScreen(c, piece);
    w.rt->Press(Engine::Testing::Runtime::ScreenPointOf(piece->GetNode()));
    int i = 0;
    for (auto _ : state)
        w.rt->Move(target + Engine::Vec2{static_cast<float>((i++ % 40) * 8 - 160), 0});
}
BENCHMARK(BM_ShapeMatch_DragFrame)->Unit(benchmark::kMicrosecond);

void BM_ShapeMatch_LoadLevel(benchmark::State& state)
{
    ShapeMatchBenchWorld w;
    ShapeMatchController* c = w.Controller();
    if (!Bench::Require(state, c != nullptr, "Shape Match did not launch")) return;
    Bench::ReplayLevelEveryFrame(state, *w.rt, *w.game);
}
BENCHMARK(BM_ShapeMatch_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
