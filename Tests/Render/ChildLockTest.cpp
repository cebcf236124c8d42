// The child lock on a real SDL window (SDL's offscreen driver) with real SDL key, window and
// finger events: every way out is refused while the window is locked in full screen and
// works through the parents' panel, as the app wires them (App/main.cpp).
#include "Core/KidGameApp.h"
#include "Core/KidParentalGate.h"
#include "Core/KidScenes.h"
#include "Engine/Events/EventSystem.h"
#include "Engine/Platform/Sdl/SdlWindow.h"
#include "Engine/Scene/World.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ShellFixture.h"
#include "Tests/Support/SkipUnlessCi.h"
#include "Tests/Support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace KidGameTavlo;
using namespace KidGameTavlo::Engine;

namespace
{
void PushKey(SDL_Keycode key, Uint16 mod)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}
void PushWindowEvent(SDL_Window* w, Uint8 event)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(w);
    SDL_PushEvent(&e);
}
void PushQuit()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}
// Every way a child (or a stray key) could end the game from the keyboard or the window.
void PushEveryQuitPath(SDL_Window* w)
{
    PushKey(SDLK_q, KMOD_LCTRL);
    PushKey(SDLK_w, KMOD_LCTRL);
    PushKey(SDLK_F4, KMOD_LALT);
    PushKey(SDLK_ESCAPE, 0);
    PushKey(SDLK_F11, 0);
    PushKey(SDLK_q, 0);
    PushWindowEvent(w, SDL_WINDOWEVENT_CLOSE); // the close button, Alt+F4 through the window manager
    PushQuit();
}

struct LockedWindow : KidGameTavlo::Testing::ShellTestBase
{
    SdlWindow window;
    std::vector<LockedRequest> refused;
    void Open(bool lock, bool fullscreen = true)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.width = 640;
        o.height = 360;
        o.fullscreen = fullscreen;
        o.childLock = lock;
        if (!window.Open(o)) TAVLO_SKIP_UNLESS_CI("no window: " << window.Error());
        window.onLockedRequest = [this](LockedRequest r) { refused.push_back(r); };
    }
    void TearDown() override
    {
        Core::KidParentalGate::SetWindowHost({});
        if (rt) TearDownShell();
        unsetenv("SDL_VIDEODRIVER");
    }
    SDL_Window* Sdl() const { return SDL_GL_GetCurrentWindow(); }
};
} // namespace

TEST_F(LockedWindow, EveryQuitPathIsRefusedWhileLockedAndRequestQuitStillQuits)
{
    Open(true);
    if (IsSkipped()) return;
    ASSERT_TRUE(window.Locked());
    World world;
    PushEveryQuitPath(Sdl());
    EXPECT_TRUE(window.PumpEvents(world));
    EXPECT_FALSE(window.QuitRequested());
    EXPECT_EQ(refused, (std::vector<LockedRequest>{LockedRequest::Close, LockedRequest::Close}));
    EXPECT_TRUE(world.Screen().fullscreen);
    window.RequestQuit(); // the parents' Quit
    EXPECT_FALSE(window.PumpEvents(world));
}

