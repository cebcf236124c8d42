// tavlo: the game. Reads the command line, sets up resources, fonts, audio and speech, then
// either renders the screenshot tour offscreen (--tour DIR) or opens the window and runs
// the start-up scene ("Main"; the engine showcase while the shell is not linked in).
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Platform/CommandLine.h"
#include "Engine/Platform/FontconfigFinder.h"
#include "Engine/Platform/GlRenderer.h"
#include "Engine/Platform/LaunchOptions.h"
#include "Engine/Platform/SdlWindow.h"
#include "Engine/Platform/TourRunner.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/World.h"
#include "Engine/Testing/Showcase.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/Tour/Tour.h"

#if __has_include("Core/KidScenes.h")
#include "Core/KidScenes.h"
#define TAVLO_HAS_SCENES 1
#endif
#if __has_include("Games/GameCatalog.h")
#include "Games/GameCatalog.h"
#define TAVLO_HAS_CATALOG 1
#endif
#if __has_include("Core/KidTourShots.h")
#include "Core/KidTourShots.h"
#define TAVLO_HAS_CORE_SHOTS 1
#endif
#if __has_include("Core/ShellTourShots.h")
#include "Core/ShellTourShots.h"
#define TAVLO_HAS_SHELL_SHOTS 1
#endif
#if __has_include("Core/MenuTourShots.h")
#include "Core/MenuTourShots.h"
#define TAVLO_HAS_MENU_SHOTS 1
#endif
#if __has_include("Games/GameTourShots.h")
#include "Games/GameTourShots.h"
#define TAVLO_HAS_GAME_SHOTS 1
#endif
#if __has_include("Engine/Platform/SdlAudioDevice.h")
#include "Engine/Platform/SdlAudioDevice.h"
#define TAVLO_HAS_AUDIO 1
#endif
#if __has_include("Engine/Platform/EspeakSpeech.h")
#include "Engine/Platform/EspeakSpeech.h"
#include "Engine/Speech/SpeechEngine.h"
#define TAVLO_HAS_SPEECH 1
#endif

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

using namespace KidGameTavlo;
using namespace KidGameTavlo::Engine;

namespace
{
const auto g_processStart = std::chrono::steady_clock::now();

double MillisecondsSinceStart()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_processStart).count();
}

void RegisterScenesAndShots(bool tour)
{
    Testing::RegisterShowcaseScene();
#ifdef TAVLO_HAS_SCENES
    Core::RegisterScenes();
#endif
#ifdef TAVLO_HAS_CATALOG
    Games::RegisterGameCatalog();
#endif
    if (!tour)
        return;
    RegisterEngineTourShots();
#ifdef TAVLO_HAS_CORE_SHOTS
    Core::RegisterCoreTourShots();
#endif
#ifdef TAVLO_HAS_SHELL_SHOTS
    Core::RegisterShellTourShots();
#endif
#ifdef TAVLO_HAS_MENU_SHOTS
    Core::RegisterMenuTourShots();
#endif
#ifdef TAVLO_HAS_GAME_SHOTS
    Games::RegisterGameTourShots();
#endif
}

int RunTourMode(const std::string& dir)
{
    // TAVLO_TOUR_FILTER=text renders only the shots whose names contain text.
    const char* filter = std::getenv("TAVLO_TOUR_FILTER");
    TourResult r = RunTour(dir, filter ? filter : "");
    if (!r.glAvailable)
    {
        std::fprintf(stderr, "tavlo: cannot render the tour: no offscreen OpenGL ES 3 (EGL surfaceless) is available\n");
        return 1;
    }
    std::printf("tavlo: %d screenshot(s) written to %s, %d failed\n", r.written, dir.c_str(), r.failed);
    return r.failed == 0 ? 0 : 1;
}

int RunGame(const CommandLine& cl)
{
    SdlWindow window;
    WindowOptions options;
    options.width = cl.width;
    options.height = cl.height;
    options.fullscreen = cl.fullscreen;
    if (!window.Open(options))
    {
        std::fprintf(stderr, "tavlo: %s\n", window.Error().c_str());
        return 1;
    }
    GlRenderer renderer;
    if (!renderer.Init(window.Dialect()))
    {
        std::fprintf(stderr, "tavlo: the OpenGL context cannot run the renderer's shaders\n");
        return 1;
    }
#ifdef TAVLO_HAS_AUDIO
    InstallSdlAudio();
#endif
#ifdef TAVLO_HAS_SPEECH
    SpeechEngine::SetCurrent(std::make_shared<EspeakSpeech>());
#endif
    World world;
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    world.SetScreenSize(w > 0 ? w : cl.width, h > 0 ? h : cl.height);
    world.Screen().fullscreen = cl.fullscreen;
    const char* scene = SceneRegistry::Shared().CanLoad("Main") ? "Main" : Testing::kShowcaseScene;
    world.LoadScene(scene);
    window.Run(world, renderer, cl.frames, [&](int frame) {
        if (frame == 0)
            LogInfo("App", "first frame presented " + std::to_string(static_cast<int>(MillisecondsSinceStart())) +
                               " ms after start (" + scene + ", " + std::to_string(renderer.LastDrawCalls()) +
                               " draw calls)");
    });
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    try
    {
        std::vector<std::string> args(argv + 1, argv + argc);
        CommandLine cl = ParseCommandLine(args);
        if (!cl.error.empty())
        {
            std::fprintf(stderr, "tavlo: %s\n%s\n", cl.error.c_str(), UsageLine());
            return 2;
        }
        if (cl.help)
        {
            std::printf("%s\n\n%s", UsageLine(), HelpText());
            return 0;
        }
        if (cl.version)
        {
            std::printf("tavlo %s\n", TAVLO_VERSION);
            return 0;
        }
        LaunchOptions::Current() = cl.launch;
        if (!cl.launch.resourcesDir.empty())
        {
            Resources::SetRoot(cl.launch.resourcesDir);
            FontLibrary::SetBundledFolder((std::filesystem::path(cl.launch.resourcesDir) / "Fonts").string());
        }
        if (!cl.launch.dataDir.empty())
            DataFolder::SetPath(cl.launch.dataDir);
        if (cl.launch.seed)
            Random::InitState(*cl.launch.seed);
        InstallFontconfigFinder();
        RegisterScenesAndShots(!cl.tourDir.empty());
        int status = cl.tourDir.empty() ? RunGame(cl) : RunTourMode(cl.tourDir);
        SDL_Quit();
        return status;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "tavlo: stopped by an unexpected error: %s\n", e.what());
        return 1;
    }
}
