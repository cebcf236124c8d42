// The main menu: card positions on both pages, page wrapping, and the swipe driven by real
// pointer drags (threshold, snap-back, page change, tap block, screen scale).
#include "ChromeTestFixture.h"
#include "Core/KidLevelSelectView.h"
#include "Core/KidMainMenuView.h"

namespace KidGameTavlo::Tests
{
using Core::KidMainMenuView;
using Engine::Vec2;

// Cards are found by their place in the registry, and the grid's x offset shows a swipe or slide
// in progress: 0 is at rest, positive is to the right.
class MenuTest : public ScreensTest
{
protected:
    KidMainMenuView* Menu() { return app->MenuView(); }
    // The index runs over all games, 0 to 14, but the grid holds only the cards of the current
    // page: 0 to 7 on the first, 8 to 14 on the second. Show the right page before asking for a
    // card.
    Engine::Node* Card(int registryIndex)
    {
        return UnderCanvas("MainMenuView/CardsViewport/CardsGrid/GameCard_" +
                           app->Games()[registryIndex]->Id);
    }
    float GridX() { return Menu()->CardsGrid()->AnchoredPosition().x; }
    bool LevelGridShown() { return app->LevelSelectView()->GetNode()->ActiveSelf(); }
    // A horizontal drag of dx screen pixels starting on the first card of the page.
    void Swipe(float dx, int registryIndex = 0)
    {
        // The start point is looked up for each swipe, because it is in screen pixels and depends
        // on the screen size and on where the grid is now.
        const Vec2 from = Engine::Testing::Runtime::ScreenPointOf(Card(registryIndex));
        rt->Drag(from, from + Vec2{dx, 0}, 6);
    }
};

TEST_F(MenuTest, FifteenGamesFillTwoPagesEachRowCentred)
{
    Boot();
    ASSERT_EQ(app->Games().size(), 15u);
    EXPECT_EQ(Menu()->TotalPages(), 2);
    // Cards are 386 apart and 362 wide, which leaves a gap of 24. Four of them centred on 0 lie at
    // 193 and 579 on each side.
    const float page1X[] = {-579, -193, 193, 579};
    for (int j = 0; j < 8; ++j)
    {
        Engine::Node* card = Card(j);
        ASSERT_NE(card, nullptr) << j;
        // The remainder picks the column and j < 4 the row: card 5 is column 1 of the lower row,
        // at (-193, -190).
        EXPECT_EQ(card->GetRect()->AnchoredPosition(), (Vec2{page1X[j % 4], j < 4 ? 190.0f : -190.0f})) << j;
        EXPECT_EQ(card->GetRect()->SizeDelta(), (Vec2{362, 356}));
    }
    EXPECT_EQ(Menu()->CardsGrid()->GetNode()->ChildCount(), 8);

    app->SetLanguage(Core::KidLanguage::English);
    Menu()->ShowPage(1, false, 0);
    EXPECT_EQ(Menu()->CardsGrid()->GetNode()->ChildCount(), 7);
    // The lower row has only three cards and is centred on its own, at -386, 0 and 386, instead of
    // keeping the columns of the row above.
    const Vec2 page2[] = {{-579, 190},  {-193, 190}, {193, 190}, {579, 190},
                          {-386, -190}, {0, -190},   {386, -190}};
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ(Card(8 + j)->GetRect()->AnchoredPosition(), page2[j]) << j;
    EXPECT_EQ(UnderCanvas("MainMenuView/PageIndicator/PageText")->GetComponent<Engine::Text>()->GetText(),
              "Page 2 / 2   (15 Games)");
    EXPECT_EQ(Card(8)->Find("Title")->GetComponent<Engine::Text>()->GetText(), app->Games()[8]->Title.en);
    // The badge counts from 1 across both pages, so registry index 8 shows 9.
    EXPECT_EQ(Card(8)->Find("NumBadge/Num")->GetComponent<Engine::Text>()->GetText(), "9");
}

TEST_F(MenuTest, ArrowsWrapAndSlideTheGridInFromTheirSide)
{
    Boot();
    // Starts on the last page, so that Next has to wrap to page 0. Prev then wraps back from 0 to
    // 1.
    Menu()->ShowPage(1, false, 0);
    ASSERT_TRUE(rt->Tap(UnderCanvas("MainMenuView/NextPageBtn")));
    EXPECT_EQ(Menu()->CurrentPage(), 0);
    EXPECT_GT(GridX(), 200); // coming in from the right
    rt->StepSeconds(0.25);
    EXPECT_EQ(GridX(), 0);
    ASSERT_TRUE(rt->Tap(UnderCanvas("MainMenuView/PrevPageBtn")));
    EXPECT_EQ(Menu()->CurrentPage(), 1);
    EXPECT_LT(GridX(), -200); // from the left
    rt->StepSeconds(0.25);
    EXPECT_EQ(GridX(), 0);
}

TEST_F(MenuTest, ShortDragStillOpensTheCardLongerOneIsASwipeAndBlocksTheNextTap)
{
    Boot();
    Swipe(20);
    // A drag of 20 pixels stays a tap: the grid does not move and the card opens. The 30 pixels
    // tried below already count as a swipe.
    EXPECT_EQ(GridX(), 0);
    EXPECT_TRUE(LevelGridShown());
    EXPECT_EQ(app->LevelSelectView()->Game(), app->Games()[0].get());

    app->ShowMainMenu(false);
    Swipe(30);
    EXPECT_FALSE(LevelGridShown()); // the release ended a swipe
    EXPECT_EQ(Menu()->CurrentPage(), 0);
    // The tap itself still reports success here; only the level grid staying hidden shows that the
    // menu ignored it.
    ASSERT_TRUE(rt->Tap(Card(0))); // within 0.12 s of the swipe's end
    EXPECT_FALSE(LevelGridShown());
    // Outlasts both the 0.12 s block and the slide back to rest, so the next tap opens the card
    // again.
    rt->StepSeconds(0.3);
    EXPECT_EQ(GridX(), 0);
    ASSERT_TRUE(rt->Tap(Card(0)));
    EXPECT_TRUE(LevelGridShown());
}

TEST_F(MenuTest, SwipeSnapsBackOrTurnsThePage)
{
    struct Row
    {
        float dx;
        int page;
    };
    Boot();
    // The page turns from 85 pixels on: 84 snaps back and 85 does not. With two pages, both
    // directions lead from page 0 to page 1.
    for (Row row : {Row{60, 0}, Row{-60, 0}, Row{-100, 1}, Row{100, 1} /* previous from page 1 wraps */,
                    Row{-84, 0}, Row{-85, 1}})
    {
        Menu()->ShowPage(0, false, 0);
        // The sound is counted from here, so that plays from earlier rows do not matter: a turned
        // page adds one and a snap back adds none.
        const int taps = CountPlays("KG_Tap");
        const Vec2 from = Engine::Testing::Runtime::ScreenPointOf(Card(0));
        rt->Press(from);
        // Moves in six equal parts, so a drag of 60 goes 10, 20 and so on up to 60, and the grid
        // can be checked before the finger lifts.
        for (int i = 1; i <= 6; ++i)
            rt->Move(from + Vec2{row.dx * i / 6, 0});
        EXPECT_NEAR(GridX(), row.dx, 0.01f) << row.dx; // the grid follows the finger
        rt->Release(from + Vec2{row.dx, 0});
        EXPECT_EQ(Menu()->CurrentPage(), row.page) << row.dx;
        EXPECT_EQ(CountPlays("KG_Tap") - taps, row.page == 0 ? 0 : 1) << row.dx;
        if (row.page == 0)
        {
            rt->StepSeconds(0.1);
            const float half = GridX();
            // The grid eases back along a cubic curve. With 7 of 12 parts of the way gone,
            // (5/12)^3, or about 0.072 of the drag, is left: roughly 4.3 pixels of 60.
            EXPECT_NEAR(half, row.dx * std::pow(1 - 7.0f / 12, 3), std::fabs(row.dx) * 0.08f) << row.dx;
        }
        rt->StepSeconds(0.25);
        EXPECT_EQ(GridX(), 0) << row.dx;
        EXPECT_FALSE(LevelGridShown());
    }
    // Far swipes are clamped on screen.
    Menu()->ShowPage(0, false, 0);
    // Card 3 is the rightmost of its row, which leaves room to drag 700 pixels to the left. The
    // grid follows only as far as -480.
    const Vec2 from = Engine::Testing::Runtime::ScreenPointOf(Card(3));
    rt->Press(from);
    rt->Move(from + Vec2{-300, 0});
    rt->Move(from + Vec2{-700, 0});
    EXPECT_FLOAT_EQ(GridX(), -480);
    rt->Release(from + Vec2{-700, 0});
    EXPECT_EQ(Menu()->CurrentPage(), 1);
}

TEST_F(MenuTest, AWonLevelRaisesTheHeaderCounterAndTheCardPill)
{
    Boot();
    const auto& game = app->Games()[2];
    auto text = [&](const std::string& path)
    { return UnderCanvas(path)->GetComponent<Engine::Text>()->GetText(); };
    int total = 0;
    for (auto& g : app->Games())
        total += g->LevelCount;
    EXPECT_EQ(text("MainMenuView/Header/StarsPill/StarsCount"), "0 / " + std::to_string(total));
    app->Progress()->MarkLevelCompleted(game->Id, 1);
    // The menu is shown again after the win so that its counters are read from the new progress.
    app->ShowMainMenu(false);
    EXPECT_EQ(text("MainMenuView/Header/StarsPill/StarsCount"), "1 / " + std::to_string(total));
    EXPECT_EQ(Card(2)->Find("StarPill/C")->GetComponent<Engine::Text>()->GetText(),
              "1/" + std::to_string(game->LevelCount));
    EXPECT_EQ(text("MainMenuView/Header/Title"), "Kid Game Tavlo  •  15 Trò Chơi Cho Bé");
    ASSERT_TRUE(rt->Tap(UnderCanvas("MainMenuView/Header/LangBtn")));
    EXPECT_EQ(text("MainMenuView/Header/Title"), "Kid Game Tavlo  •  15 Fun Games");
    EXPECT_EQ(text("MainMenuView/Header/LangBtn/Label"), "EN");
    ASSERT_TRUE(rt->Tap(UnderCanvas("MainMenuView/Header/SoundBtn")));
    // The language was switched just above, so the sound label is expected in English.
    EXPECT_EQ(text("MainMenuView/Header/SoundBtn/Label"), "Muted");
}

// On a 960-pixel screen one canvas unit is half a pixel: 43 px turn the page, 42 do not.
class SmallScreenMenuTest : public AtScreenSize<MenuTest, 960, 540>
{
};

TEST_F(SmallScreenMenuTest, SwipeDistanceScalesWithTheScreen)
{
    Boot();
    Swipe(-42);
    EXPECT_EQ(Menu()->CurrentPage(), 0);
    // The first swipe must have settled before the second one begins, so that the card is back in
    // place when its start point is looked up.
    rt->StepSeconds(0.3);
    // 43 pixels are 86 canvas units and pass the limit of 85, while the 42 tried above are only
    // 84.
    Swipe(-43);
    EXPECT_EQ(Menu()->CurrentPage(), 1);
}
} // namespace KidGameTavlo::Tests
