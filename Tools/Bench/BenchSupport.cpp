#include "BenchSupport.h"

#include "Core/KidScenes.h"
#include "Core/KidUiFactory.h"
#include "Engine/Base/Random.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Text/FontLibrary.h"
#include "Games/GameCatalog.h"

#include <string>
#include <unistd.h>

namespace KidGameTavlo::Bench
{
ScratchDataFolder::ScratchDataFolder(const char* tag)
{
    dir = std::filesystem::temp_directory_path() /
          (std::string("tavlo_bench_") + tag + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Engine::DataFolder::SetPath(dir.string());
    Engine::PlayerPrefs::Reload();
}

ScratchDataFolder::~ScratchDataFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void StepFramesRefreshingEvery(benchmark::State& state, Engine::Testing::Runtime& rt, int period,
                               const std::function<void()>& refresh)
{
    int frame = 0;
    for (auto _ : state)
    {
        if (++frame % period == 0)
        {
            state.PauseTiming();
            refresh();
            state.ResumeTiming();
        }
        rt.Step();
    }
}

void RegisterShell()
{
    Games::RegisterGameCatalog();
    Core::RegisterScenes();
}

void DropCaches()
{
    Engine::Resources::ClearCache();
    Engine::FontLibrary::ClearCache();
    Core::KidUiFactory::ResetFontCache();
}

HeadlessShell::HeadlessShell(const char* tag, std::optional<uint64_t> seed) : data(tag)
{
    if (seed) Engine::Random::InitState(*seed);
    RegisterShell();
    rt = std::make_unique<Engine::Testing::Runtime>();
    rt->SetRenderer(std::make_unique<BatchingRenderer>());
    rt->Boot(Core::MainSceneName);
    app = Core::KidGameApp::Instance();
}

Core::IKidMiniGame* HeadlessShell::Launch(const char* gameId, int level, double settleSeconds)
{
    if (!app) return nullptr;
    app->LaunchGame(gameId, level);
    rt->StepSeconds(settleSeconds);
    return app->ActiveMiniGame();
}
} // namespace KidGameTavlo::Bench
