// The game's window: SDL2 video, a GL context of the GLES 3.0 class (an OpenGL ES 3.0
// context, else desktop GL 3.3 core; the renderer's shaders run on both), vsync, input and
// the frame loop.
//
// Opening fails, with one clear message in Error(), when there is no display (SDL finds no
// video device, or only the invisible "offscreen"/"dummy" drivers that nobody asked for
// through SDL_VIDEODRIVER), when no window opens or when no GL context of that class exists.
//
// The loop (Run) is the engine's FrameLoop (Engine/Scene/FrameLoop.h) with this window as its
// host: platform events -> World::Step -> renderer -> present, only for frames whose picture
// changed; between frames it sleeps in SDL_WaitEventTimeout until input, a routine deadline
// or the idle tick, and while something moves it paces frames to the display rate (vsync,
// and a timer for at most 60 frames a second). Expose, resize and restore redraw the
// picture. TAVLO_DRAW_EVERY_FRAME=1 draws every frame at the display rate (measuring the
// drawing cost).
// TAVLO_GL_PROFILE=core skips the OpenGL ES attempt (diagnostics). Should SDL report that the
// graphics device was reset (SDL_RENDER_DEVICE_RESET), the GL renderer Run draws with makes its
// objects again (GlRenderer::DeviceLost, DeviceRestored) and the picture is drawn anew.
//
// Quitting, and the child lock (WindowOptions::childLock, SetChildLock). The lock holds while
// it is switched on and the window is full screen:
//
//   what                                   unlocked          locked
//   -------------------------------------  ----------------  ------------------------------------
//   Ctrl+Q                                 quits             nothing
//   any other key                          nothing           nothing
//   close button, Alt+F4, SDL_QUIT         quits             onLockedRequest(Close), no quit
//   the window manager takes full screen   (a window)        full screen again,
//     away                                                   onLockedRequest(LeaveFullscreen)
//   minimise, iconify, show desktop        minimised         restored, full screen, raised,
//     (Super+D), hidden (a desktop switch)                   onLockedRequest(Hide)
//   focus lost (another window on top)     as it comes       raised again (at most once a
//                                                            second), full screen kept
//   SIGINT, SIGTERM, SIGHUP (logout)       quits             quits
//   RequestQuit() (the parents' Quit)      quits             quits
//   SetFullscreen(false) (the parents')    a window          a window, and so unlocked
//
// Each of these logs one "[Platform] child lock: ..." line. Keys the window manager keeps
// for itself (Alt+Tab and the like) stay its own: the window grabs no keyboard, so what they
// do is undone after the fact, as far as the window manager lets a window raise itself; a
// kiosk set-up turns them off (README). SDL's own minimise-on-focus-loss is switched off. SDL's own signal
// handlers are replaced by ones that only set a flag the next PumpEvents reads, so that a signal always quits
// while a close request can be refused.
#pragma once

#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Platform/Sdl/SdlInput.h"
#include "Engine/Scene/FrameLoop.h"

#include <functional>
#include <string>

struct SDL_Window;

namespace KidGameTavlo::Engine
{
class World;

struct WindowOptions
{
    std::string title = "Kid Game Tavlo";
    int width = 1280; // window size in screen coordinates (16:9 landscape by default)
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool childLock = false; // holds while full screen (see above)
};

// What the locked window refused, for the parental gate to ask about.
enum class LockedRequest
{
    Close,
    LeaveFullscreen,
    Hide
};

class SdlWindow final : public IFrameHost
{
public:
    SdlWindow();
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool Open(const WindowOptions& options);
    const std::string& Error() const { return _error; }
    GlDialect Dialect() const { return _dialect; }
    // The drawable size in pixels (what the world's screen is).
    void DrawableSize(int& width, int& height) const;

    // IFrameHost: SDL events into the world (false once quit was asked for), waiting, present.
    bool PumpEvents(World& world) override;
    void Present() override;
    bool WaitForEvent(double seconds) override;
    void Sleep(double seconds) override;
    bool Visible() const override;
    bool TakeRedraw() override;
    void Wake() override;

    // Runs frames until quit (or maxFrames > 0 frames): events, Step, render, present.
    // afterPresent runs after each presented frame with its count from 0 (start-up timing).
    void Run(World& world, IRenderer& renderer, int maxFrames = 0,
             const std::function<void(int frame)>& afterPresent = {});

    bool QuitRequested() const { return _quit; }
    // Quits at the next PumpEvents, locked or not (the parents' Quit).
    void RequestQuit() { _quit = true; }

    // The child lock's switch; Locked(): switched on and full screen.
    void SetChildLock(bool on) { _childLock = on; }
    bool ChildLockOn() const { return _childLock; }
    bool Locked() const { return _childLock && _fullscreen; }
    // Full screen (the desktop's size) or a window; the world's screen follows at the next
    // PumpEvents.
    bool Fullscreen() const { return _fullscreen; }
    void SetFullscreen(bool on);
    // Called from PumpEvents with what the lock refused.
    std::function<void(LockedRequest)> onLockedRequest;
    // Times the lock brought the window back (restored or raised), for tests and the log.
    int LockRestores() const { return _lockRestores; }
    // Draws and presents every frame at the display rate, changed or not (measuring the
    // drawing cost). Off by default; TAVLO_DRAW_EVERY_FRAME=1 turns it on.
    void SetDrawEveryFrame(bool on) { _drawEveryFrame = on; }

private:
    bool Fail(std::string message);
    void UpdateSize(World& world);
    void Refuse(LockedRequest request);
    void KeepFullscreen();
    void Unhide(const char* what);
    void KeepFocus();
    void ResetDevice();
    SDL_Window* _window = nullptr;
    GlRenderer* _gl = nullptr; // the renderer Run draws with, when it is the GL one
    void* _context = nullptr;
    GlDialect _dialect = GlDialect::Gles3;
    SdlPointerMapper _pointers;
    std::string _error;
    bool _quit = false;
    bool _videoInit = false;
    bool _redraw = false; // the window lost its picture (expose, resize, restore)
    bool _drawEveryFrame = false;
    bool _childLock = false;
    bool _fullscreen = false; // what the game asked for (the window manager may disagree)
    unsigned _lastRaise = 0;
    int _lockRestores = 0; // SDL ticks of the last raise after a focus loss
};
} // namespace KidGameTavlo::Engine
