// SDL events to pointers.
#include "Engine/Platform/Sdl/SdlInput.h"

#include <gtest/gtest.h>

using namespace KidGameTavlo::Engine;

namespace
{
// Motion and button events are different members of the SDL_Event union, so the type decides which
// one is filled. Passing SDL_TOUCH_MOUSEID as `which` marks the event as one SDL made from a
// touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION)
    {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    }
    else
    {
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}
// Unlike Mouse, x and y are fractions of the window from 0 to 1, as SDL reports touches, not
// points.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
} // namespace

TEST(SdlInput, MouseIsPointerMinusOneWithYUpInDrawablePixels)
{
    SdlPointerMapper m;
    m.SetWindowSize(960, 540, 1920, 1080);                      // a high-density screen: 2 pixels per point
    EXPECT_TRUE(m.Map(Mouse(SDL_MOUSEMOTION, 10, 10)).empty()); // hover: nothing
    auto down = m.Map(Mouse(SDL_MOUSEBUTTONDOWN, 100, 40));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].pointerId, -1);
    EXPECT_EQ(down[0].phase, PointerPhase::Down);
    // x is 100 * 2 = 200; y is 40 * 2 = 80 pixels from the top, so 1080 - 80 = 1000 from the
    // bottom.
    EXPECT_EQ(down[0].screenPosition, (Vec2{200, 1000}));
    // Both motion events leave the button state zero, so only the press before this one makes it a
    // Move instead of a hover.
    auto move = m.Map(Mouse(SDL_MOUSEMOTION, 110, 40));
    ASSERT_EQ(move.size(), 1u);
    EXPECT_EQ(move[0].phase, PointerPhase::Move);
    auto up = m.Map(Mouse(SDL_MOUSEBUTTONUP, 110, 540));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].screenPosition, (Vec2{220, 0}));
}

TEST(SdlInput, TouchIsNotDoubledAsMouseAndFingersTakeTheLowestFreeId)
{
    SdlPointerMapper m;
    m.SetWindowSize(1920, 1080, 1920, 1080);
    // The mouse events SDL makes from touches are dropped.
    EXPECT_TRUE(m.Map(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID)).empty());
    EXPECT_TRUE(m.Map(Mouse(SDL_MOUSEMOTION, 6, 6, SDL_TOUCH_MOUSEID)).empty());
    auto a = m.Map(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    auto b = m.Map(Finger(SDL_FINGERDOWN, 12, 0.1f, 0.1f));
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].pointerId, 0);
    // 0.5 * 1920 = 960, and 1080 - 0.25 * 1080 = 810.
    EXPECT_EQ(a[0].screenPosition, (Vec2{960, 810}));
    EXPECT_EQ(b[0].pointerId, 1);
    auto up = m.Map(Finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].pointerId, 0);
    // The next finger reuses id 0; a finger SDL never reported down is ignored.
    EXPECT_EQ(m.Map(Finger(SDL_FINGERDOWN, 99, 0.2f, 0.2f))[0].pointerId, 0);
    EXPECT_TRUE(m.Map(Finger(SDL_FINGERMOTION, 1234, 0.2f, 0.2f)).empty());
    // Finger 12 keeps id 1 for as long as it is down, even though id 0 was freed and taken again
    // meanwhile.
    EXPECT_EQ(m.Map(Finger(SDL_FINGERMOTION, 12, 0.2f, 0.2f))[0].pointerId, 1);
    // Losing focus cancels every pointer still down.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    auto cancelled = m.Map(focus);
    // Fingers 99 and 12 are still down; 77 was lifted earlier and gets no Cancel.
    EXPECT_EQ(cancelled.size(), 2u);
    for (auto& p : cancelled)
        EXPECT_EQ(p.phase, PointerPhase::Cancel);
    EXPECT_EQ(m.ActiveTouches(), 0);
}
