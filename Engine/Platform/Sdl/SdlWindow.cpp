#include "Engine/Platform/Sdl/SdlWindow.h"

#include "Engine/Base/Log.h"
#include "Engine/Platform/Gl/GlErrorCheck.h"
#include "Engine/Platform/Sdl/SdlAudioDevice.h"
#include "Engine/Scene/World.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define TAVLO_ASK_X11_WINDOW_MANAGER 1
#endif

#include <cmath>
#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#include <semaphore.h>
#endif
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace KidGameTavlo::Engine
{
namespace
{
// Set by the signal handlers, read (and kept) by every window's PumpEvents.
volatile std::sig_atomic_t g_signalled = 0;
// Posted by the signal handlers (sem_post is safe there): a thread of its own then wakes
// the loop's wait for input, which a signal alone does not end.
sem_t g_signalPosted;

extern "C" void OnQuitSignal(int)
{
    g_signalled = 1;
    sem_post(&g_signalPosted);
}

void WakeOnSignals()
{
    for (;;)
    {
        if (sem_wait(&g_signalPosted) != 0) continue; // interrupted
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        SDL_PushEvent(&e);
    }
}

// A new window starts with no signal seen: until now the default handlers ran.
void InstallQuitSignals()
{
    static std::once_flag started;
    std::call_once(started,
                   []
                   {
                       sem_init(&g_signalPosted, 0, 0);
                       std::thread(WakeOnSignals).detach();
                   });
    g_signalled = 0;
    struct sigaction action
    {
    };
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &action, nullptr);
}
#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
// The leak check runs at exit, after the GL driver has been unloaded; what the driver's own
// globals still pointed at then looks leaked. In sanitizer builds the loaded GL drivers stay
// mapped to the end, so the check sees their memory as it is.
void PinGlDrivers()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*)
        {
            const char* name = info->dlpi_name;
            if (name && std::strstr(name, "_dri.so")) dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void PinGlDrivers() {}
#endif
#if defined(TAVLO_ASK_X11_WINDOW_MANAGER)
// Xlib, looked up in the library SDL already loaded (nothing links against it).
struct X11Calls
{
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*flush)(Display*) = nullptr;
    bool Ok() const { return internAtom && sendEvent && flush; }
};

const X11Calls& X11()
{
    static const X11Calls calls = []
    {
        X11Calls c;
        void* lib = SDL_LoadObject("libX11.so.6");
        if (!lib) return c;
        c.internAtom = reinterpret_cast<decltype(c.internAtom)>(SDL_LoadFunction(lib, "XInternAtom"));
        c.sendEvent = reinterpret_cast<decltype(c.sendEvent)>(SDL_LoadFunction(lib, "XSendEvent"));
        c.flush = reinterpret_cast<decltype(c.flush)>(SDL_LoadFunction(lib, "XFlush"));
        return c;
    }();
    return calls;
}

// An EWMH request to the window manager: a client message to the root window about `about`.
void AskRoot(Display* display, Window about, const char* type, long d0, long d1 = 0, long d2 = 0)
{
    const X11Calls& x = X11();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = display;
    e.xclient.window = about;
    e.xclient.message_type = x.internAtom(display, type, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = d0;
    e.xclient.data.l[1] = d1;
    e.xclient.data.l[2] = d2;
    x.sendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                &e);
}
#endif

// What a window cannot do for itself under X11 but may ask the window manager for: to leave
// "show desktop", to be on every desktop (so a desktop switch leaves it in view), and to be
// activated as a pager would ask (which a window manager honours across desktops). Elsewhere
// nothing.
void AskToBeShown(SDL_Window* window, bool activate)
{
#if defined(TAVLO_ASK_X11_WINDOW_MANAGER)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !X11().Ok())
        return;
    Display* display = info.info.x11.display;
    const Window self = info.info.x11.window;
    AskRoot(display, DefaultRootWindow(display), "_NET_SHOWING_DESKTOP", 0);
    AskRoot(display, self, "_NET_WM_DESKTOP", static_cast<long>(0xFFFFFFFFu), 2);
    if (activate) AskRoot(display, self, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0);
    X11().flush(display);
#else
    (void)window;
    (void)activate;
#endif
}
} // namespace

SdlWindow::SdlWindow()
{
    const char* every = std::getenv("TAVLO_DRAW_EVERY_FRAME");
    _drawEveryFrame = every && *every && std::strcmp(every, "0") != 0;
}

