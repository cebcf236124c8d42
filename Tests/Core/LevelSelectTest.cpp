// The level grid: card positions of the roomy and dense layouts, completed levels, language,
// and a picked level launched behind the wipe.
#include "ChromeTestFixture.h"
#include "Core/KidLevelSelectView.h"
#include "Core/KidMainMenuView.h"
#include "Core/KidRainbowTransition.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Effects.h"

namespace KidGameTavlo::Tests
{
using Core::KidLevelSelectView;
using Engine::Vec2;

// Checks the layout arithmetic through static functions alone, so it needs no app and uses plain
// TEST. Positions are measured from the centre of the grid, with y growing upwards.
TEST(LevelGridLayout, RowsCentredOnTheirOwnAndTheBlockCentredVertically)
{
    struct Row
    {
        int levels;
        std::vector<Vec2> centres; // the first cards, in order
        Vec2 cardSize;
    };
    // Roomy cards sit 544 apart across and 403 down. Five levels make rows of three and two: the
    // first at -544, 0 and 544, the second shifted by half a step to -272 and 272. Seven make four
    // and three, so the first row starts at -1.5 * 544 = -816. The dense grid of 15 uses steps of
    // 352 and 286 with five cards a row, starting at -2 * 352 = -704.
    const Row rows[] = {
        {5, {{-544, 201.5f}, {0, 201.5f}, {544, 201.5f}, {-272, -201.5f}, {272, -201.5f}}, {500, 365}},
        {7, {{-816, 201.5f}, {-272, 201.5f}, {272, 201.5f}, {816, 201.5f}, {-544, -201.5f}}, {500, 365}},
        {15, {{-704, 286}, {-352, 286}, {0, 286}, {352, 286}, {704, 286}, {-704, 0}, {0, 0}}, {328, 264}},
        {1, {{0, 0}}, {500, 365}},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(KidLevelSelectView::MetricsFor(row.levels).cardSize, row.cardSize) << row.levels;
        for (size_t i = 0; i < row.centres.size(); ++i)
        {
            // The seventh centre listed for 15 levels is not card 6 but card 7. Cards 5 to 9 form
            // the second row, so 7 is its middle card, at (0, 0).
            const int index = row.levels == 15 && i == 6 ? 7 : static_cast<int>(i);
            const Vec2 p = KidLevelSelectView::CardPosition(index, row.levels);
            EXPECT_NEAR(p.x, row.centres[i].x, 1e-3f) << row.levels << " card " << index;
            EXPECT_NEAR(p.y, row.centres[i].y, 1e-3f) << row.levels << " card " << index;
        }
    }
    // Index 14 is the last card of the third row, one step of 286 below the centre row.
    EXPECT_NEAR(KidLevelSelectView::CardPosition(14, 15).y, -286, 1e-3f);
}

class LevelSelectTest : public ScreensTest
{
protected:
    KidLevelSelectView* View() { return app->LevelSelectView(); }
    // Takes the number in the node's name, which starts at 1, while the progress and launch calls
    // take an index from 0: Card(3) is level index 2.
    Engine::Node* Card(int number)
    {
        return UnderCanvas("LevelSelectView/LevelsGrid/LevelCard_" + std::to_string(number));
    }
    // The path is relative to the level select view, unlike the full paths given to UnderCanvas.
    std::string Text(const std::string& path)
    {
        return UnderCanvas("LevelSelectView/" + path)->GetComponent<Engine::Text>()->GetText();
    }
};

TEST_F(LevelSelectTest, CompletedLevelIsGreenAndTheRestKeepTheirTheme)
{
    Boot();
    const Core::KidGameDescriptor* game = app->Games()[0].get();
    // Card(3) is read below, so the game must have at least three levels.
    ASSERT_GE(game->LevelCount, 3);
    // Marked before the grid is shown, so that the cards are already drawn as completed or not
    // when they are read. Index 2 is the card numbered 3.
    app->Progress()->MarkLevelCompleted(game->Id, 2);
    app->ShowLevelSelect(game);
    EXPECT_EQ(View()->Grid()->GetNode()->ChildCount(), game->LevelCount);
    auto* done = Card(3)->GetComponent<Engine::Image>();
    EXPECT_EQ(done->GetColor(), (Engine::Color{0.92f, 0.99f, 0.92f, 1}));
    EXPECT_EQ(Card(3)->GetComponent<Engine::Outline>()->effectColor, (Engine::Color{0.36f, 0.8f, 0.44f, 1}));
    // Card 1 is the control: its level is not completed, so it keeps the white face and the game's
    // own theme colour as its outline.
    EXPECT_EQ(Card(1)->GetComponent<Engine::Image>()->GetColor(), Engine::Color::White());
    EXPECT_EQ(Card(1)->GetComponent<Engine::Outline>()->effectColor, game->ThemeColor);
    EXPECT_EQ(Card(3)->Find("Num/N")->GetComponent<Engine::Text>()->GetText(), "3");
}

TEST_F(LevelSelectTest, LanguageChangesHeaderAndTitlesButNotTheMenuLabel)
{
    Boot();
    const Core::KidGameDescriptor* game = app->Games()[0].get();
    app->ShowLevelSelect(game);
    // No language is set first, so this also fixes Vietnamese as the language after Boot. The
    // single tap on LangBtn below then leads to English.
    EXPECT_EQ(Text("TopBar/GameName"), game->Title.vi + "  —  Chọn màn chơi");
    EXPECT_EQ(Card(1)->Find("Title")->GetComponent<Engine::Text>()->GetText(), game->GetLevelTitle(0).vi);
    ASSERT_TRUE(rt->Tap(UnderCanvas("LevelSelectView/TopBar/LangBtn")));
    // The grid is not shown again after the tap, so the open view has to relabel its header and
    // cards by itself.
    EXPECT_EQ(Text("TopBar/GameName"), game->Title.en + "  —  Choose a Level");
    EXPECT_EQ(Card(1)->Find("Title")->GetComponent<Engine::Text>()->GetText(), game->GetLevelTitle(0).en);
    EXPECT_EQ(Text("TopBar/LangBtn/Label"), "EN");
    EXPECT_EQ(Text("TopBar/BackHome/Label"), "Menu");
    ASSERT_TRUE(rt->Tap(UnderCanvas("LevelSelectView/TopBar/BackHome")));
    EXPECT_FALSE(View()->GetNode()->ActiveSelf());
    EXPECT_TRUE(app->MenuView()->GetNode()->ActiveSelf());
}

TEST_F(LevelSelectTest, APickedLevelLaunchesAtTheWipesMidpoint)
{
    Boot();
    const Core::KidGameDescriptor* game = app->Games().back().get();
    app->ShowLevelSelect(game);
    ASSERT_TRUE(rt->Tap(Card(2)));
    EXPECT_TRUE(app->RainbowTransition()->IsPlaying());
    // Right after the tap there is no chrome yet: the launch waits for the midpoint, which the 0.4
    // s step below passes.
    EXPECT_EQ(app->ActiveChrome(), nullptr);
    rt->StepSeconds(0.4);
    ASSERT_NE(app->ActiveChrome(), nullptr);
    EXPECT_EQ(app->ActiveChrome()->GetNode()->Name(), "Chrome_" + game->Id);
    EXPECT_EQ(app->ActiveLevelIndex(), 1);
    // The new chrome draws above the shrinking discs.
    EXPECT_GT(app->ActiveChrome()->GetNode()->SiblingIndex(),
              app->RainbowTransition()->GetNode()->SiblingIndex());
    // Brings the total to 0.8 s, enough for the second half of the wipe to finish.
    rt->StepSeconds(0.4);
    EXPECT_FALSE(app->RainbowTransition()->IsPlaying());
}
} // namespace KidGameTavlo::Tests

