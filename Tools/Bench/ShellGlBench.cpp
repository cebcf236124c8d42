// The shell's start-up drawn for real:
//   BM_Shell_StartupOffscreenGl     boot of "Main" to the first frame drawn by the GL renderer
//                                   (EGL surfaceless, llvmpipe without a GPU), caches emptied,
//                                   shaders compiled and textures uploaded inside the
//                                   measurement
//   BM_ShellGl_Frame/<screen>       one GL frame of a still screen at 1920 x 1080 on the
//                                   offscreen context (llvmpipe: the rasteriser is the cost),
//                                   synchronised by reading one pixel back; screens: 0 the
//                                   menu, 1 its second page, 2 the level grid, 3 Colour Sort,
//                                   4 Bubble Pop, 5 the celebration. Counters: draw calls and
//                                   the fragments of the frame in screens (UiBatcher's count).
//                                   Run with LP_NUM_THREADS=2 for a two-core machine; set
//                                   TAVLO_BENCH_WHOLE_LAYERS=1 to draw every layer whole (the
//                                   frame before hidden layers were cut away)
//   BM_ShellGl_OpenScreen/<screen>  the first frame of a screen opened from the still menu,
//                                   with the caches emptied and only the menu's atlases decoded
//                                   (as in the game): what a tap waits for (atlases decoded and
//                                   uploaded, the screen built and drawn). Screens: 0 the
//                                   Connect the Dots level grid (thumbnails from five atlases),
//                                   1 Colour Sort, 2 Bubble Pop
//   BM_ShellGl_EnterGame/<game>     a game entered right after another, as a child does it:
//                                   the previous game's level 1 (the game before it in the
//                                   catalog), its Menu button, the card (pressed a tenth of a
//                                   second, released: the level grid opens),
//                                   then the first level card, launched at the wipe's midpoint.
//                                   Counters: grid_frame_ms (the grid's first frame),
//                                   level_frame_ms (the frame that mounts and draws the level)
//                                   and worst_frame_ms (the longest frame from the Menu button
//                                   to half a second into the level), wall time with the GL
//                                   frame finished
//   TAVLO_BENCH_RESOURCES=DIR       the shells of these benchmarks load another baked folder
//                                   (to compare atlas layouts)
//   BM_ShellGl_RssAfterBoot         resident memory (MiB, counter rss_mib) of this process
//                                   once the menu is drawn by the GL renderer, the atlases
//                                   uploaded (what is left of their CPU copies included), and
//                                   before the GL renderer drew anything (rss_before_gl_mib);
//                                   run it alone (--benchmark_filter) for a clean figure
#include "BenchSupport.h"
#include "Core/KidGameApp.h"
#include "Core/KidGameChrome.h"
#include "Core/KidLevelSelectView.h"
#include "Core/KidMainMenuView.h"
#include "Core/KidScenes.h"
#include "Engine/Platform/Egl/OffscreenGl.h"
#include "Engine/Platform/Egl/TourRunner.h"
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/Testing/Runtime.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <memory>
#include <vector>

namespace
{
using namespace KidGameTavlo;

using Bench::DropCaches;
using Bench::ScratchDataFolder;

void BM_Shell_StartupOffscreenGl(benchmark::State& state)
{
    ScratchDataFolder data("shell_gl");
    Bench::RegisterShell();
    Engine::OffscreenGl gl;
    if (!gl.Create(1920, 1080))
    {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        DropCaches();
        state.ResumeTiming();
        auto rt = std::make_unique<Engine::Testing::Runtime>();
        auto renderer = std::make_unique<Engine::GlRenderer>();
        if (!renderer->Init(gl.Dialect()))
        {
            state.SkipWithError("GL renderer did not initialise");
            break;
        }
        renderer->SetFramebuffer(gl.Framebuffer());
        rt->SetRenderer(std::move(renderer));
        rt->Boot(Core::MainSceneName);
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        rt->Renderer().ReadPixels(pixels, w, h); // waits for the frame to finish
        benchmark::DoNotOptimize(pixels.data());
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Shell_StartupOffscreenGl)->Unit(benchmark::kMillisecond)->Iterations(10);

// Empties the caches before a shell boots, so that its atlases are its own; the baked folder
// is TAVLO_BENCH_RESOURCES when set (another atlas layout), else the one beside the binary.
const char* Fresh(const char* tag)
{
    DropCaches();
    const char* dir = std::getenv("TAVLO_BENCH_RESOURCES");
    Engine::Resources::SetRoot(dir ? dir : "");
    return tag;
}

// The same, and the atlases the menu needs are decoded one by one as it asks for them, none
// beside them: what the game holds once its menu is up (it prefetches exactly those).
// BM_ShellGl_OpenScreen turns background decoding on again once the menu is drawn.
const char* FreshWithTheMenuAtlasesOnly(const char* tag)
{
    Fresh(tag);
    Engine::Resources::SetBackgroundDecoding(false);
    return tag;
}

// This process's resident memory in MiB.
double ResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key)
    {
        if (key == "VmRSS:")
        {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        std::getline(status, key);
    }
    return 0;
}

// The shell headless with the GL renderer on the shared offscreen context in place of the
// batching one; nullptr renderer when there is no GL.
struct GlShell
{
    Bench::HeadlessShell shell;
    Engine::GlRenderer* renderer = nullptr;

