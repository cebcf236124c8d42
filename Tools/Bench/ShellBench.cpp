// The shell's start-up and the progress store's save:
//   BM_Shell_StartupHeadless/cold   boot of "Main" to its first frame (services, registry,
//                                   root canvas, menu) with the resource, font and clip caches
//                                   emptied first, as at a real launch; null renderer and audio
//   BM_Shell_StartupHeadless/warm   the same with the caches kept (what a relaunch costs)
//   (the same boot drawn by the GL renderer: ShellGlBench.cpp)
//   BM_Progress_Save                one save of a store holding all 89 levels: JSON text,
//                                   preference file and progress file, both written crash-safely
//   BM_Progress_Load                one load of that store (preferences read again from disk,
//                                   then the progress file read, parsed and applied)
//   BM_Font_LoadBuiltin             the bundled font read from its files and made ready for
//                                   glyphs (regular, bold and the fallback face)
#include "BenchSupport.h"
#include "Core/KidGameApp.h"
#include "Core/KidProgressStore.h"
#include "Core/KidScenes.h"
#include "Core/KidUiFactory.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Text/FontLibrary.h"
#include "Games/GameCatalog.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using namespace KidGameTavlo;

using Bench::DropCaches;
using Bench::ScratchDataFolder;

void BM_Shell_StartupHeadless(benchmark::State& state)
{
    const bool cold = state.range(0) != 0;
    ScratchDataFolder data("shell");
    Bench::RegisterShell();
    for (auto _ : state)
    {
        state.PauseTiming();
        if (cold) DropCaches();
        state.ResumeTiming();
        auto rt = std::make_unique<Engine::Testing::Runtime>();
        rt->Boot(Core::MainSceneName);
        if (!Core::KidGameApp::Instance())
        {
            state.SkipWithError("the shell did not start");
            break;
        }
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Shell_StartupHeadless)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Progress_Save(benchmark::State& state)
{
    ScratchDataFolder data("progress");
    Core::KidProgressStore store;
    store.Load();
    const auto catalog = Games::BuildGameCatalog();
    for (const auto& game : catalog)
        for (int level = 0; level < game.LevelCount; ++level)
            store.MarkLevelCompleted(game.Id, level);
    bool muted = false;
    for (auto _ : state)
    {
        muted = !muted;
        store.SetIsMuted(muted); // stores and saves
    }
    state.counters["levels"] = store.GetTotalCompletedLevels();
    state.counters["bytes"] = static_cast<double>(Core::KidProgressStore::ToJson(store.Payload()).size());
}
BENCHMARK(BM_Progress_Save)->Unit(benchmark::kMicrosecond);

void BM_Progress_Load(benchmark::State& state)
{
    ScratchDataFolder data("progress_load");
    {
        Core::KidProgressStore store;
        store.Load();
        for (const auto& game : Games::BuildGameCatalog())
            for (int level = 0; level < game.LevelCount; ++level)
                store.MarkLevelCompleted(game.Id, level);
    }
    int total = 0;
    for (auto _ : state)
    {
        Engine::PlayerPrefs::Reload();
        Core::KidProgressStore store;
        store.Load();
        total = store.GetTotalCompletedLevels();
        benchmark::DoNotOptimize(total);
    }
    state.counters["levels"] = total;
}
BENCHMARK(BM_Progress_Load)->Unit(benchmark::kMicrosecond);

void BM_Font_LoadBuiltin(benchmark::State& state)
{
    for (auto _ : state)
    {
        Engine::FontLibrary::ClearCache();
        auto font = Engine::FontLibrary::BuiltinFont();
        benchmark::DoNotOptimize(font.get());
    }
}
BENCHMARK(BM_Font_LoadBuiltin)->Unit(benchmark::kMicrosecond);
} // namespace
