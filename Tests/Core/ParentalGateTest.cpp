// The parental gate in the running shell, driven by pointer events: the two-finger (or mouse)
// hold on the main menu's parents' button, everything that must not pass it (a toddler's
// taps, long presses, swipes, mashing and palms from the monkey's pointer stream), the panel's
// Quit and full-screen buttons in both languages, and the prompt a window close shows.
#include "Core/KidGameApp.h"
#include "Core/KidMainMenuView.h"
#include "Core/KidParentalGate.h"
#include "Engine/Events/EventSystem.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "ShellTestFixture.h"
#include "Tools/Monkey/PointerStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace KidGameTavlo::Tests
{
using Core::KidGateHold;
using Core::KidParentalGate;
using Engine::Vec2;

namespace
{
// The window the panel acts on, recorded.
struct FakeWindow
{
    int quits = 0;
    bool fullscreen = true;
    std::vector<bool> fullscreenCalls;
};

class ParentalGateTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        KidParentalGate::SetWindowHost({.quit = [this] { ++window.quits; },
                                        .isFullscreen = [this] { return window.fullscreen; },
                                        .setFullscreen =
                                            [this](bool on)
                                        {
                                            window.fullscreenCalls.push_back(on);
                                            window.fullscreen = on;
                                        }});
        app = Boot();
        ASSERT_NE(app, nullptr);
        gate = app->ParentalGate();
        ASSERT_NE(gate, nullptr);
        StepSeconds(0.5);
        button = Named("ParentsBtn");
        ASSERT_NE(button, nullptr);
        corner = Engine::Testing::Runtime::ScreenPointOf(button);
    }
    void TearDown() override
    {
        KidParentalGate::SetWindowHost({});
        ShellTest::TearDown();
    }
    // Two fingertips on the button: one low, one high in its zone.
    Vec2 Low() const { return corner + Vec2{0, -40}; }
    Vec2 High() const { return corner + Vec2{0, 40}; }
    void LiftAll(const std::vector<int>& ids, Vec2 at)
    {
        for (int id : ids)
            if (world->Events().IsPointerDown(id)) rt->Release(at, id);
        Step(2);
    }

    FakeWindow window;
    Core::KidGameApp* app = nullptr;
    KidParentalGate* gate = nullptr;
    Engine::Node* button = nullptr;
    Vec2 corner;
};

struct GestureRow
{
    const char* name;
    bool passes;
    // Runs the gesture on the fixture's runtime (rt, the two fingertip points, a point off
    // the button).
    std::function<void(Engine::Testing::Runtime&, Vec2 low, Vec2 high, Vec2 away)> run;
};
} // namespace