SdlWindow::~SdlWindow()
{
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    if (_videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Fail(std::string message)
{
    _error = std::move(message);
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    _context = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    return false;
}

bool SdlWindow::Open(const WindowOptions& options)
{
    // Touches must not arrive a second time as mouse events, nor the mouse as touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // Losing the focus never minimises the window by itself (the child lock wants it shown).
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A close request is a window event the lock may refuse; signals quit through our own
    // handlers (SDL's would make both one SDL_QUIT).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    InstallQuitSignals();
    _childLock = options.childLock;
    _fullscreen = options.fullscreen;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Fail(std::string("no display: SDL cannot start video (") + SDL_GetError() + ")");
    _videoInit = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) && !(asked && *asked))
        return Fail(std::string("no display: only SDL's invisible \"") + driver +
                    "\" video driver is available");

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int w = options.width > 0 ? options.width : 1280, h = options.height > 0 ? options.height : 720;

    struct Attempt
    {
        int profile, major, minor;
        GlDialect dialect;
        const char* name;
    };
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, GlDialect::Gles3, "OpenGL ES 3.0"},
                                {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, GlDialect::Core33, "OpenGL 3.3 core"}};
    // TAVLO_GL_PROFILE=core skips the ES attempt (to check the desktop path on a machine
    // where ES works).
    const char* profile = std::getenv("TAVLO_GL_PROFILE");
    bool coreOnly = profile && std::string(profile) == "core";
    std::string failures;
    const char* contextName = "";
    for (const Attempt& a : attempts)
    {
        if (coreOnly && a.dialect == GlDialect::Gles3) continue;
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        // No depth buffer in the window: the 2D screens never test depth, and a software
        // rasteriser keeps a window depth buffer resident (8 MB at 1080p) from the start. The 3D
        // view draws into a colour and depth target of its own while it shows and copies the
        // result in (a millisecond at 1080p on llvmpipe); it hands them back on 2D screens.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                   h, flags);
        if (!_window) return Fail(std::string("cannot open a window: ") + SDL_GetError());
        _context = SDL_GL_CreateContext(_window);
        if (_context)
        {
            _dialect = a.dialect;
            contextName = a.name;
            break;
        }
        failures += std::string(failures.empty() ? "" : "; ") + a.name + ": " + SDL_GetError();
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    if (!_context) return Fail("no OpenGL ES 3.0 or OpenGL 3.3 context (" + failures + ")");
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
    PinGlDrivers();
    InstallGlDebugMessages(SDL_GL_GetProcAddress);
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0)
        LogInfo("Platform", "vsync is not available; pacing frames with a timer");
    LogInfo("Platform", std::string("window on ") + (driver ? driver : "?") + ", " + contextName + ", " +
                            CurrentGlRendererName());
    if (Locked()) AskToBeShown(_window, false);
    return true;
}

void SdlWindow::DrawableSize(int& width, int& height) const
{
    width = height = 0;
    if (_window) SDL_GL_GetDrawableSize(_window, &width, &height);
}

void SdlWindow::UpdateSize(World& world)
{
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    _pointers.SetWindowSize(ww, wh, dw, dh);
    if (dw > 0 && dh > 0 && (world.Screen().width != dw || world.Screen().height != dh))
        world.SetScreenSize(dw, dh);
}