namespace KidGameTavlo::Tests
{
namespace
{
// Whether every corner of the node's rectangle lies inside the clip rectangle (screen pixels).
bool Inside(const Engine::Node* node, Engine::Rect clip)
{
    // A rectangle is convex, so testing its corners covers the whole of it. Half a pixel is
    // allowed for rounding: with clip.x at 0, a corner at -0.4 passes and one at -0.6 fails.
    for (const Engine::Vec3& c : node->GetRect()->GetWorldCorners())
        if (c.x < clip.x - 0.5f || c.y < clip.y - 0.5f || c.x > clip.x + clip.width + 0.5f ||
            c.y > clip.y + clip.height + 0.5f)
            return false;
    return true;
}
} // namespace

TEST_F(LevelSelectTest, EveryGridFitsOnTheScreenWithoutCuttingACard)
{
    Boot();
    const Engine::Rect screen{0, 0, 1920, 1080};
    for (const auto& game : app->Games())
    {
        app->ShowLevelSelect(game.get());
        rt->Step();
        for (int i = 1; i <= game->LevelCount; ++i)
            EXPECT_TRUE(Inside(Card(i), screen)) << game->Id << " card " << i << " of " << game->LevelCount;
    }
    // A fitted grid still takes taps on its cards.
    const Core::KidGameDescriptor* seven = app->FindGame("05_Game");
    ASSERT_NE(seven, nullptr);
    // Seven levels give the widest roomy row: the outer centres are at 816 and a card is 500 wide,
    // so the row spans 2 * (816 + 250) = 2132 units. That is more than the 1920 available, which
    // is why the scale checked below must be under 1.
    ASSERT_EQ(seven->LevelCount, 7);
    app->ShowLevelSelect(seven);
    rt->Step();
    EXPECT_LT(View()->Grid()->GetNode()->LocalScale().x, 1);
    // The tap has to land on the card where the scaled grid shows it, so this fails if drawing and
    // hit testing disagree about the scale.
    ASSERT_TRUE(rt->Tap(Card(4)));
    rt->StepSeconds(0.4);
    EXPECT_EQ(app->ActiveLevelIndex(), 3);
}

// A 4:3 tablet: the canvas is narrower than the menu's two rows of four cards.
class TabletMenuTest : public AtScreenSize<ScreensTest, 1440, 1080>
{
};

TEST_F(TabletMenuTest, MenuCardsAndLevelCardsStayInsideTheirAreas)
{
    Boot();
    rt->Step();
    Core::KidMainMenuView* menu = app->MenuView();
    Engine::Node* viewport = UnderCanvas("MainMenuView/CardsViewport");
    const auto corners = viewport->GetRect()->GetWorldCorners();
    const Engine::Rect clip = viewport->GetComponent<Engine::RectMask>()->WorldClipRect();
    // The mask reaches 18 units (15.6 px at this size) past the viewport on every side.
    EXPECT_NEAR(clip.x, corners[0].x - 18 * app->RootCanvas()->ScaleFactor(), 0.5f);
    for (int page = 0; page < menu->TotalPages(); ++page)
    {
        menu->ShowPage(page, false, 0);
        rt->Step();
        // Menu cards are measured against the mask and not the screen, since a card can be on the
        // screen and still be cut by the mask.
        for (int i = 0; i < menu->CardsGrid()->GetNode()->ChildCount(); ++i)
            EXPECT_TRUE(Inside(menu->CardsGrid()->GetNode()->Child(i), clip))
                << "page " << page << " card " << i;
    }
    app->ShowLevelSelect(app->Games()[0].get());
    rt->Step();
    // The level grid is held to the screen itself, here 1440 pixels wide, as in the test for the
    // wide screen above.
    for (int i = 1; i <= app->Games()[0]->LevelCount; ++i)
        EXPECT_TRUE(Inside(UnderCanvas("LevelSelectView/LevelsGrid/LevelCard_" + std::to_string(i)),
                           {0, 0, 1440, 1080}))
            << i;
}
} // namespace KidGameTavlo::Tests