TEST_F(ParentalGateTest, OnlyTwoStillFingersOrTheMouseHeldThreeSecondsPass)
{
    using Rt = Engine::Testing::Runtime;
    const std::vector<GestureRow> rows = {
        {"two fingers held 3 s", true,
         [](Rt& r, Vec2 low, Vec2 high, Vec2)
         {
             r.Press(low, 0);
             r.Press(high, 1);
             r.StepSeconds(3.1);
         }},
        {"two fingers lifted at 2.8 s", false,
         [](Rt& r, Vec2 low, Vec2 high, Vec2)
         {
             r.Press(low, 0);
             r.Press(high, 1);
             r.StepSeconds(2.8);
             r.Release(high, 1);
             r.Release(low, 0);
             r.StepSeconds(1);
         }},
        {"the mouse held 3 s", true,
         [](Rt& r, Vec2 low, Vec2, Vec2)
         {
             r.Press(low, -1);
             r.StepSeconds(3.1);
         }},
        {"the mouse released at 2.8 s", false,
         [](Rt& r, Vec2 low, Vec2, Vec2)
         {
             r.Press(low, -1);
             r.StepSeconds(2.8);
             r.Release(low, -1);
             r.StepSeconds(1);
         }},
        {"one finger held 6 s", false,
         [](Rt& r, Vec2 low, Vec2, Vec2)
         {
             r.Press(low, 0);
             r.StepSeconds(6);
         }},
        {"the second finger lifts at 2.5 s and lands again", false,
         [](Rt& r, Vec2 low, Vec2 high, Vec2)
         {
             r.Press(low, 0);
             r.Press(high, 1);
             r.StepSeconds(2.5);
             r.Release(high, 1);
             r.Press(high, 1);
             r.StepSeconds(4);
         }},
        {"the second finger 1.3 s after the first", false,
         [](Rt& r, Vec2 low, Vec2 high, Vec2)
         {
             r.Press(low, 0);
             r.StepSeconds(1.3);
             r.Press(high, 1);
             r.StepSeconds(4);
         }},
        {"a third finger on the button", false,
         [](Rt& r, Vec2 low, Vec2 high, Vec2)
         {
             r.Press(low, 0);
             r.Press(high, 1);
             r.Press((low + high) * 0.5f, 2);
             r.StepSeconds(4);
         }},
        {"a finger elsewhere on the screen", false,
         [](Rt& r, Vec2 low, Vec2 high, Vec2 away)
         {
             r.Press(low, 0);
             r.Press(high, 1);
             r.StepSeconds(1);
             r.Press(away, 2);
             r.StepSeconds(3);
         }},
        {"a finger slides 60 units", false,
         [](Rt& r, Vec2 low, Vec2 high, Vec2)
         {
             r.Press(low, 0);
             r.Press(high, 1);
             r.StepSeconds(1);
             r.Move(low + Vec2{60, 0}, 0);
             r.StepSeconds(3);
         }},
        {"fingers that rest still (a few units of jitter) pass", true,
         [](Rt& r, Vec2 low, Vec2 high, Vec2)
         {
             r.Press(low, 0);
             r.Press(high, 1);
             for (int i = 0; i < 6; ++i)
             {
                 r.Move(low + Vec2{static_cast<float>(i % 3) * 4, 3}, 0);
                 r.StepSeconds(0.55);
             }
         }},
        {"a palm: seven contacts over the corner, held", false,
         [](Rt& r, Vec2 low, Vec2, Vec2)
         {
             for (int i = 0; i < 7; ++i)
                 r.Press(low + Vec2{static_cast<float>(i % 3) * 70 - 20, static_cast<float>(i / 3) * 60}, i);
             r.StepSeconds(5);
         }},
    };
    const Vec2 away{960, 540};
    for (const GestureRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.run(*rt, Low(), High(), away);
        EXPECT_EQ(gate->PanelOpen(), row.passes);
        EXPECT_EQ(window.quits, 0); // the gesture alone never quits
        gate->ClosePanel();
        LiftAll({-1, 0, 1, 2, 3, 4, 5, 6}, away);
        StepSeconds(0.3);
        ASSERT_TRUE(app->MenuView()->GetNode()->ActiveInHierarchy()) << "a row left the menu";
    }
    // The ring fills with the hold and is empty again after it.
    rt->Press(Low(), 0);
    rt->Press(High(), 1);
    StepSeconds(1.5);
    auto* ring = button->GetComponent<Core::KidParentsButton>()->Ring();
    EXPECT_NEAR(ring->Fill(), 0.5f, 0.05f);
    rt->Release(High(), 1);
    EXPECT_EQ(ring->Fill(), 0.0f);
    LiftAll({0}, away);
}

TEST_F(ParentalGateTest, ThePanelQuitsAndLeavesFullScreenInBothLanguagesAndClosesItself)
{
    auto open = [&]
    {
        rt->Press(Low(), 0);
        rt->Press(High(), 1);
        StepSeconds(3.1);
        rt->Release(High(), 1);
        rt->Release(Low(), 0);
        ASSERT_TRUE(gate->PanelOpen());
    };
    auto label = [&](const char* buttonName)
    {
        Engine::Node* b = Named(buttonName);
        Engine::Node* l = b ? b->Find("Label") : nullptr;
        return l ? l->GetComponent<Engine::Text>()->GetText() : std::string("(none)");
    };

    open();
    EXPECT_EQ(label("GateQuitBtn"), "Thoát");
    EXPECT_EQ(label("GateFullscreenBtn"), "Thoát toàn màn hình");
    ASSERT_TRUE(rt->Tap(Named("GateFullscreenBtn")));
    EXPECT_EQ(window.fullscreenCalls, std::vector<bool>{false});
    EXPECT_FALSE(gate->PanelOpen());

    app->SetLanguage(Core::KidLanguage::English);
    open();
    EXPECT_EQ(label("GateQuitBtn"), "Quit");
    EXPECT_EQ(label("GateFullscreenBtn"), "Full screen"); // in a window now: the way back
    // A touch outside the panel closes it and reaches nothing below.
    rt->Tap(Vec2{960, 540});
    EXPECT_FALSE(gate->PanelOpen());
    EXPECT_TRUE(app->MenuView()->GetNode()->ActiveInHierarchy());

    open();
    ASSERT_TRUE(rt->Tap(Named("GateQuitBtn")));
    EXPECT_EQ(window.quits, 1);

    // Left alone, the panel closes after its time.
    open();
    StepSeconds(KidParentalGate::PanelSeconds - 0.5);
    EXPECT_TRUE(gate->PanelOpen());
    StepSeconds(1);
    EXPECT_FALSE(gate->PanelOpen());
    EXPECT_EQ(window.quits, 1);
}

