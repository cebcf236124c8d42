// The SDL window on SDL's offscreen video driver: quit keys, input reaching the world,
// resizing and a frame drawn through the window's own GL context.
#include "Engine/Events/EventSystem.h"
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Platform/Sdl/SdlWindow.h"
#include "Engine/Scene/World.h"
#include "Tests/Support/SkipUnlessCi.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace KidGameTavlo::Engine;

namespace
{
// The window is a member, so every test opens its own. gtest runs TearDown before it destroys the
// fixture, so the variable is already unset when the window closes.
struct WindowFixture : ::testing::Test
{
    SdlWindow window;
    void SetUp() override
    {
        // Set before Open, because SDL picks its video driver when video starts; the 1 replaces a
        // value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.width = 640;
        o.height = 360;
        // The macro returns from SetUp with a skip or a failure; either way gtest leaves out the
        // test body but still calls TearDown.
        if (!window.Open(o)) TAVLO_SKIP_UNLESS_CI("no window: " << window.Error());
    }
    void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }
    static void PushKey(SDL_Keycode key, Uint16 mod)
    {
        // SDL_PushEvent copies the event into its queue, so a local is enough; the braces zero the
        // fields not set here.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
};
} // namespace

TEST_F(WindowFixture, OnlyCtrlQAndCloseQuit)
{
    World world;
    PushKey(SDLK_q, 0);
    PushKey(SDLK_ESCAPE, 0);
    PushKey(SDLK_F4, KMOD_LALT);
    EXPECT_TRUE(window.PumpEvents(world)); // a child mashing keys does not quit
    PushKey(SDLK_q, KMOD_LCTRL);
    EXPECT_FALSE(window.PumpEvents(world));
    EXPECT_TRUE(window.QuitRequested());
}

TEST_F(WindowFixture, TouchesReachTheWorldAsPointersAndTheScreenFollowsTheWindow)
{
    World world;
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    // The id differs from the pointer number checked below, so the test also shows that the first
    // finger becomes pointer 0 whatever SDL calls it.
    e.tfinger.fingerId = 5;
    // SDL gives finger positions as fractions of the window, so this is its middle.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    SDL_PushEvent(&e);
    EXPECT_TRUE(window.PumpEvents(world));
    world.Events().DispatchQueued();
    EXPECT_TRUE(world.Events().IsPointerDown(0));
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    EXPECT_EQ(world.Screen().width, w);
    EXPECT_EQ(world.Screen().height, h);
}

TEST_F(WindowFixture, RunsFramesWithTheRendererInTheWindowsContext)
{
    World world;
    GlRenderer renderer;
    ASSERT_TRUE(renderer.Init(window.Dialect()));
    renderer.clearColor = {0, 0.5f, 1, 1};
    int presented = 0;
    window.SetDrawEveryFrame(true);
    window.Run(world, renderer, 3, [&](int) { ++presented; });
    EXPECT_EQ(presented, 3);
    EXPECT_EQ(world.FrameCount(), 3);
    // By default a still world is drawn once; later frames run without drawing.
    window.SetDrawEveryFrame(false);
    presented = 0;
    // Frame 0 adds 1 and a later frame 100, so a total of 1 proves that frame 0 alone was drawn; a
    // second drawn frame would make it 101.
    window.Run(world, renderer, 3, [&](int frame) { presented += frame == 0 ? 1 : 100; });
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(world.FrameCount(), 6);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer.ReadPixels(px, w, h));
    // Green of the first pixel: 0.5 * 255 = 127.5, so the tolerance lets the driver round either
    // way.
    EXPECT_NEAR(px[1], 128, 2);
    EXPECT_EQ(px[2], 255);
}
