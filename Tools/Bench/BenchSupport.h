// Set-up shared by the benchmarks that run the whole shell headless:
//   ScratchDataFolder  a data folder of its own, so a benchmark never touches the player's
//                      progress (removed again at the end)
//   BatchingRenderer   the CPU half of drawing (meshes, batching) without a GPU, so a frame
//                      costs what it costs on the device's main thread short of the GL calls
//   Batching3DRenderer the same plus the CPU half of the 3D view (Render3D: camera, lights,
//                      culling, sorting, the shadow box), for the 3D games
//   HeadlessShell      the shell booted on "Main" in the headless runtime (1920 x 1080,
//                      manual clock at 60 fps, null audio device) drawn by the batching
//                      renderer, on a scratch data folder
//
//   GameBench          a headless shell with one game launched (the typed game at hand)
//
//   AllThreadsCpu      the CPU time of every thread of the process over a timed loop, per
//                      iteration (llvmpipe's rasteriser threads too): the work itself, which
//                      a loaded machine does not inflate the way it inflates the wall time
//
// and the timed loops that several games' benchmarks share: a held drag with the hint
// sweeping, a drop a frame that never finishes the level, and the level rebuilt a frame.
//
//   GameBench<BubblePopGame> w("bubblepop", "15_Game", 4, 2.3);
//   if (!Require(state, w.game, "Bubble Pop did not launch")) return;
//   for (auto _ : state) w.rt->Step();
#pragma once

#include "Core/IKidMiniGame.h"
#include "Core/KidDraggableItem.h"
#include "Core/KidGameApp.h"
#include "Engine/Render/Render3D.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/UiBatcher.h"
#include "Engine/Scene/Ref.h"
#include "Engine/Testing/Runtime.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace KidGameTavlo::Bench
{
struct ScratchDataFolder
{
    std::filesystem::path dir;
    explicit ScratchDataFolder(const char* tag);
    ~ScratchDataFolder();
    ScratchDataFolder(const ScratchDataFolder&) = delete;
    ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;
};

class BatchingRenderer final : public Engine::IRenderer
{
public:
    void RenderFrame(Engine::World& world) override { batcher.Build(world); }
    Engine::UiBatcher batcher;
};

class Batching3DRenderer final : public Engine::IRenderer
{
public:
    void RenderFrame(Engine::World& world) override
    {
        batcher.Build(world);
        view.Build(world);
    }
    Engine::UiBatcher batcher;
    Engine::Render3D view;
};

struct AllThreadsCpu
{
    AllThreadsCpu();
    // Untimed set-up inside the loop (between PauseTiming and ResumeTiming) left out.
    void Pause();
    void Resume();
    // Sets state's all_threads_ms counter: the process's CPU time since construction, short
    // of the pauses, in milliseconds per iteration.
    void Report(benchmark::State& state) const;
    double start = 0, paused = 0, pausedAt = 0;
};

// False, with the run marked as skipped for message, when what the benchmark needs is missing.
inline bool Require(benchmark::State& state, bool ok, const char* message)
{
    if (!ok) state.SkipWithError(message);
    return ok;
}

// The timed loop of one frame per iteration; every period frames, untimed, refresh() puts
// the scene back into the state being measured (before it runs out: bubbles leaving, a
// celebration ending).
void StepFramesRefreshingEvery(benchmark::State& state, Engine::Testing::Runtime& rt, int period,
                               const std::function<void()>& refresh);

// The timed loop of a held drag: piece pressed and moved to start, then one pointer move an
// iteration along the ellipse centre + (radii.x cos a, radii.y sin a), a = 0.05 rad a frame;
// every 120 frames (from the first), untimed, the game's hint is triggered again to keep its
// sweep running (the pick-up hid it). Released at release after the loop.
void DragAroundWithHint(benchmark::State& state, Engine::Testing::Runtime& rt, Core::IKidMiniGame& game,
                        Engine::Node* piece, Engine::Vec2 start, Engine::Vec2 centre, Engine::Vec2 radii,
                        Engine::Vec2 release);

using PieceList = std::vector<Engine::Ref<Core::KidDraggableItem>>;

// The timed loop of one drop an iteration that never finishes the level (the celebration is
// not the game's cost). Untimed: the level replayed when nearlyWon(), the last unlocked piece
// of pieces() pressed and held hover screen pixels away from target(piece). Timed: the
// release on target(piece), the frame of the drop.
void DropLastUnlockedPiece(benchmark::State& state, Engine::Testing::Runtime& rt, Core::IKidMiniGame& game,
                           const std::function<bool()>& nearlyWon,
                           const std::function<const PieceList&()>& pieces,
                           const std::function<Engine::Vec2(Core::KidDraggableItem*)>& target,
                           Engine::Vec2 hover);

// The timed loop of the level rebuilt (replay) and one frame stepped, an iteration.
void ReplayLevelEveryFrame(benchmark::State& state, Engine::Testing::Runtime& rt, Core::IKidMiniGame& game);

// Registers the game catalog and the shell's scenes (what a launch does first), muted unless
// withSound (see BenchSupport.cpp).
void RegisterShell(bool withSound = false);

// Empties the resource, font and clip caches, as at a real launch (cold start-up).
void DropCaches();

struct HeadlessShell
{
    // tag names the scratch data folder; seed, when given, seeds the shared random generator
    // before the boot so that every run sees the same layout; withSound boots it unmuted.
    explicit HeadlessShell(const char* tag, std::optional<uint64_t> seed = std::nullopt,
                           bool withSound = false);

    // Launches a game directly (no wipe) and steps settleSeconds; the running mini-game
    // (nullptr when it did not start).
    Core::IKidMiniGame* Launch(const char* gameId, int level, double settleSeconds);

    ScratchDataFolder data; // declared first: outlives the runtime
    std::unique_ptr<Engine::Testing::Runtime> rt;
    Core::KidGameApp* app = nullptr;
};

// A headless shell with one mini-game launched and settled; game is nullptr when it did not
// start (check with Require).
template <class Game> struct GameBench
{
    GameBench(const char* tag, const char* gameId, int level, double settleSeconds)
        : shell(tag), rt(shell.rt.get()),
          game(dynamic_cast<Game*>(shell.Launch(gameId, level, settleSeconds)))
    {
    }

    HeadlessShell shell;
    Engine::Testing::Runtime* rt;
    Game* game;
};
} // namespace KidGameTavlo::Bench