TEST_F(ParentalGateTest, AWindowCloseDuringAGameShowsTheParentsButtonForAWhile)
{
    gate->AskFromWindow(); // on the menu: its own button is there, nothing more shows
    EXPECT_FALSE(gate->PromptShown());

    app->LaunchGame(app->Games().front().get(), 0);
    StepSeconds(0.6);
    gate->AskFromWindow();
    Step();
    ASSERT_TRUE(gate->PromptShown());
    Engine::Node* prompt = Named("GatePromptBtn");
    ASSERT_NE(prompt, nullptr);
    const Vec2 at = Engine::Testing::Runtime::ScreenPointOf(prompt);
    rt->Press(at + Vec2{0, -40}, 0);
    rt->Press(at + Vec2{0, 40}, 1);
    StepSeconds(3.1);
    EXPECT_TRUE(gate->PanelOpen());
    EXPECT_FALSE(gate->PromptShown());
    rt->Release(at, 1);
    rt->Release(at, 0);
    gate->ClosePanel();

    gate->AskFromWindow();
    StepSeconds(KidParentalGate::PromptSeconds + 0.5);
    EXPECT_FALSE(gate->PromptShown());
    EXPECT_NE(app->ActiveMiniGame(), nullptr); // the game went on underneath
}

// A toddler's hands from the monkey's pointer stream: taps, long presses, drags, swipes,
// flicks, stuck fingers and bursts of up to ten fingers, first over the whole screen with
// most gestures aimed at the parents' button, then with the whole hand on the corner. The
// panel never opens, nothing quits. The menu is put back whenever a tap opened a level grid.
TEST_F(ParentalGateTest, AToddlersTapsSwipesMashingAndPalmsNeverPass)
{
    struct Run
    {
        const char* name;
        double rate;
        bool cornerOnly;
        double seconds;
    };
    const Run runs[] = {{"aimed, 20/s", 20, false, 40},
                        {"aimed, 200/s", 200, false, 40},
                        {"corner, 20/s", 20, true, 60},
                        {"corner, 200/s", 200, true, 60},
                        {"corner, 2000/s", 2000, true, 30}};
    const Engine::Rect zone{0, 0, 150, 180}; // the corner in screen pixels at 1920 x 1080
    int holdingFrames = 0;
    for (const Run& run : runs)
    {
        SCOPED_TRACE(run.name);
        Monkey::TargetSource targets;
        targets.clickTarget = [&](Engine::RandomGenerator& rng) -> std::optional<Vec2> {
            return Vec2{rng.Range(zone.x, zone.width), rng.Range(zone.y, zone.height)};
        };
        targets.button = targets.clickTarget;
        targets.dragTarget = [&](Engine::RandomGenerator& rng) -> std::optional<std::pair<Vec2, Vec2>>
        {
            return std::make_pair(Vec2{rng.Range(0.0f, zone.width), rng.Range(0.0f, zone.height)},
                                  Vec2{rng.Range(0.0f, zone.width), rng.Range(0.0f, zone.height)});
        };
        Monkey::StreamOptions options;
        options.eventsPerSecond = run.rate;
        options.bias = 0.8;
        options.buttonChance = 0.2;
        options.burstChance = 0.25;
        options.stuckChance = 0.05;
        Monkey::PointerStream hands(20260101 + static_cast<uint64_t>(run.rate), options, targets,
                                    run.cornerOnly ? zone.Size() : Vec2{1920, 1080});
        const int frames = static_cast<int>(run.seconds * 60);
        for (int f = 0; f < frames; ++f)
        {
            hands.Frame(*world);
            Step();
            ASSERT_FALSE(gate->PanelOpen()) << "at frame " << f;
            if (const auto* b = Named("ParentsBtn"))
                holdingFrames += b->GetComponent<Core::KidParentsButton>()->Hold().GetState() ==
                                 KidGateHold::State::Holding;
            if (!app->MenuView()->GetNode()->ActiveInHierarchy())
            {
                hands.LiftEverything(*world);
                Step();
                app->ShowMainMenu(false);
                Step();
            }
        }
        hands.LiftEverything(*world);
        StepSeconds(0.5);
    }
    EXPECT_EQ(window.quits, 0);
    EXPECT_TRUE(window.fullscreenCalls.empty());
    // The stream did reach the gesture's middle state: two fingers landing together.
    EXPECT_GT(holdingFrames, 0);
}
} // namespace KidGameTavlo::Tests
