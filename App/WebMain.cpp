// tavlo in the browser: the page's entry point (Web/index.html loads tavlo.js).
//
// Start-up, in the order the browser allows it:
//   1. the page's loader (Web/loader.js) has put the sprite table, fonts and small data into
//      /Resources before main runs
//   2. main reads the page's query ("?lang=en&mute&seed=7": the desktop flags without
//      dashes), asks for the atlases of the first screen's pictures (App/StartupSprites),
//      mounts the saved data folder from IndexedDB and returns
//   3. once both are here: WebGL 2 on the canvas, Web Audio, the browser's speech, the world
//      with the start-up scene "Main", and the frame loop of the page
//   4. once the menu is drawn: the other atlases and the sounds, filling in as they land
//
// Frames redraw only what changed, as on the desktop, over the last frame kept in the canvas
// itself (preserveDrawingBuffer) or, with TAVLO_WEB_FRAMEBUFFER=kept, in a target of the
// renderer's own, copied whole into the canvas each frame: on SwiftShader the browser's own
// copy of a preserved canvas costs less than ours (Tools/Perf/web_frames.mjs). The 3D view's
// scale goes by the GPU's frame times where the browser has the timer (WebFrameCost), by
// the frame intervals with TAVLO_WEB_GPU_TIMER=0 or without one. The desktop's measurement
// switches (TAVLO_FULL_REDRAW, TAVLO_3D_SCALE) and these come from the page's query
// ("?TAVLO_3D_SCALE=0.6"), where a page has no environment.
//
// Everything lives on the heap: the frame loop goes on after main returned.
#include "App/CommandLine.h"
#include "App/StartupSprites.h"
#include "Core/KidGameApp.h"
#include "Core/KidParentalGate.h"
#include "Core/KidProgressStore.h"
#include "Core/KidScenes.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Base/Log.h"
#include "Engine/Base/Random.h"
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Platform/Web/WebAudioDevice.h"
#include "Engine/Platform/Web/WebPage.h"
#include "Engine/Platform/Web/WebResources.h"
#include "Engine/Platform/Web/WebSpeech.h"
#include "Engine/Platform/Web/WebStorage.h"
#include "Engine/Render/Scene3DPass.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/World.h"
#include "Engine/Scene3D/Camera.h"
#include "Engine/Speech/SpeechEngine.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Testing/Showcase.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/UI/Graphic.h"
#include "Games/GameCatalog.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace KidGameTavlo;
using namespace KidGameTavlo::Engine;