TEST_F(LockedWindow, TheWindowManagerTakingFullScreenAwayIsUndoneAndAsked)
{
    Open(true);
    if (IsSkipped()) return;
    World world;
    SDL_SetWindowFullscreen(Sdl(), 0); // as the window manager's own key would
    PushWindowEvent(Sdl(), SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(window.PumpEvents(world));
    EXPECT_NE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(refused, std::vector<LockedRequest>{LockedRequest::LeaveFullscreen});
    // Through the parents' panel the window leaves full screen, and is no longer locked.
    window.SetFullscreen(false);
    EXPECT_FALSE(window.Locked());
    EXPECT_TRUE(window.PumpEvents(world));
    EXPECT_FALSE(world.Screen().fullscreen);
    EXPECT_EQ(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN, 0u);
    PushWindowEvent(Sdl(), SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(window.PumpEvents(world));
}

TEST_F(LockedWindow, WithoutTheLockOrInAWindowCtrlQAndCloseQuit)
{
    struct Row
    {
        bool lock, fullscreen;
    };
    for (Row row : {Row{false, true}, Row{true, false}})
    {
        SCOPED_TRACE(testing::Message() << "lock " << row.lock << ", full screen " << row.fullscreen);
        SdlWindow w;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.width = 640;
        o.height = 360;
        o.fullscreen = row.fullscreen;
        o.childLock = row.lock;
        if (!w.Open(o)) TAVLO_SKIP_UNLESS_CI("no window: " << w.Error());
        World world;
        EXPECT_FALSE(w.Locked());
        PushKey(SDLK_ESCAPE, 0);
        EXPECT_TRUE(w.PumpEvents(world));
        PushKey(SDLK_q, KMOD_LCTRL);
        EXPECT_FALSE(w.PumpEvents(world));
    }
}

TEST_F(LockedWindow, ASignalQuitsEvenWhileLocked)
{
    Open(true);
    if (IsSkipped()) return;
    World world;
    std::raise(SIGTERM); // a logout or shutdown
    EXPECT_FALSE(window.PumpEvents(world));
}

// The game itself behind the locked window, wired as the app wires it: real finger events
// through the window reach the parents' button; the panel's Quit ends the loop.
TEST_F(LockedWindow, TheGameStaysUntilAParentHoldsTwoFingersAndTapsQuit)
{
    Open(true);
    if (IsSkipped()) return;
    SetUpShell(KidGameTavlo::Testing::MakeShellResources());
    NewRuntime(1920, 1080);
    Core::KidParentalGate::SetWindowHost({.quit = [this] { window.RequestQuit(); },
                                          .isFullscreen = [this] { return window.Fullscreen(); },
                                          .setFullscreen = [this](bool on) { window.SetFullscreen(on); }});
    window.onLockedRequest = [this](LockedRequest r)
    {
        refused.push_back(r);
        if (Core::KidGameApp* app = Core::KidGameApp::Instance())
            if (Core::KidParentalGate* gate = app->ParentalGate()) gate->AskFromWindow();
    };
    World& world = rt->GetWorld();
    ASSERT_TRUE(rt->Boot(Core::MainSceneName));
    Core::KidGameApp* app = Core::KidGameApp::Instance();
    ASSERT_NE(app, nullptr);
    auto frame = [&]
    {
        const bool running = window.PumpEvents(world);
        rt->Step();
        return running;
    };
    ASSERT_TRUE(frame()); // the window sets the screen's size
    rt->StepSeconds(0.5);
    auto finger = [&](Uint32 type, SDL_FingerID id, Vec2 at)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / static_cast<float>(world.Screen().width);
        e.tfinger.y = 1 - at.y / static_cast<float>(world.Screen().height);
        SDL_PushEvent(&e);
    };

    // Every quit path, a few times over, while the child plays: the game goes on.
    for (int i = 0; i < 3; ++i)
    {
        PushEveryQuitPath(Sdl());
        ASSERT_TRUE(frame());
    }
    EXPECT_EQ(refused.size(), 6u);

    const Vec2 corner =
        Engine::Testing::Runtime::ScreenPointOf(KidGameTavlo::Testing::FindNamed(world, "ParentsBtn"));
    const float up = 36.0f * static_cast<float>(world.Screen().height) / 1080.0f;
    finger(SDL_FINGERDOWN, 11, corner - Vec2{0, up});
    finger(SDL_FINGERDOWN, 12, corner + Vec2{0, up});
    for (int f = 0; f < 3.2 * 60; ++f)
        ASSERT_TRUE(frame());
    finger(SDL_FINGERUP, 12, corner + Vec2{0, up});
    finger(SDL_FINGERUP, 11, corner - Vec2{0, up});
    ASSERT_TRUE(frame());
    ASSERT_TRUE(app->ParentalGate()->PanelOpen());

    const Vec2 quit =
        Engine::Testing::Runtime::ScreenPointOf(KidGameTavlo::Testing::FindNamed(world, "GateQuitBtn"));
    finger(SDL_FINGERDOWN, 13, quit);
    ASSERT_TRUE(frame());
    finger(SDL_FINGERUP, 13, quit);
    frame();
    EXPECT_FALSE(frame());
    EXPECT_TRUE(window.QuitRequested());
}

// Minimised, hidden or losing the focus while locked (the window events as the window
// manager sends them): the window restores, raises itself and logs it; in a window nothing
// of the kind happens.
TEST_F(LockedWindow, AMinimisedOrHiddenWindowRestoresAndRaisesItselfWhileLocked)
{
    Open(true);
    if (IsSkipped()) return;
    World world;
    KidGameTavlo::Testing::LogCapture logs;
    PushWindowEvent(Sdl(), SDL_WINDOWEVENT_MINIMIZED); // Super+D, iconify, a minimise request
    PushWindowEvent(Sdl(), SDL_WINDOWEVENT_HIDDEN);    // a desktop switch
    EXPECT_TRUE(window.PumpEvents(world));
    EXPECT_EQ(window.LockRestores(), 2);
    EXPECT_EQ(refused, (std::vector<LockedRequest>{LockedRequest::Hide, LockedRequest::Hide}));
    EXPECT_EQ(logs.Count("child lock: the window was minimised"), 1) << logs.Dump();
    EXPECT_EQ(logs.Count("child lock: the window was hidden"), 1);
    EXPECT_NE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN, 0u);
    // Focus lost: raised again, at most once a second.
    PushWindowEvent(Sdl(), SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(Sdl(), SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(window.PumpEvents(world));
    EXPECT_EQ(window.LockRestores(), 3);
    EXPECT_EQ(logs.Count("child lock: the window lost the focus"), 1);

    // Unlocked (the parents left full screen): a minimise is the window manager's.
    window.SetFullscreen(false);
    PushWindowEvent(Sdl(), SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(Sdl(), SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(window.PumpEvents(world));
    EXPECT_EQ(window.LockRestores(), 3);
}

namespace
{
// A child process this test started, ended by its pid.
struct Child
{
    pid_t pid = -1;
    ~Child()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

bool OnPath(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Xvfb on the display TAVLO_WM_TEST_DISPLAY names (a shared machine gives each developer
// one), else on one it picks itself (-displayfd): the display number, or -1.
int StartXvfb(Child& xvfb)
{
    if (const char* given = std::getenv("TAVLO_WM_TEST_DISPLAY"); given && *given)
    {
        const int display = std::atoi(given);
        xvfb.pid = fork();
        if (xvfb.pid == 0)
        {
            const std::string name = ":" + std::to_string(display);
            execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        return display;
    }
    int fds[2];
    if (pipe(fds) != 0) return -1;
    xvfb.pid = fork();
    if (xvfb.pid == 0)
    {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buffer[16] = {};
    const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    return n > 0 ? std::atoi(buffer) : -1;
}

bool Shell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}
} // namespace

// Under a real window manager (openbox on Xvfb): show desktop (Super+D), an iconify request
// and a switch to another desktop leave the locked window shown, in full screen.
TEST_F(LockedWindow, UnderOpenboxShowDesktopIconifyAndADesktopSwitchLeaveTheWindowShown)
{
    if (!OnPath("Xvfb") || !OnPath("openbox") || !OnPath("xdotool") || !OnPath("xprop"))
        TAVLO_SKIP_UNLESS_CI("no Xvfb, openbox, xdotool or xprop");
    if (IsSkipped()) return;
    Child xvfb, wm;
    const int display = StartXvfb(xvfb);
    ASSERT_GE(display, 0) << "Xvfb did not start";
    const std::string env = "DISPLAY=:" + std::to_string(display) + " ";
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i, SDL_Delay(50))
        up = Shell(env + "xprop -root >/dev/null 2>&1");
    ASSERT_TRUE(up) << "the X server did not come up";
    wm.pid = fork();
    if (wm.pid == 0)
    {
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        execlp("openbox", "openbox", static_cast<char*>(nullptr));
        _exit(127);
    }
    bool managed = false;
    for (int i = 0; i < 200 && !managed; ++i, SDL_Delay(50))
        managed = Shell(env + "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'");
    ASSERT_TRUE(managed) << "openbox did not take the display";

    setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SdlWindow window; // closes before the display goes
    WindowOptions o;
    o.width = 640;
    o.height = 360;
    o.fullscreen = true;
    o.childLock = true;
    ASSERT_TRUE(window.Open(o)) << window.Error();
    window.onLockedRequest = [this](LockedRequest r) { refused.push_back(r); };
    World world;
    auto pumpFor = [&](double seconds)
    {
        for (int i = 0; i < seconds * 100; ++i)
        {
            window.PumpEvents(world);
            SDL_Delay(10);
        }
    };
    auto shown = [&]
    { return (SDL_GetWindowFlags(Sdl()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0; };
    pumpFor(1.0);
    ASSERT_TRUE(shown());

    struct Step
    {
        const char* name;
        std::function<void()> act;
        bool restores; // false: the window is on every desktop, so nothing hides it
    };
    const Step steps[] = {
        {"Super+D (show desktop)", [&] { Shell(env + "xdotool key super+d"); }, true},
        {"an iconify request", [&] { SDL_MinimizeWindow(Sdl()); }, true},
        {"Ctrl+Alt+Right (the next desktop)", [&] { Shell(env + "xdotool key ctrl+alt+Right"); }, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        const int before = window.LockRestores();
        step.act();
        pumpFor(1.5);
        if (step.restores)
        {
            EXPECT_GT(window.LockRestores(), before) << "the lock saw nothing";
        }
        EXPECT_TRUE(shown());
        EXPECT_NE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN, 0u);
        // The window manager's own view: the window is mapped (viewable) on the desktop shown.
        EXPECT_TRUE(Shell(env + "xdotool search --onlyvisible --name 'Kid Game Tavlo' >/dev/null 2>&1"));
    }
    unsetenv("DISPLAY");
}
