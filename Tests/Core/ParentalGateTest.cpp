// The parental gate in the running shell, driven by pointer events: the two-finger (or mouse)
// hold on the main menu's parents' button and the gestures that must not pass it, the panel's
// Quit and full-screen buttons in both languages, and the prompt a window close shows. The
// monkey's toddler hands on the gate: Tools/GateMonkey/GateMonkeyTest.cpp.
#include "Core/KidGameApp.h"
#include "Core/KidMainMenuView.h"
#include "Core/KidParentalGate.h"
#include "Engine/Events/EventSystem.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "ParentalGateFixture.h"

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
    auto open = [&] { HoldPanelOpen(); };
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

// In a page: no Quit (a page cannot close itself), Full screen in its place both ways, and
// the two lines about the device's own lock in the language of the moment, inside the panel
// under its buttons.
TEST_F(ParentalGateTest, InAPageThePanelOffersFullScreenAndTheDevicesOwnLockButNoQuit)
{
    window.fullscreen = false;
    Core::KidWindowHost host = Core::KidParentalGate::WindowHost();
    host.quit = nullptr;
    host.inPage = true;
    Core::KidParentalGate::SetWindowHost(host);
    auto open = [&] { HoldPanelOpen(); };
    auto rectOf = [](const Engine::Node* n)
    {
        const auto c = n->GetRect()->GetWorldCorners();
        return Engine::Rect::MinMax({c[0].x, c[0].y}, {c[2].x, c[2].y});
    };
    for (const bool english : {false, true})
    {
        app->SetLanguage(english ? Core::KidLanguage::English : Core::KidLanguage::Vietnamese);
        open();
        EXPECT_EQ(Named("GateQuitBtn"), nullptr) << "no Quit in a page";
        std::string said;
        const Engine::Rect panel = rectOf(Named("GatePanel")), full = rectOf(Named("GateFullscreenBtn"));
        for (const char* name : {"GateLockNote", "GateLockNote2"})
        {
            Engine::Node* note = Named(name);
            ASSERT_NE(note, nullptr) << name;
            const auto* text = note->GetComponent<Engine::Text>();
            said += text->GetText() + " ";
            const Engine::Rect noteRect = rectOf(note);
            EXPECT_TRUE(noteRect.x >= panel.x && noteRect.Max().x <= panel.Max().x && noteRect.y >= panel.y &&
                        noteRect.Max().y <= panel.Max().y)
                << name << " inside the panel";
            EXPECT_LE(noteRect.Max().y, full.y + 0.5f) << name << " under the buttons";
            EXPECT_LE(text->PreferredWidth(), noteRect.Size().x + 0.5f) << name << " fits its line";
        }
        EXPECT_NE(said.find(english ? "Guided Access" : "Ghim màn hình"), std::string::npos) << said;
        ASSERT_TRUE(rt->Tap(Named("GateFullscreenBtn")));
    }
    EXPECT_EQ(window.fullscreenCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(window.quits, 0);
}

class ParentalGateNoticesTest : public ParentalGateTest
{
protected:
    ParentalGateNoticesTest() { withNotices = true; }
};

// The notices line is there only where the host can show the notices (the browser build):
// one line under the buttons, in the current language, that opens them and closes the panel.
TEST_F(ParentalGateNoticesTest, TheNoticesLineOpensTheNoticesWhereTheHostHasThem)
{
    gate->OpenPanel();
    Engine::Node* line = Named("GateNoticesBtn");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetComponent<Engine::Text>()->GetText(), "Giấy phép và ghi công");
    ASSERT_TRUE(rt->Tap(line));
    EXPECT_EQ(window.notices, 1);
    EXPECT_FALSE(gate->PanelOpen());
    EXPECT_EQ(window.quits, 0);
    EXPECT_TRUE(window.fullscreenCalls.empty());

    app->SetLanguage(Core::KidLanguage::English);
    gate->OpenPanel();
    EXPECT_EQ(line->GetComponent<Engine::Text>()->GetText(), "Licences and notices");
    // The buttons above it still take their own taps.
    ASSERT_TRUE(rt->Tap(Named("GateQuitBtn")));
    EXPECT_EQ(window.quits, 1);
    EXPECT_EQ(window.notices, 1);
}

TEST_F(ParentalGateTest, WithoutNoticesToShowThePanelHasNoNoticesLine)
{
    gate->OpenPanel();
    EXPECT_EQ(Named("GateNoticesBtn"), nullptr);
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

} // namespace KidGameTavlo::Tests
