// tavlo: the game. Reads the command line, sets up resources, fonts, audio and speech, then
// either renders the screenshot tour offscreen (--tour DIR) or opens the window and runs
// the start-up scene "Main".
#include "App/CommandLine.h"
#include "App/ResourceLocation.h"
#include "App/StartupSprites.h"
#include "Core/KidGameApp.h"
#include "Core/KidParentalGate.h"
#include "Core/KidScenes.h"
#include "Core/MenuTourShots.h"
#include "Core/ParentalGateTourShots.h"
#include "Core/ShellTourShots.h"
#include "Engine/Base/Allocator.h"
#include "Engine/Base/Log.h"
#include "Engine/Base/Random.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/ScratchFolder.h"
#include "Engine/Platform/Egl/TourRunner.h"
#include "Engine/Platform/Espeak/EspeakSpeech.h"
#include "Engine/Platform/Fontconfig/FontconfigFinder.h"
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Platform/Sdl/SdlAudioDevice.h"
#include "Engine/Platform/Sdl/SdlWindow.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/World.h"
#include "Engine/Speech/SpeechEngine.h"
#include "Engine/Testing/Showcase.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/Tour/Tour.h"
#include "Games/02_ShapeMatch/ShapeMatchEntry.h"
#include "Games/GameCatalog.h"
#include "Games/GameTourShots.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace KidGameTavlo;
using namespace KidGameTavlo::Engine;

namespace
{
// Initialised before main's body runs, so the measured start-up time also covers command-line
// parsing and resource set-up. The steady clock keeps the figure right even if the system time is
// changed meanwhile.
const auto g_processStart = std::chrono::steady_clock::now();

double MillisecondsSinceStart()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_processStart)
        .count();
}

void RegisterScenesAndShots(const App::CommandLine& cl, bool tour)
{
    Testing::RegisterShowcaseScene();
    Core::RegisterScenes(cl.shell);
    Games::RegisterGameCatalog();
    Games::ShapeMatch::RegisterShapeMatchScene();
    if (!tour) return;
    RegisterEngineTourShots();
    Core::RegisterShellTourShots();
    Core::RegisterMenuTourShots();
    Core::RegisterParentalGateTourShots();
    Games::RegisterGameTourShots();
}

int RunTourMode(const std::string& dir, bool ownDataFolder)
{
    // The tour plays and wins levels: unless a folder was given, it keeps that progress in a
    // scratch folder, never in the player's own.
    // The folder is private (0700, a name nobody can guess) and goes at the end; one a crashed
    // tour left behind goes at the next tour.
    std::optional<ScratchFolder> scratch;
    if (!ownDataFolder)
    {
        scratch.emplace("tavlo-tour");
        if (!scratch->Ok())
        {
            std::fprintf(stderr, "tavlo: cannot make a scratch data folder for the tour\n");
            return 1;
        }
        DataFolder::SetPath(scratch->Path());
    }

    // TAVLO_TOUR_FILTER=a,b renders only the shots whose names contain a or b.
    const char* filter = std::getenv("TAVLO_TOUR_FILTER");
    TourResult r = RunTour(dir, filter ? filter : "");
    if (!r.glAvailable)
    {
        std::fprintf(
            stderr,
            "tavlo: cannot render the tour: no offscreen OpenGL ES 3 (EGL surfaceless) is available\n");
        return 1;
    }
    std::printf("tavlo: %d screenshot(s) written to %s, %d failed\n", r.written, dir.c_str(), r.failed);
    return r.failed == 0 ? 0 : 1;
}