    double rssBeforeGl = 0; // MiB once booted on the batching renderer, atlases decoded

    // tag: a tag that went through Fresh or FreshWithTheMenuAtlasesOnly.
    explicit GlShell(const char* tag) : shell(tag, 7)
    {
        rssBeforeGl = ResidentMiB();
        Engine::OffscreenGl* gl = Engine::SharedOffscreenGl(1920, 1080);
        if (!gl) return;
        auto r = std::make_unique<Engine::GlRenderer>();
        if (!r->Init(gl->Dialect())) return;
        r->SetFramebuffer(gl->Framebuffer());
        if (const char* whole = std::getenv("TAVLO_BENCH_WHOLE_LAYERS"); whole && std::string(whole) == "1")
            r->Canvases().Batcher().SetCutHidden(false);
        renderer = r.get();
        shell.rt->SetRenderer(std::move(r));
        shell.rt->StepSeconds(1.0);
    }
    ~GlShell() { shell.rt.reset(); } // the renderer goes while the context is current
};

void BM_ShellGl_Frame(benchmark::State& state)
{
    GlShell w(Fresh("shell_gl_frame"));
    if (!Bench::Require(state, w.renderer != nullptr && w.shell.app != nullptr, "no GL shell")) return;
    Core::KidGameApp* app = w.shell.app;
    auto& rt = *w.shell.rt;
    switch (state.range(0))
    {
    case 1:
        app->MenuView()->ShowPage(1, false, 0);
        break;
    case 2:
        app->ShowLevelSelect(app->FindGame("01_ConnectDots"));
        break;
    case 3:
        app->LaunchGame("04_Game", 0);
        break;
    case 4:
        app->LaunchGame("15_Game", 0);
        break;
    case 5:
        app->LaunchGame("15_Game", 0);
        rt.StepSeconds(0.5);
        if (app->ActiveChrome()) app->ActiveChrome()->ShowLevelCompleted();
        break;
    default:
        break;
    }
    rt.StepSeconds(1.4);
    uint8_t pixel[4];
    for (auto _ : state)
    {
        w.renderer->RenderFrame(rt.GetWorld());
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel); // waits for the frame
        benchmark::DoNotOptimize(pixel[0]);
    }
    static const char* names[] = {"menu",        "menu_page2", "level_grid",
                                  "colour_sort", "bubble_pop", "celebration"};
    state.SetLabel(names[state.range(0)]);
    state.counters["draw_calls"] = w.renderer->LastDrawCalls();
    state.counters["fragments_screens"] =
        w.renderer->Canvases().Batcher().FragmentCount() / (1920.0 * 1080.0);
}
BENCHMARK(BM_ShellGl_Frame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

void BM_ShellGl_OpenScreen(benchmark::State& state)
{
    static const char* names[] = {"level_grid", "colour_sort", "bubble_pop"};
    for (auto _ : state)
    {
        state.PauseTiming();
        auto w = std::make_unique<GlShell>(FreshWithTheMenuAtlasesOnly("shell_gl_open"));
        Engine::Resources::SetBackgroundDecoding(true);
        if (!Bench::Require(state, w->renderer != nullptr && w->shell.app != nullptr, "no GL shell")) return;
        Core::KidGameApp* app = w->shell.app;
        auto& rt = *w->shell.rt;
        rt.StepSeconds(1.0); // the still menu
        state.ResumeTiming();
        switch (state.range(0))
        {
        case 0:
            app->ShowLevelSelect(app->FindGame("01_ConnectDots"));
            break;
        case 1:
            app->LaunchGame("04_Game", 0);
            break;
        default:
            app->LaunchGame("15_Game", 0);
            break;
        }
        rt.Step(1);
        uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel); // waits for the frame
        benchmark::DoNotOptimize(pixel[0]);
        state.PauseTiming();
        w.reset();
        Engine::Resources::SetRoot("");
        state.ResumeTiming();
    }
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_ShellGl_OpenScreen)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The first active node of that name (depth first under every root).
const Engine::Node* FindNode(Engine::Testing::Runtime& rt, const std::string& name)
{
    std::function<const Engine::Node*(const Engine::Node*)> find =
        [&](const Engine::Node* n) -> const Engine::Node*
    {
        if (!n || !n->ActiveInHierarchy()) return nullptr;
        if (n->Name() == name) return n;
        for (int i = 0; i < n->ChildCount(); ++i)
            if (const Engine::Node* hit = find(n->Child(i))) return hit;
        return nullptr;
    };
    for (const auto& root : rt.GetWorld().Roots())
        if (const Engine::Node* hit = find(root.get())) return hit;
    return nullptr;
}

