/*
 * Boots the whole shell headless on a temporary data folder and runs the timed loops that the game
 * benchmarks share. A HeadlessShell switches the data folder first, then registers the scenes,
 * boots the main one and launches a game on request. The loops then drive that runtime through
 * steps, presses, moves and releases, pausing the benchmark's timer around set-up that is not to
 * be measured.
 */
#include "BenchSupport.h"

#include "Core/KidScenes.h"
#include "Core/KidUiFactory.h"
#include "Engine/Base/Random.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/PlayerPrefs.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Text/FontLibrary.h"
#include "Games/GameCatalog.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <unistd.h>

namespace KidGameTavlo::Bench
{
ScratchDataFolder::ScratchDataFolder(const char* tag)
{
    // The process id keeps benchmark processes running at the same time apart: tag "dressup" in
    // process 4242 gives tavlo_bench_dressup_4242.
    dir = std::filesystem::temp_directory_path() /
          (std::string("tavlo_bench_") + tag + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Engine::DataFolder::SetPath(dir.string());
    // Comes after SetPath, so that the preferences are read from the scratch folder.
    Engine::PlayerPrefs::Reload();
}

ScratchDataFolder::~ScratchDataFolder()
{
    // With an error_code, a failed removal is ignored instead of thrown; an exception leaving a
    // destructor would end the process.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

namespace
{
double ProcessCpuSeconds()
{
    timespec t{};
    // This clock adds up the CPU time of all the process's threads, so it can run faster than wall
    // time.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
} // namespace

AllThreadsCpu::AllThreadsCpu() : start(ProcessCpuSeconds()) {}

void AllThreadsCpu::Pause()
{
    pausedAt = ProcessCpuSeconds();
}

void AllThreadsCpu::Resume()
{
    // Needs a Pause before it, as pausedAt holds the last one; several pauses add up.
    paused += ProcessCpuSeconds() - pausedAt;
}

void AllThreadsCpu::Report(benchmark::State& state) const
{
    // 2.5 s of CPU since the start, 0.5 s of it paused, over 1000 iterations gives 2 ms. The max
    // avoids dividing by zero when no iteration ran.
    state.counters["all_threads_ms"] =
        benchmark::Counter((ProcessCpuSeconds() - start - paused) * 1e3 /
                           static_cast<double>(std::max<int64_t>(1, state.iterations())));
}

void StepFramesRefreshingEvery(benchmark::State& state, Engine::Testing::Runtime& rt, int period,
                               const std::function<void()>& refresh)
{
    int frame = 0;
    for (auto _ : state)
    {
        // Counts before testing, so with period 60 the first refresh precedes the 60th step: the
        // caller sets the scene up beforehand. period must not be 0.
        if (++frame % period == 0)
        {
            state.PauseTiming();
            refresh();
            state.ResumeTiming();
        }
        rt.Step();
    }
}

void DragAroundWithHint(benchmark::State& state, Engine::Testing::Runtime& rt, Core::IKidMiniGame& game,
                        Engine::Node* piece, Engine::Vec2 start, Engine::Vec2 centre, Engine::Vec2 radii,
                        Engine::Vec2 release)
{
    rt.Press(piece);
    rt.Move(start);
    int frame = 0;
    for (auto _ : state)
    {
        if (frame % 120 == 0)
        {
            state.PauseTiming();
            game.TriggerHint();
            state.ResumeTiming();
        }
        // One round of the ellipse takes about 126 frames (2 pi / 0.05).
        const float a = static_cast<float>(++frame) * 0.05f;
        rt.Move(Engine::Vec2{centre.x + radii.x * std::cos(a), centre.y + radii.y * std::sin(a)});
    }
    rt.Release(release);
}

void DropLastUnlockedPiece(benchmark::State& state, Engine::Testing::Runtime& rt, Core::IKidMiniGame& game,
                           const std::function<bool()>& nearlyWon,
                           const std::function<const PieceList&()>& pieces,
                           const std::function<Engine::Vec2(Core::KidDraggableItem*)>& target,
                           Engine::Vec2 hover)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        // Comes before the search, so that the piece and its target belong to the level as
        // replayed.
        if (nearlyWon()) game.ReplayLevel();
        Core::KidDraggableItem* piece = nullptr;
        // No break: the last match wins. With the last two of five locked, the third is taken. At
        // least one must be unlocked, since piece is dereferenced below.
        for (const auto& ref : pieces())
            if (ref && !ref->Locked) piece = ref.Get();
        const Engine::Vec2 to = target(piece);
        rt.Press(piece->GetNode());
        rt.Move(to + hover);
        state.ResumeTiming();
        rt.Release(to);
    }
}

void ReplayLevelEveryFrame(benchmark::State& state, Engine::Testing::Runtime& rt, Core::IKidMiniGame& game)
{
    for (auto _ : state)
    {
        // Left inside the timed region, as the rebuild is what is measured.
        game.ReplayLevel();
        rt.Step();
    }
}

void RegisterShell(bool withSound)
{
    Games::RegisterGameCatalog();
    // Muted unless asked: headless, the null audio device makes the main thread mix (and decode the
    // streamed clips of) all the world time since its last frame, the untimed set-up steps
    // included, and charged it to the timed frame (a drop frame read 3-4 ms, 90 % of it audio).
    // In the program the device's own thread mixes; the mixer and the first-play decode have
    // benchmarks of their own (Mix16Voices*, BM_Audio_FirstPlayDecode).
    Core::RegisterScenes({.muted = !withSound});
}

void DropCaches()
{
    Engine::Resources::ClearCache();
    Engine::FontLibrary::ClearCache();
    Core::KidUiFactory::ResetFontCache();
}

HeadlessShell::HeadlessShell(const char* tag, std::optional<uint64_t> seed, bool withSound) : data(tag)
{
    if (seed) Engine::Random::InitState(*seed);
    RegisterShell(withSound);
    rt = std::make_unique<Engine::Testing::Runtime>();
    rt->SetRenderer(std::make_unique<BatchingRenderer>());
    // Boots by scene name, so RegisterShell has to run first.
    rt->Boot(Core::MainSceneName);
    app = Core::KidGameApp::Instance();
}

Core::IKidMiniGame* HeadlessShell::Launch(const char* gameId, int level, double settleSeconds)
{
    // The null result travels through GameBench's dynamic_cast to game, where Require catches it.
    if (!app) return nullptr;
    app->LaunchGame(gameId, level);
    rt->StepSeconds(settleSeconds);
    return app->ActiveMiniGame();
}
} // namespace KidGameTavlo::Bench