int RunGame(const App::CommandLine& cl)
{
    std::string phases;
    double phaseStart = MillisecondsSinceStart();
    auto phase = [&](const char* name)
    {
        const double now = MillisecondsSinceStart();
        phases += std::string(phases.empty() ? "" : ", ") + name + " " +
                  std::to_string(static_cast<int>(now - phaseStart));
        phaseStart = now;
    };
    phase("process");
    // The menu's atlases decode on worker threads while the window and its GL context open.
    Resources::PrefetchSprites(App::StartupSpriteNames());
    phase("prefetch");
    SdlWindow window;
    WindowOptions options;
    options.width = cl.width;
    options.height = cl.height;
    options.fullscreen = cl.fullscreen;
    options.childLock = cl.childLock;
    if (!window.Open(options))
    {
        std::fprintf(stderr, "tavlo: %s\n", window.Error().c_str());
        return 1;
    }
    phase("window");
    GlRenderer renderer;
    if (!renderer.Init(window.Dialect()))
    {
        std::fprintf(stderr, "tavlo: the OpenGL context cannot run the renderer's shaders\n");
        return 1;
    }
    // 2D frames redraw only what changed, over the last frame kept in a target of the
    // renderer's own; TAVLO_FULL_REDRAW=1 draws every frame whole (to compare the cost).
    const char* full = std::getenv("TAVLO_FULL_REDRAW");
    renderer.SetKeepFrame(!(full && *full && std::strcmp(full, "0") != 0));
    phase("renderer");
    InstallSdlAudio();
    phase("audio");
    SpeechEngine::SetCurrent(std::make_shared<EspeakSpeech>());
    phase("speech");
    // The parents' panel acts on this window; what the child lock refuses goes to the gate,
    // which shows where the parents' gesture starts.
    Core::KidParentalGate::SetWindowHost({.quit = [&window] { window.RequestQuit(); },
                                          .isFullscreen = [&window] { return window.Fullscreen(); },
                                          .setFullscreen = [&window](bool on) { window.SetFullscreen(on); }});
    window.onLockedRequest = [](LockedRequest)
    {
        if (Core::KidGameApp* app = Core::KidGameApp::Instance())
            if (Core::KidParentalGate* gate = app->ParentalGate()) gate->AskFromWindow();
    };
    World world;
    world.clockJumpSeconds = World::kGameClockJumpSeconds;
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    world.SetScreenSize(w > 0 ? w : cl.width, h > 0 ? h : cl.height);
    world.Screen().fullscreen = cl.fullscreen;
    const std::string scene = !cl.scene.empty()                         ? cl.scene
                              : SceneRegistry::Shared().CanLoad("Main") ? "Main"
                                                                        : Testing::kShowcaseScene;
    world.LoadScene(scene);
    phase("scene");
    if (window.Locked()) LogInfo("App", "child lock on (full screen; --no-lock switches it off)");
    // TAVLO_REDRAW_STATS=1: every 60 presented frames, how many redrew only what changed and
    // what share of the screen they redrew.
    const char* stats = std::getenv("TAVLO_REDRAW_STATS");
    const bool redrawStats = stats && *stats && std::strcmp(stats, "0") != 0;
    int partialFrames = 0;
    double redrawnShare = 0;
    window.Run(
        world, renderer, cl.frames,
        [&](int frame)
        {
            // Atlases decoded on this thread, to compress for a GPU that takes ETC2 (workers
            // compress the others): a few milliseconds after each drawn frame.
            Resources::CompressAtlasesFor(4.0);
            if (redrawStats)
            {
                if (renderer.LastFramePartial())
                    ++partialFrames, redrawnShare += static_cast<double>(renderer.LastRedrawnPixels()) /
                                                     std::max(1.0, static_cast<double>(world.Screen().width) *
                                                                       world.Screen().height);
                if (frame % 60 == 59)
                {
                    LogInfo("App",
                            std::to_string(partialFrames) + " of 60 frames redrawn in part (" +
                                std::to_string(partialFrames ? 100 * redrawnShare / partialFrames : 0) +
                                " % of the screen each)");
                    partialFrames = 0;
                    redrawnShare = 0;
                }
            }
            if (frame != 0) return;
            phase("frame");
            // The wall clock lets a launcher (Tools/Perf/measure.sh) count from exec,
            // loading the libraries included.
            const long long unixMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count();
            LogInfo("App",
                    "first frame presented " + std::to_string(static_cast<int>(MillisecondsSinceStart())) +
                        " ms after start (" + scene + ", " + std::to_string(renderer.LastDrawCalls()) +
                        " draw calls; " + phases + " ms; unix time " + std::to_string(unixMs) + " ms)");
        });
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    UseSeparateMappingsForLargeBlocks();
    try
    {
        std::vector<std::string> args(argv + 1, argv + argc);
        App::CommandLine cl = App::ParseCommandLine(args);
        if (!cl.error.empty())
        {
            std::fprintf(stderr, "tavlo: %s\n%s\n", cl.error.c_str(), App::UsageLine());
            return 2;
        }
        if (cl.help)
        {
            std::printf("%s\n\n%s", App::UsageLine(), App::HelpText());
            return 0;
        }
        if (cl.version)
        {
            std::printf("tavlo %s\n", TAVLO_VERSION);
            return 0;
        }
        // The folders and the seed go to the services that use them; --lang and --mute go to the
        // shell with the start-up scene, for this run only.
        // Resources: --resources, else TAVLO_RESOURCES, else beside the binary or under its
        // prefix (App/ResourceLocation.h).
        std::string resources = cl.resourcesDir;
        const char* resourcesEnv = std::getenv("TAVLO_RESOURCES");
        if (resources.empty() && !(resourcesEnv && *resourcesEnv))
            resources = App::FindResourceFolder(App::BinaryFolder());
        if (!resources.empty())
        {
            Resources::SetRoot(resources);
            FontLibrary::SetBundledFolder((std::filesystem::path(resources) / "Fonts").string());
        }
        if (!cl.dataDir.empty()) DataFolder::SetPath(cl.dataDir);
        if (cl.seed) Random::InitState(*cl.seed);
        InstallFontconfigFinder();
        RegisterScenesAndShots(cl, !cl.tourDir.empty());
        if (!cl.scene.empty() && !SceneRegistry::Shared().CanLoad(cl.scene))
        {
            std::fprintf(stderr, "tavlo: there is no scene \"%s\"\n%s\n", cl.scene.c_str(), App::UsageLine());
            return 2;
        }
        int status = cl.tourDir.empty() ? RunGame(cl) : RunTourMode(cl.tourDir, !cl.dataDir.empty());
        SDL_Quit();
        return status;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "tavlo: stopped by an unexpected error: %s\n", e.what());
        return 1;
    }
}
