// Taps while a wipe runs, by finger on the real buttons: a level picked in the grid launches at
// the wipe's midpoint unless the child goes elsewhere first; then the wipe opens on where the
// child went. A second pick before the midpoint changes the level without restarting the wipe.
#include "ChromeTestFixture.h"
#include "Core/IKidMiniGame.h"
#include "Core/KidLevelSelectView.h"
#include "Core/KidMainMenuView.h"
#include "Core/KidRainbowTransition.h"
#include "Tests/Support/PlaceholderGame.h"

#include <functional>

namespace KidGameTavlo::Tests
{
namespace
{
// Counts the mini-game components under every root that is still alive, so a game whose root has
// been destroyed no longer counts. The tests expect 0 where a pending launch was dropped and
// exactly 1 where a level started, which also catches one pick launching two games.
int CountGames(const Engine::World& world)
{
    int n = 0;
    for (const auto& root : world.Roots())
        if (root->IsAlive())
            n += static_cast<int>(root->GetComponentsInChildren<Core::KidMiniGameBase>(true).size());
    return n;
}
} // namespace

// Brings the app to the state these tests start from: a level picked and its wipe still in the
// first half. The checks look up screens by their path under the canvas and read whether the node
// itself is switched on.
class LaunchWipeTest : public ScreensTest
{
protected:
    // Menu -> the grid of Hedgehog Harvest (a card on page 1) -> level 2 behind the wipe.
    void PickHedgehogLevelTwo()
    {
        // The ASSERT macros return from the function without a value, so this helper and the
        // lambdas in the rows below must stay void.
        ASSERT_NE(Boot(), nullptr);
        ASSERT_TRUE(rt->Tap(UnderCanvas("MainMenuView/CardsViewport/CardsGrid/GameCard_03_Hedgehog")));
        ASSERT_TRUE(app->LevelSelectView()->GetNode()->ActiveSelf());
        ASSERT_TRUE(rt->Tap(UnderCanvas("LevelSelectView/LevelsGrid/LevelCard_2")));
        // The rows depend on this: the launch is still pending, so the next tap can replace or
        // cancel it.
        ASSERT_TRUE(app->RainbowTransition()->IsBeforeMidpoint());
    }
    bool Shows(const char* screen) const { return UnderCanvas(screen)->ActiveSelf(); }
};

TEST_F(LaunchWipeTest, TapsBeforeTheMidpointDecideWhereTheWipeOpens)
{
    struct Row
    {
        const char* name;
        std::function<void()> tap;   // about 0.1 s into the wipe
        std::function<void()> check; // after the wipe
    };
    // The lambdas capture only this, so they read app and rt when they are called. That lets one
    // table serve every row although the fixture is set up again after each one.
    const Row rows[] = {
        {"grid Menu: the wipe opens on the menu",
         [this] { ASSERT_TRUE(rt->Tap(UnderCanvas("LevelSelectView/TopBar/BackHome"))); },
         [this]
         {
             EXPECT_TRUE(Shows("MainMenuView"));
             EXPECT_FALSE(Shows("LevelSelectView"));
             // A hidden menu would not be enough: no active descriptor and no game component
             // together show that the picked level was never launched.
             EXPECT_EQ(app->ActiveGameDescriptor(), nullptr);
             EXPECT_EQ(CountGames(rt->GetWorld()), 0);
             EXPECT_FLOAT_EQ(app->Audio()->MusicLevel(), 0.2f) << "menu music";
         }},
        {"grid Menu, then another game's card: the wipe opens on that grid",
         [this]
         {
             ASSERT_TRUE(rt->Tap(UnderCanvas("LevelSelectView/TopBar/BackHome")));
             // The second tap comes straight after the first, with the wipe still running, so the
             // menu has to take input as soon as the grid is left.
             ASSERT_TRUE(rt->Tap(UnderCanvas("MainMenuView/CardsViewport/CardsGrid/GameCard_08_Game")));
         },
         [this]
         {
             EXPECT_TRUE(Shows("LevelSelectView"));
             EXPECT_FALSE(Shows("MainMenuView"));
             EXPECT_EQ(app->LevelSelectView()->Game(), app->FindGame("08_Game"));
             EXPECT_EQ(app->ActiveGameDescriptor(), nullptr);
             EXPECT_EQ(CountGames(rt->GetWorld()), 0);
         }},
        {"the same level card again: one launch of that level",
         [this] { ASSERT_TRUE(rt->Tap(UnderCanvas("LevelSelectView/LevelsGrid/LevelCard_2"))); },
         [this]
         {
             ASSERT_NE(app->ActiveChrome(), nullptr);
             EXPECT_EQ(app->ActiveGameDescriptor(), app->FindGame("03_Hedgehog"));
             // Cards are numbered from 1 and levels from 0, so LevelCard_2 is level index 1 and
             // LevelCard_4 below is index 3.
             EXPECT_EQ(app->ActiveLevelIndex(), 1);
             EXPECT_EQ(CountGames(rt->GetWorld()), 1);
         }},
        {"another level card: that level launches instead",
         [this] { ASSERT_TRUE(rt->Tap(UnderCanvas("LevelSelectView/LevelsGrid/LevelCard_4"))); },
         [this]
         {
             ASSERT_NE(app->ActiveChrome(), nullptr);
             EXPECT_EQ(app->ActiveLevelIndex(), 3);
             EXPECT_EQ(CountGames(rt->GetWorld()), 1);
         }},
        {"language: the grid relabels at once and the game starts in English",
         [this]
         {
             ASSERT_TRUE(rt->Tap(UnderCanvas("LevelSelectView/TopBar/LangBtn")));
             // Read as part of the tap, before the loop waits for the midpoint, so the label has
             // to change while the launch is still pending.
             EXPECT_EQ(
                 UnderCanvas("LevelSelectView/TopBar/LangBtn/Label")->GetComponent<Engine::Text>()->GetText(),
                 "EN");
         },
         [this]
         {
             EXPECT_EQ(app->Language(), Core::KidLanguage::English);
             ASSERT_NE(app->ActiveChrome(), nullptr);
             // Changing the language must not lose the pick: the level chosen before it still
             // launches.
             EXPECT_EQ(app->ActiveLevelIndex(), 1);
             EXPECT_EQ(app->ActiveChromeNode()
                           ->Find("TopBar/LevelsBtn/Label")
                           ->GetComponent<Engine::Text>()
                           ->GetText(),
                       "Levels");
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        PickHedgehogLevelTwo();
        // Taken before the 0.1 s step and the row's tap, because the time limit below counts from
        // the first pick.
        const double picked = rt->Now();
        rt->StepSeconds(0.1);
        row.tap();
        // Whatever was tapped, the wipe runs on: it neither restarts nor stops.
        Core::KidRainbowTransition* wipe = app->RainbowTransition();
        ASSERT_TRUE(StepUntil([&] { return !wipe->IsBeforeMidpoint(); }, 1.0));
        // A wipe restarted by the second tap would reach its midpoint about 0.1 s late, beyond the
        // 0.05 s allowed here.
        EXPECT_LT(rt->Now() - picked, Core::KidRainbowTransition::PhaseSeconds + 0.05);
        ASSERT_TRUE(StepUntil([&] { return !wipe->IsPlaying(); }, 1.0));
        EXPECT_FALSE(wipe->GetNode()->ActiveSelf());
        rt->StepSeconds(0.5); // nothing is left to happen later
        row.check();
        // Gives the next row a fresh app. GoogleTest calls SetUp before the body and TearDown
        // after it, so the extra pair must run in this order to leave a live fixture at the end.
        TearDown();
        SetUp();
    }
}

TEST_F(LaunchWipeTest, AfterTheMidpointTheNewChromeAnswersAboveTheRings)
{
    struct Row
    {
        const char* button;
        const char* screen;
    };
    for (Row row : {Row{"TopBar/HomeBtn", "MainMenuView"}, Row{"TopBar/LevelsBtn", "LevelSelectView"}})
    {
        SCOPED_TRACE(row.button);
        PickHedgehogLevelTwo();
        Core::KidRainbowTransition* wipe = app->RainbowTransition();
        ASSERT_TRUE(StepUntil([&] { return !wipe->IsBeforeMidpoint(); }, 1.0));
        // Together with the wait above, this places the tap in the second half of the wipe, when
        // the level is already launched but the rings are still on screen.
        ASSERT_TRUE(wipe->IsPlaying());
        ASSERT_NE(app->ActiveChromeNode(), nullptr);
        ASSERT_TRUE(rt->Tap(app->ActiveChromeNode()->Find(row.button)));
        // Checked before any further step: leaving a launched game removes its chrome at the tap,
        // not at the end of the wipe.
        EXPECT_EQ(app->ActiveChrome(), nullptr);
        rt->StepSeconds(1.0);
        EXPECT_TRUE(Shows(row.screen));
        EXPECT_EQ(app->ActiveGameDescriptor(), nullptr);
        EXPECT_EQ(CountGames(rt->GetWorld()), 0);
        TearDown();
        SetUp();
    }
}

TEST_F(LaunchWipeTest, LeavingDuringTheNextLevelWipeLoadsNothing)
{
    struct Row
    {
        const char* button;
        const char* screen;
    };
    for (Row row : {Row{"TopBar/HomeBtn", "MainMenuView"}, Row{"TopBar/LevelsBtn", "LevelSelectView"}})
    {
        SCOPED_TRACE(row.button);
        ASSERT_NE(Boot(), nullptr);
        // Launched directly, without a pick in the grid, so the chrome exists at once and the only
        // wipe in this test is the one to the next level.
        app->LaunchGame("03_Hedgehog", 0);
        Engine::Node* chrome = app->ActiveChromeNode();
        ASSERT_NE(chrome, nullptr);
        app->LoadNextLevelInActiveGame();
        rt->Step(3);
        // The old chrome must still be up for the tap below, so the few frames stepped above may
        // not carry the wipe to its midpoint.
        ASSERT_TRUE(app->RainbowTransition()->IsBeforeMidpoint());
        ASSERT_TRUE(rt->Tap(chrome->Find(row.button)));
        rt->StepSeconds(1.0);
        EXPECT_TRUE(Shows(row.screen));
        EXPECT_EQ(app->ActiveGameDescriptor(), nullptr);
        EXPECT_EQ(CountGames(rt->GetWorld()), 0);
        // The game was launched at index 0 and its next level would be 1, so 0 shows that the
        // pending level was not loaded.
        EXPECT_EQ(app->ActiveLevelIndex(), 0);
        TearDown();
        SetUp();
    }
}
} // namespace KidGameTavlo::Tests