namespace
{
constexpr const char* kResources = "/Resources";
constexpr const char* kDataFolder = "/data";

struct Game
{
    WebPage page;
    GlRenderer renderer;
    std::unique_ptr<World> world;
};
Game* g_game = nullptr;
long long g_partialFrames = 0; // drawn frames that redrew only what changed

// clang-format off
// The page's query as one string ("lang=en&mute").
EM_JS(char*, tavlo_page_query, (), {
    var q = String(location.search).substring(1);
    var n = lengthBytesUTF8(q) + 1;
    var p = _malloc(n);
    stringToUTF8(q, p, n);
    return p;
});

// Tells the page (and its tests) how far the game is: Module.tavloState.
EM_JS(void, tavlo_page_state, (const char* what, double ms), {
    Module.tavloState = Module.tavloState || {};
    Module.tavloState[UTF8ToString(what)] = ms;
    if (Module.onTavloState) Module.onTavloState(UTF8ToString(what), ms);
});
// Full screen through the page's Fullscreen API. The request comes a frame after the parent's
// tap, well inside the browser's user-activation window; a refusal is logged by the page.
EM_JS(int, tavlo_page_is_fullscreen, (), {
    return (document.fullscreenElement || document.webkitFullscreenElement) ? 1 : 0;
});
EM_JS(void, tavlo_page_set_fullscreen, (int on), {
    var el = document.documentElement;
    var p = null;
    if (on) {
        var req = el.requestFullscreen || el.webkitRequestFullscreen;
        if (req) p = req.call(el, { navigationUI: 'hide' });
        else console.warn('[Page] this browser has no Fullscreen API');
    } else {
        var exit = document.exitFullscreen || document.webkitExitFullscreen;
        if (exit && (document.fullscreenElement || document.webkitFullscreenElement)) p = exit.call(document);
    }
    if (p && p.catch) p.catch(function (e) { console.warn('[Page] full screen refused: ' + e); });
});
// The site's third-party notices (notices.html) in a new tab; where the browser refuses one
// (an installed app may), in this one.
EM_JS(void, tavlo_open_notices, (), {
    var tab = window.open('notices.html', '_blank');
    if (tab)
        tab.opener = null;
    else
        location.href = 'notices.html';
});
// clang-format on

bool Switch(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value && std::strcmp(value, "0") != 0;
}

// "lang=en&mute&seed=7" -> {"--lang", "en", "--mute", "--seed", "7"}; the measurement
// switches ("TAVLO_3D_SCALE=0.6") go into the environment.
std::vector<std::string> QueryArguments()
{
    char* raw = tavlo_page_query();
    std::string query(raw ? raw : "");
    std::free(raw);
    std::vector<std::string> args;
    std::stringstream in(query);
    std::string part;
    while (std::getline(in, part, '&'))
    {
        if (part.empty()) continue;
        const size_t eq = part.find('=');
        const std::string key = part.substr(0, eq);
        const std::string value = eq != std::string::npos ? part.substr(eq + 1) : "1";
        if (key == "TAVLO_FULL_REDRAW" || key == "TAVLO_3D_SCALE" || key == "TAVLO_WEB_FRAMEBUFFER" ||
            key == "TAVLO_WEB_GPU_TIMER")
        {
            ::setenv(key.c_str(), value.c_str(), 1);
            continue;
        }
        if (key != "lang" && key != "mute" && key != "seed") continue; // the page's own keys
        args.push_back("--" + key);
        if (eq != std::string::npos) args.push_back(part.substr(eq + 1));
    }
    return args;
}

// The time each frame gives to compressing atlases (Resources::CompressAtlasesFor): the
// frame's own work on a phone is well under 16 ms less this.
constexpr double kCompressMsPerFrame = 4.0;

// The value of one key of the page's query ("" when it is not there).
std::string PageQueryValue(const std::string& key)
{
    char* raw = tavlo_page_query();
    std::stringstream in(raw ? raw : "");
    std::free(raw);
    for (std::string part; std::getline(in, part, '&');)
        if (part.rfind(key + "=", 0) == 0) return part.substr(key.size() + 1);
    return "";
}

void FindNodes(const Node& node, const std::string& prefix, std::ostringstream& out, bool& first)
{
    if (!node.ActiveInHierarchy()) return;
    if (node.Name().rfind(prefix, 0) == 0)
    {
        Vec2 p{};
        bool onScreen = false;
        if (node.GetRect())
            onScreen = Testing::Runtime::ScreenPointOf(&node, p);
        else if (const Camera* camera = Camera::ForRendering(g_game->world.get()))
        {
            // A node of the 3D world: where the camera shows its origin, when in front of it.
            const Vec3 s = camera->WorldToScreenPoint(node.Position());
            p = s.xy();
            onScreen = s.z > 0;
        }
        if (onScreen)
        {
            // Drawable pixels, y up -> CSS pixels of the page, y down.
            int w = 0, h = 0;
            g_game->page.DrawableSize(w, h);
            const double ratio = emscripten_get_device_pixel_ratio();
            const double scale = ratio > 0 ? std::min(ratio, WebPage::kMaxPixelRatio) : 1.0;
            out << (first ? "" : ",") << "{\"name\":\"" << node.Name() << "\",\"x\":" << p.x / scale
                << ",\"y\":" << (h - p.y) / scale;
            if (const Text* text = node.GetComponent<Text>())
            {
                out << ",\"text\":\"";
                for (char c : text->GetText())
                    if (c == '"' || c == '\\')
                        out << '\\' << c;
                    else if (static_cast<unsigned char>(c) >= 0x20)
                        out << c;
                out << "\"";
            }
            out << "}";
            first = false;
        }
    }
    for (const auto& child : node.Children())
        FindNodes(*child, prefix, out, first);
}
} // namespace

// For the page's tests: frames the world has run (a hidden page runs none).
extern "C" EMSCRIPTEN_KEEPALIVE int tavlo_web_frames()
{
    return g_game && g_game->world ? g_game->world->FrameCount() : 0;
}

