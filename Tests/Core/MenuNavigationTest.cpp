// The whole hub by finger, in both languages and with sound on and off: menu -> level grid ->
// a level behind the wipe -> a won level celebrated -> the next level behind the wipe -> home.
#include "ChromeTestFixture.h"
#include "Core/IKidMiniGame.h"
#include "Core/KidLevelSelectView.h"
#include "Core/KidMainMenuView.h"
#include "Core/KidRainbowTransition.h"

namespace KidGameTavlo::Tests
{
class MenuNavigationTest : public ScreensTest
{
};

TEST_F(MenuNavigationTest, MenuToGridToLevelToCelebrationToNextLevelAndHome)
{
    // Two rows cover both languages and both sound states by changing the two together. The skip
    // label is the text expected in the row's language.
    struct Row
    {
        Core::KidLanguage lang;
        bool muted;
        const char* skipLabel;
    };
    for (Row row :
         {Row{Core::KidLanguage::Vietnamese, false, "Bỏ qua"}, Row{Core::KidLanguage::English, true, "Skip"}})
    {
        SCOPED_TRACE(row.skipLabel);
        Boot();
        app->SetLanguage(row.lang);
        // The sound button toggles, so it is tapped only when the current state differs from the
        // wanted one. A tap without this check could turn the sound the wrong way.
        if (row.muted != app->Audio()->IsMuted())
        {
            ASSERT_TRUE(rt->Tap(UnderCanvas("MainMenuView/Header/SoundBtn")));
        }
        ASSERT_EQ(app->Audio()->IsMuted(), row.muted);

        // Page 2, the last card: Bubble Pop.
        ASSERT_TRUE(rt->Tap(UnderCanvas("MainMenuView/NextPageBtn")));
        // Lets the page finish sliding in, so that the card is at rest when it is tapped.
        rt->StepSeconds(0.25);
        const auto& game = app->Games().back();
        ASSERT_TRUE(rt->Tap(UnderCanvas("MainMenuView/CardsViewport/CardsGrid/GameCard_" + game->Id)));
        ASSERT_TRUE(app->LevelSelectView()->GetNode()->ActiveSelf());

        ASSERT_TRUE(rt->Tap(UnderCanvas("LevelSelectView/LevelsGrid/LevelCard_2")));
        // Long enough for the whole wipe, midpoint and opening, as the check on IsPlaying below
        // confirms.
        rt->StepSeconds(0.8);
        Core::KidGameChrome* chrome = app->ActiveChrome();
        ASSERT_NE(chrome, nullptr);
        EXPECT_EQ(chrome->CurrentLevel(), 1);
        EXPECT_FALSE(app->RainbowTransition()->IsPlaying());

        // Wins the level without playing it, so that the celebration can be tested for any game.
        // The frame after it lets the balloon phase begin.
        ASSERT_TRUE(app->ActiveMiniGame()->AutoCompleteCurrentLevelForTest());
        rt->Step();
        EXPECT_TRUE(chrome->IsBalloonPhaseActive());
        EXPECT_EQ(chrome->GetNode()
                      ->Find("CelebrationOverlay/SkipBalloonsBtn/Label")
                      ->GetComponent<Engine::Text>()
                      ->GetText(),
                  row.skipLabel);
        ASSERT_TRUE(rt->Tap(chrome->GetNode()->Find("CelebrationOverlay/SkipBalloonsBtn")));
        rt->StepSeconds(0.28 + 1.2 + 0.1);
        // The wipe to the next level starts by itself once the celebration is skipped; nothing is
        // tapped for it. The next 0.8 s take it past its midpoint, where the level index goes from
        // 1 to 2.
        EXPECT_TRUE(app->RainbowTransition()->IsPlaying());
        rt->StepSeconds(0.8);
        ASSERT_NE(app->ActiveChrome(), nullptr);
        EXPECT_EQ(app->ActiveChrome()->CurrentLevel(), 2);
        // Progress is stored under the index of the level that was won, 1, not the one now open.
        EXPECT_TRUE(app->Progress()->IsLevelCompleted(game->Id, 1));

        ASSERT_TRUE(rt->Tap(app->ActiveChrome()->GetNode()->Find("TopBar/HomeBtn")));
        EXPECT_EQ(app->ActiveChrome(), nullptr);
        EXPECT_TRUE(app->MenuView()->GetNode()->ActiveSelf());
        EXPECT_EQ(app->MenuView()->CurrentPage(), 1); // the page survives the trip
        TearDown();
        SetUp();
    }
}
} // namespace KidGameTavlo::Tests