void SdlWindow::SetFullscreen(bool on)
{
    _fullscreen = on;
    if (_window && SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        LogWarning("Platform", std::string("cannot change full screen: ") + SDL_GetError());
    if (Locked()) AskToBeShown(_window, false);
    _redraw = true;
}

void SdlWindow::Refuse(LockedRequest request)
{
    LogInfo("Platform", request == LockedRequest::Close ? "child lock: the window stays open"
                                                        : "child lock: the window stays full screen");
    if (onLockedRequest) onLockedRequest(request);
}

// The window manager took full screen away (its own keys): while locked, put it back.
void SdlWindow::KeepFullscreen()
{
    if (!Locked() || (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0) return;
    SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    _redraw = true;
    Refuse(LockedRequest::LeaveFullscreen);
}

// Minimised or hidden while locked: shown, restored, full screen and on top again.
void SdlWindow::Unhide(const char* what)
{
    if (!Locked()) return;
    SDL_ShowWindow(_window);
    SDL_RestoreWindow(_window);
    SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_RaiseWindow(_window);
    AskToBeShown(_window, true);
    _redraw = true;
    ++_lockRestores;
    LogInfo("Platform",
            std::string("child lock: the window was ") + what + "; restored, full screen and raised");
    if (onLockedRequest) onLockedRequest(LockedRequest::Hide);
}

// Another window took the focus while locked: raise ours again, at most once a second, so
// that two windows that both want the top never spin.
void SdlWindow::KeepFocus()
{
    if (!Locked()) return;
    const Uint32 now = SDL_GetTicks();
    if (_lastRaise != 0 && now - _lastRaise < 1000) return;
    _lastRaise = now == 0 ? 1 : now;
    if ((SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) == 0)
        SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_RaiseWindow(_window);
    AskToBeShown(_window, true);
    _redraw = true;
    ++_lockRestores;
    LogInfo("Platform", "child lock: the window lost the focus; raised again");
}

bool SdlWindow::PumpEvents(World& world)
{
    if (!_window) return false;
    UpdateSize(world);
    SDL_Event e;
    while (SDL_PollEvent(&e))
    {
        switch (e.type)
        {
        case SDL_QUIT:
            if (Locked())
                Refuse(LockedRequest::Close);
            else
                _quit = true;
            break;
        case SDL_KEYDOWN:
            if (!Locked() && e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) _quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateSize(world);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
                e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED)
                _redraw = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
                e.window.event == SDL_WINDOWEVENT_RESTORED)
                KeepFullscreen();
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Unhide("minimised");
            if (e.window.event == SDL_WINDOWEVENT_HIDDEN) Unhide("hidden");
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) KeepFocus();
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            {
                if (Locked())
                    Refuse(LockedRequest::Close);
                else
                    _quit = true;
            }
            break;
        case SDL_AUDIODEVICEADDED:
        case SDL_AUDIODEVICEREMOVED:
            HandleSdlAudioEvent(e);
            break;
        case SDL_RENDER_DEVICE_RESET:
            ResetDevice();
            break;
        default:
            break;
        }
        for (const PointerInput& p : _pointers.Map(e))
            world.Events().Inject(p);
    }
    ServiceSdlAudio();
    if (g_signalled) _quit = true;
    world.Screen().fullscreen = _fullscreen;
    return !_quit;
}

void SdlWindow::ResetDevice()
{
    // The GPU lost every object of the context (a driver reset): the renderer lets go of its
    // own and makes them again, as a page does when its WebGL context comes back.
    LogWarning("Platform", "the graphics device was reset: the renderer makes its GL objects again");
    _redraw = true;
    if (!_gl) return;
    _gl->DeviceLost();
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
    _gl->DeviceRestored();
}

void SdlWindow::Present()
{
    if (_window) SDL_GL_SwapWindow(_window);
}

bool SdlWindow::WaitForEvent(double seconds)
{
    if (!std::isfinite(seconds))
    {
        // Nothing is due: sleep until input, a wake (RequestWake) or a quit signal.
        if (g_signalled) return true;
        return SDL_WaitEventTimeout(nullptr, -1) == 1;
    }
    // SDL counts whole milliseconds: round up, so the wait never ends before the deadline.
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 end =
        SDL_GetPerformanceCounter() + static_cast<Uint64>(seconds * static_cast<double>(frequency));
    for (;;)
    {
        if (g_signalled) return true;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now >= end) return false;
        const double left = static_cast<double>(end - now) / static_cast<double>(frequency);
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(left * 1000.0))) == 1) return true;
    }
}

void SdlWindow::Sleep(double seconds)
{
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(std::ceil(seconds * 1000.0)));
}

bool SdlWindow::Visible() const
{
    // A minimised window still runs the game (time, sound) but draws nothing.
    return _window && (SDL_GetWindowFlags(_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

void SdlWindow::Wake()
{
    // SDL_PushEvent is safe from any thread; the event itself carries nothing.
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

bool SdlWindow::TakeRedraw()
{
    return std::exchange(_redraw, false);
}

void SdlWindow::Run(World& world, IRenderer& renderer, int maxFrames,
                    const std::function<void(int)>& afterPresent)
{
    _gl = dynamic_cast<GlRenderer*>(&renderer);
    FrameLoop loop(world, renderer, *this);
    loop.drawEveryFrame = _drawEveryFrame;
    // A set number of frames ends even on a still screen.
    if (maxFrames > 0) loop.maxIdleSleep = 0.1;
    while ((maxFrames <= 0 || loop.FramesRun() < static_cast<uint64_t>(maxFrames)) && loop.RunFrame())
        if (loop.LastPresented() && afterPresent) afterPresent(static_cast<int>(loop.FramesPresented() - 1));
}
} // namespace KidGameTavlo::Engine