// For the page's tests and measurements: frames drawn and drawn in part, what the last drawn
// frames cost (WebFrameCost: ms of the page's work, of the GPU, and the cost the 3D view
// goes by) and the 3D view's resolution scale, as JSON; the caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* tavlo_web_frame_stats()
{
    std::ostringstream out;
    if (g_game)
    {
        const WebFrameCost& cost = g_game->page.FrameCost();
        const auto* view = dynamic_cast<const Scene3DPass*>(g_game->renderer.FindPass(Scene3DPass::kName));
        out << "{\"drawn\":" << g_game->renderer.DrawnFrameCount() << ",\"partial\":" << g_partialFrames
            << ",\"workMs\":" << cost.LastWorkMs() << ",\"gpuMs\":" << cost.LastGpuMs()
            << ",\"costMs\":" << cost.LastCostMs() << ",\"costFrom\":\""
            << (cost.HasGpuTimer() ? "gpu timer" : "frame interval")
            << "\",\"scale3d\":" << (view ? view->Cpu().resolutionScale : 1.0f) << "}";
    }
    else
        out << "null";
    const std::string text = out.str();
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// For the page's tests (Web/test): the active nodes whose names start with prefix, with their
// centres in CSS pixels of the page (a 3D node: its origin as the camera shows it) and the
// text of a text node, as a JSON array; the caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* tavlo_web_find(const char* prefix)
{
    std::ostringstream out;
    out << "[";
    bool first = true;
    if (g_game && g_game->world && prefix)
        for (const auto& root : g_game->world->Roots())
            FindNodes(*root, prefix, out, first);
    out << "]";
    const std::string text = out.str();
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// For the page's tests (Web/test/voice-test.mjs): what was heard so far on the game's audio
// path (every play of a clip), oldest first, as a JSON array of {"clip", "node"}: the clip's
// name and the node of the source that played it. The caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* tavlo_web_heard()
{
    std::ostringstream out;
    out << "[";
    bool first = true;
    for (const PlayRecord& play : AudioSystem::Current().PlayLog())
    {
        if (!first) out << ",";
        first = false;
        // Clip and node names are our own resource and node names: no quotes or controls.
        out << "{\"clip\":\"" << play.clip << "\",\"node\":\"" << play.node << "\"}";
    }
    out << "]";
    const std::string text = out.str();
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

namespace
{
// The font library holds the bundled fonts in memory once it made its font: their files go.
void ForgetFontFiles()
{
    FontLibrary::BuiltinFont();
    const std::string folder = FontLibrary::BundledFolder();
    if (DIR* dir = ::opendir(folder.c_str()))
    {
        while (const dirent* e = ::readdir(dir))
            if (e->d_name[0] != '.') ForgetPageFile(folder + "/" + e->d_name);
        ::closedir(dir);
    }
}

// The whole fallback font lands after the first screen: the fonts take it in, its file goes.
void AddFullFallbackFont()
{
    if (FontLibrary::AddFullFallback()) LogInfo("App", "the whole fallback font is in");
    ForgetPageFile(FontLibrary::BundledFolder() + "/" + FontLibrary::FullFallbackName);
}

// The game starts when the saved data folder is loaded and the first screen's atlases are
// here, whichever comes last.
bool g_folderReady = false;
bool g_firstScreenReady = false;
void StartGame();
void StartWhenReady()
{
    if (g_folderReady && g_firstScreenReady && !g_game) StartGame();
}

void StartGame()
{
    g_game = new Game();
    const bool keep = !Switch("TAVLO_FULL_REDRAW");
    const char* framebuffer = std::getenv("TAVLO_WEB_FRAMEBUFFER");
    const bool preserved = keep && (!framebuffer || std::strcmp(framebuffer, "kept") != 0);
    g_game->page.preserveDrawingBuffer = preserved;
    const char* timer = std::getenv("TAVLO_WEB_GPU_TIMER");
    g_game->page.gpuFrameTimer = !timer || std::strcmp(timer, "0") != 0;
    if (!g_game->page.Open("#canvas"))
    {
        LogError("App", g_game->page.Error());
        tavlo_page_state("failed", emscripten_get_now());
        return;
    }
    // ?textures=etc2 (or rgba) forces the atlases' GPU form, as TAVLO_TEXTURES does on the
    // desktop: a check on a real tablet, whose renderer the automatic choice may not know.
    if (const std::string textures = PageQueryValue("textures"); !textures.empty())
        setenv("TAVLO_TEXTURES", textures.c_str(), 1);
    if (!g_game->renderer.Init(GlDialect::Gles3))
    {
        LogError("App", "the WebGL 2 context cannot run the renderer's shaders");
        tavlo_page_state("failed", emscripten_get_now());
        return;
    }
    g_game->renderer.SetKeepFrame(keep);
    g_game->renderer.SetFramebufferPreserved(preserved);
    InstallWebAudio();
    SpeechEngine::SetCurrent(std::make_shared<WebSpeech>());
    g_game->world = std::make_unique<World>();
    World& world = *g_game->world;
    world.clockJumpSeconds = World::kGameClockJumpSeconds;
    int w = 0, h = 0;
    g_game->page.DrawableSize(w, h);
    // Upright, the game lays itself out for the landscape it is turned to.
    if (h > w) std::swap(w, h);
    world.SetScreenSize(w > 0 ? w : 1280, h > 0 ? h : 720);
    const char* scene = SceneRegistry::Shared().CanLoad("Main") ? "Main" : Testing::kShowcaseScene;
    world.LoadScene(scene);
    // A hidden or closing page saves: the progress again, copied to IndexedDB.
    g_game->page.onHide = []
    {
        if (Core::KidGameApp* app = Core::KidGameApp::Instance(); app && app->Progress())
            app->Progress()->Save();
    };
    tavlo_page_state("started", emscripten_get_now());
    ForgetFontFiles();
    g_game->page.Run(world, g_game->renderer,
                     [](int frame)
                     {
                         if (g_game->renderer.LastFramePartial()) ++g_partialFrames;
                         // Atlases to compress for a GPU that takes ETC2: a few milliseconds
                         // after each frame (nothing to do elsewhere).
                         Resources::CompressAtlasesFor(kCompressMsPerFrame);
                         if (frame == 0)
                         {
                             const double now = emscripten_get_now();
                             LogInfo("App", "first frame drawn " + std::to_string(static_cast<int>(now)) +
                                                " ms after navigation (" +
                                                std::to_string(g_game->renderer.LastDrawCalls()) +
                                                " draw calls)");
                             tavlo_page_state("firstFrame", now);
                             // Everything else, while the menu plays.
                             FetchRemainingPageResources();
                             FetchPageResourcesNow({std::string("Fonts/") + FontLibrary::FullFallbackName},
                                                   &AddFullFallbackFont);
                         }
                     });
}
} // namespace

int main()
{
    try
    {
        App::CommandLine cl = App::ParseCommandLine(QueryArguments());
        if (!cl.error.empty()) LogWarning("App", "page query ignored: " + cl.error);
        Resources::SetRoot(kResources);
        FontLibrary::SetBundledFolder(std::string(kResources) + "/Fonts");
        ExpectPageResources();
        FetchPageResourcesNow(Resources::AtlasFilesOf(App::StartupSpriteNames()),
                              []
                              {
                                  g_firstScreenReady = true;
                                  StartWhenReady();
                              });
        if (cl.error.empty() && cl.seed) Random::InitState(*cl.seed);
        Testing::RegisterShowcaseScene();
        // The parents' panel has one line that opens the notices.
        // The parents' panel in a page: full screen both ways, no Quit, the device's own lock,
        // the notices.
        Core::KidParentalGate::SetWindowHost(
            {.inPage = true,
             .isFullscreen = [] { return tavlo_page_is_fullscreen() != 0; },
             .setFullscreen = [](bool on) { tavlo_page_set_fullscreen(on ? 1 : 0); },
             .openNotices = [] { tavlo_open_notices(); }});
        // Speech only from a user gesture: the welcome waits for the first touch.
        Core::KidLaunchSettings shell = cl.error.empty() ? cl.shell : Core::KidLaunchSettings{};
        shell.welcomeAfterFirstTouch = true;
        Core::RegisterScenes(shell);
        Games::RegisterGameCatalog();
        MountPersistentFolder(kDataFolder,
                              [](bool)
                              {
                                  g_folderReady = true;
                                  StartWhenReady();
                              });
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "tavlo: stopped by an unexpected error: %s\n", e.what());
        return 1;
    }
    return 0;
}