void BM_ShellGl_EnterGame(benchmark::State& state)
{
    for (auto _ : state)
    {
        GlShell w(Fresh("shell_gl_enter"));
        if (!Bench::Require(state, w.renderer != nullptr && w.shell.app != nullptr, "no GL shell")) return;
        Core::KidGameApp* app = w.shell.app;
        auto& rt = *w.shell.rt;
        const auto& games = app->Games();
        const int n = static_cast<int>(games.size());
        const Core::KidGameDescriptor* game = games[static_cast<size_t>(state.range(0) % n)].get();
        const Core::KidGameDescriptor* before =
            games[static_cast<size_t>((state.range(0) + n - 1) % n)].get();
        state.SetLabel(game->Id);
        app->LaunchGame(before, 0);
        rt.StepSeconds(1.5);
        double worst = 0, inputMs = 0;
        auto frame = [&](const std::function<void()>& input)
        {
            const auto t0 = std::chrono::steady_clock::now();
            if (input) input();
            inputMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            rt.Step(1);
            uint8_t pixel[4];
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel); // waits for the frame
            benchmark::DoNotOptimize(pixel[0]);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            worst = std::max(worst, ms);
            return ms;
        };
        state.counters["menu_frame_ms"] = frame([&] { app->ShowMainMenu(false); });
        state.counters["menu_call_ms"] = inputMs;
        for (int i = 0; i < 30; ++i)
            frame(nullptr);
        state.counters["menu_worst_ms"] = worst;
        // The card pressed for a tenth of a second, then released (the click opens the grid).
        if (game->Order > 8) app->MenuView()->ShowPage(1, false, 0);
        for (int i = 0; i < 30; ++i)
            frame(nullptr);
        const Engine::Node* card = FindNode(rt, "GameCard_" + game->Id);
        if (!Bench::Require(state, card != nullptr, "no card")) return;
        frame([&] { rt.Press(card); });
        for (int i = 0; i < 5; ++i)
            frame(nullptr);
        state.counters["grid_frame_ms"] = frame([&] { rt.Release(card); });
        if (!Bench::Require(state, app->LevelSelectView() && app->LevelSelectView()->Game() == game,
                            "no grid"))
            return;
        for (int i = 0; i < 20; ++i)
            frame(nullptr);
        frame([&] { app->LaunchBehindWipe(game, 0); });
        double level = 0;
        for (int i = 0; i < 120 && app->ActiveGameDescriptor() != game; ++i)
            level = frame(nullptr);
        state.counters["level_frame_ms"] = level;
        for (int i = 0; i < 30; ++i)
            frame(nullptr);
        state.counters["worst_frame_ms"] = worst;
    }
}
BENCHMARK(BM_ShellGl_EnterGame)
    ->DenseRange(0, 14)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_ShellGl_RssAfterBoot(benchmark::State& state)
{
    for (auto _ : state)
    {
        GlShell w(Fresh("shell_gl_rss"));
        if (!Bench::Require(state, w.renderer != nullptr, "no GL shell")) return;
        state.counters["rss_mib"] = ResidentMiB();
        state.counters["rss_before_gl_mib"] = w.rssBeforeGl;
    }
}
BENCHMARK(BM_ShellGl_RssAfterBoot)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
