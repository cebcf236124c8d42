// The child lock on a real SDL window (SDL's offscreen driver) with real SDL key, window and
// finger events: every way out is refused while the window is locked in full screen and
// works through the parents' panel, as the app wires them (App/main.cpp).
#include "Core/KidGameApp.h"
#include "Core/KidParentalGate.h"
#include "Core/KidScenes.h"
#include "Engine/Events/EventSystem.h"
#include "Engine/Platform/Sdl/SdlWindow.h"
#include "Engine/Scene/World.h"
#include "Tests/Support/ShellFixture.h"
#include "Tests/Support/SkipUnlessCi.h"
#include "Tests/Support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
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
