// The main menu and the level grid, headless (CPU batching renderer, null audio device), per
// frame of the whole shell:
//   BM_Menu_Idle             the first page at rest (header texts and eight cards)
//   BM_Menu_SwipeFrame       a finger dragging the card grid (pointer dispatch + layout)
//   BM_Menu_PageChange       the frame that turns the page (cards destroyed and rebuilt)
//   BM_LevelGrid_Dense       the 15-level grid at rest
#include "BenchSupport.h"
#include "Core/KidGameApp.h"
#include "Core/KidMainMenuView.h"
#include "Engine/Testing/Runtime.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace KidGameTavlo;

struct MenuBenchWorld
{
    Bench::HeadlessShell shell{"menu"};
    Engine::Testing::Runtime* rt = shell.rt.get();
    Core::KidGameApp* app = shell.app;

    MenuBenchWorld() { rt->StepSeconds(0.5); }
};

void BM_Menu_Idle(benchmark::State& state)
{
    MenuBenchWorld w;
    for (auto _ : state)
        w.rt->Step();
}
BENCHMARK(BM_Menu_Idle)->Unit(benchmark::kMicrosecond);

void BM_Menu_SwipeFrame(benchmark::State& state)
{
    MenuBenchWorld w;
    const Engine::Vec2 start{960, 600};
    w.rt->Press(start);
    w.rt->Move(start + Engine::Vec2{40, 0});
    float dx = 40;
    for (auto _ : state)
    {
        // Back and forth within the clamp, never releasing.
        dx = dx > 300 ? 40 : dx + 7;
        w.rt->Move(start + Engine::Vec2{dx, 0});
    }
}
BENCHMARK(BM_Menu_SwipeFrame)->Unit(benchmark::kMicrosecond);

void BM_Menu_PageChange(benchmark::State& state)
{
    MenuBenchWorld w;
    Core::KidMainMenuView* menu = w.app->MenuView();
    for (auto _ : state)
    {
        menu->ShowPage(menu->CurrentPage() + 1, false, 0);
        w.rt->Step();
    }
}
BENCHMARK(BM_Menu_PageChange)->Unit(benchmark::kMicrosecond);

void BM_LevelGrid_Dense(benchmark::State& state)
{
    MenuBenchWorld w;
    w.app->ShowLevelSelect(w.app->FindGame("01_ConnectDots"));
    w.rt->Step();
    for (auto _ : state)
        w.rt->Step();
}
BENCHMARK(BM_LevelGrid_Dense)->Unit(benchmark::kMicrosecond);
} // namespace
