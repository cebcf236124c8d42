// Bubble Pop's busiest moments, headless (CPU batching renderer, null audio device), per frame:
//   BM_BubblePop_SixBubblesWithHint  six bubbles rising and swaying, the tap hint bobbing, and
//                                    the whole shell's frame (update, routines, layout)
//   BM_BubblePop_PopFrame            a frame in which a target bubble is tapped and popped
//   BM_BubblePop_LoadLevel           the frame that rebuilds a level (replay)
#include "Core/KidGameApp.h"
#include "Core/KidScenes.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/Render/UiBatcher.h"
#include "Engine/Testing/Runtime.h"
#include "Games/15_BubblePop/BubblePopGame.h"
#include "Games/GameCatalog.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace
{
using namespace KidGameTavlo;

// The CPU half of drawing (meshes, batching) without a GPU, so a frame costs what it costs
// on the device's main thread short of the GL calls.
class BatchingRenderer final : public Engine::IRenderer
{
public:
    void RenderFrame(Engine::World& world) override { batcher.Build(world); }
    Engine::UiBatcher batcher;
};
using Games::BubblePop::BubblePopGame;

struct BubblePopBenchWorld
{
    std::filesystem::path dataDir;
    std::unique_ptr<Engine::Testing::Runtime> rt;
    BubblePopGame* game = nullptr;

    explicit BubblePopBenchWorld(int level)
    {
        // Never touch the player's own progress.
        dataDir = std::filesystem::temp_directory_path() / ("tavlo_bench_bubblepop_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
        Engine::DataFolder::SetPath(dataDir.string());
        Engine::PlayerPrefs::Reload();
        Games::RegisterGameCatalog();
        Core::RegisterScenes();
        rt = std::make_unique<Engine::Testing::Runtime>();
        rt->SetRenderer(std::make_unique<BatchingRenderer>());
        rt->Boot(Core::MainSceneName);
        Core::KidGameApp* app = Core::KidGameApp::Instance();
        app->LaunchGame("15_Game", level);
        rt->StepSeconds(2.3); // six bubbles alive
        game = dynamic_cast<BubblePopGame*>(app->ActiveMiniGame());
    }
    ~BubblePopBenchWorld()
    {
        rt.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
};

void BM_BubblePop_SixBubblesWithHint(benchmark::State& state)
{
    BubblePopBenchWorld w(4); // the party level: the fastest bubbles
    if (!w.game)
    {
        state.SkipWithError("Bubble Pop did not launch");
        return;
    }
    int frame = 0;
    for (auto _ : state)
    {
        // Keep six on screen and the hint running: reload before bubbles start leaving.
        if (++frame % 60 == 0)
        {
            state.PauseTiming();
            w.game->LoadLevel(4);
            w.rt->StepSeconds(2.3);
            w.game->TriggerHint();
            state.ResumeTiming();
        }
        w.rt->Step();
    }
    state.counters["bubbles"] = static_cast<double>(w.game->Bubbles().size());
}
BENCHMARK(BM_BubblePop_SixBubblesWithHint)->Unit(benchmark::kMicrosecond);

void BM_BubblePop_PopFrame(benchmark::State& state)
{
    BubblePopBenchWorld w(4);
    if (!w.game)
    {
        state.SkipWithError("Bubble Pop did not launch");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        if (w.game->IsCompleted() || w.game->Bubbles().empty())
        {
            w.game->LoadLevel(4);
            w.rt->StepSeconds(2.3);
        }
        auto bubble = w.game->Bubbles().front();
        state.ResumeTiming();
        w.game->OnBubbleTapped(bubble);
        w.rt->Step();
    }
}
BENCHMARK(BM_BubblePop_PopFrame)->Unit(benchmark::kMicrosecond);

void BM_BubblePop_LoadLevel(benchmark::State& state)
{
    BubblePopBenchWorld w(0);
    if (!w.game)
    {
        state.SkipWithError("Bubble Pop did not launch");
        return;
    }
    for (auto _ : state)
    {
        w.game->ReplayLevel();
        w.rt->Step();
    }
}
BENCHMARK(BM_BubblePop_LoadLevel)->Unit(benchmark::kMicrosecond);
} // namespace
