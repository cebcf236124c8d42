// Easy Colouring through the real shell: the paper's brush (the 70 % fill, region borders,
// fast drags split into steps, the page edge, two fingers, the upload once per frame of only
// the changed rows), page maps that are missing or of the wrong size, crayons, the wrong
// colour feedback, hints, and a play-through of all five pages by real drags that ends with
// a restart on the same data.
#include "Games/07_EasyColoring/ColoringPaper.h"
#include "Games/07_EasyColoring/EasyColoringGame.h"
#include "Games/07_EasyColoring/EasyColoringTourShots.h"
#include "Tests/Games/GameTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include "Engine/Render/Texture.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/RectTransform.h"

#include <cmath>
#include <filesystem>

namespace KidGameTavlo::Tests
{
using Games::EasyColoring::ColoringPaper;
using Games::EasyColoring::EasyColoringGame;
using Games::EasyColoring::Rgba8;

namespace
{
constexpr int W = ColoringPaper::Width, H = ColoringPaper::Height;

// A map of background with the given rectangles filled with their region byte (x0, y0
// inclusive, x1, y1 exclusive).
struct Box
{
    int x0, y0, x1, y1;
    uint8_t value;
};
std::vector<uint8_t> MapOf(std::initializer_list<Box> boxes, uint8_t fill = ColoringPaper::Background)
{
    std::vector<uint8_t> map(ColoringPaper::PixelCount, fill);
    for (const Box& b : boxes)
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x)
                map[static_cast<size_t>(y) * W + x] = b.value;
    return map;
}

Rgba8 Crayon(int i)
{
    return Games::EasyColoring::ToRgba8(EasyColoringGame::CrayonColors()[static_cast<size_t>(i)]);
}
} // namespace

class EasyColoringTest : public GameTestBase
{
protected:
    void SetUp() override
    {
        GameTestBase::SetUp();
        UseBakedPages();
    }

    // The build's baked page maps in this test's resource folder.
    void UseBakedPages() { UseBakedColoringPages(); }

    EasyColoringGame* LaunchLevel(int level)
    {
        auto* game = Launch<EasyColoringGame>("07_Game", level);
        EXPECT_NE(game, nullptr);
        if (game) paper = game->Paper();
        return game;
    }

    // The paper on a made-up map; every region wants crayon colours[r - 1]. Fills and wrong
    // colours are counted.
    void LoadMadeUpMap(const std::vector<uint8_t>& map, std::vector<int> colours)
    {
        filled.clear();
        wrong.clear();
        paper->LoadMap(
            map, "test", std::move(colours),
            {EasyColoringGame::CrayonColors().begin(), EasyColoringGame::CrayonColors().end()},
            [this](bool allDone) { filled.push_back(allDone); }, [this](int e) { wrong.push_back(e); });
        paper->SetPencil(0, EasyColoringGame::CrayonColors()[0]);
    }

    Engine::Vec2 At(float x, float y) const { return paper->ScreenPointOfPage({x, y}); }
    Engine::Vec2 At(Engine::Vec2 page) const { return paper->ScreenPointOfPage(page); }

    // The screen point of the first pixel of region r with r for 6 pixels on every side.
    Engine::Vec2 Inside(int r) const
    {
        const auto& map = paper->Regions();
        for (int y = 6; y < H - 6; ++y)
            for (int x = 6; x < W - 6; ++x)
            {
                auto at = [&](int xx, int yy) { return map[static_cast<size_t>(yy) * W + xx] == r; };
                if (at(x, y) && at(x - 6, y) && at(x + 6, y) && at(x, y - 6) && at(x, y + 6))
                    return At(x + 0.5f, y + 0.5f);
            }
        ADD_FAILURE() << "no inside point of region " << r;
        return {};
    }

    // Every pixel whose map byte is value has colour c (or, with equal = false, none has).
    int CountWithColour(uint8_t value, Rgba8 c) const
    {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (paper->Regions()[static_cast<size_t>(y) * W + x] == value && paper->PixelAt(x, y) == c)
                    ++n;
        return n;
    }

    Engine::Text* ToastText() const
    {
        return Chrome()->GetNode()->Find("Toast/ToastText")->GetComponent<Engine::Text>();
    }

    ColoringPaper* paper = nullptr;
    std::vector<bool> filled;
    std::vector<int> wrong;
};

TEST_F(EasyColoringTest, ColourConversionRoundsHalvesToEvenAndClamps)
{
    using Games::EasyColoring::ToRgba8;
    EXPECT_EQ(ToRgba8({0.5f, 0, 1, 1}), (Rgba8{128, 0, 255, 255})); // 127.5 -> 128
    EXPECT_EQ(ToRgba8({-1, 2, 0.95f, 0.34f}), (Rgba8{0, 255, 242, 87}));
}

TEST_F(EasyColoringTest, ARegionOf1000PixelsFinishesAtTheStampThatBrushes700)
{
    ASSERT_NE(LaunchLevel(0), nullptr);
    // Region 1: 40 x 25 = 1000 pixels; region 2 elsewhere.
    LoadMadeUpMap(MapOf({{20, 20, 60, 45, 1}, {200, 100, 300, 200, 2}}), {0, 0});
    ASSERT_EQ(paper->RegionSize(1), 1000);
    ASSERT_EQ(paper->Remaining(), 2);
    rt->Press(At(21, 32));
    ASSERT_TRUE(paper->IsTracking());
    // Dabs one pixel further right each time, until the region finishes.
    int before = 0;
    for (float x = 21; x < 60 && !paper->IsFinished(1); x += 1)
    {
        before = paper->CoveredCount(1);
        paper->Stamp({x, 32});
    }
    ASSERT_TRUE(paper->IsFinished(1));
    EXPECT_LT(before, 700);
    EXPECT_GE(paper->CoveredCount(1), 700);
    EXPECT_LT(paper->CoveredCount(1), 1000); // the rest was filled, not brushed
    EXPECT_EQ(CountWithColour(1, Crayon(0)), 1000);
    EXPECT_EQ(filled, std::vector<bool>{false});
    EXPECT_EQ(paper->Remaining(), 1);
    EXPECT_TRUE(paper->IsTracking()); // the stroke goes on until the last region
    rt->Release(At(40, 32));

    // The last region ends the stroke and reports true.
    ASSERT_TRUE(paper->PaintForTest());
    EXPECT_EQ(filled, (std::vector<bool>{false, true}));
    EXPECT_FALSE(paper->IsTracking());
    // A finished page takes no presses.
    const uint64_t version = paper->PageTexture()->Version();
    paper->SetPencil(3, EasyColoringGame::CrayonColors()[3]);
    rt->Tap(At(250, 150));
    EXPECT_EQ(CountWithColour(2, Crayon(3)), 0);
    EXPECT_EQ(paper->PageTexture()->Version(), version);
}

TEST_F(EasyColoringTest, AStrokeLeavesNeighboursOutlineAndBackgroundUntouchedAndReentersWithAFreshDab)
{
    ASSERT_NE(LaunchLevel(0), nullptr);
    // Region 1 is a U: two arms joined at the bottom around an outline band; region 2 is a
    // square touching the right arm's outline.
    auto map = MapOf({{20, 20, 340, 300, 1},
                      {150, 20, 230, 250, ColoringPaper::Outline},
                      {340, 20, 346, 300, ColoringPaper::Outline},
                      {346, 20, 380, 300, 2}});
    LoadMadeUpMap(map, {0, 4});
    rt->Press(At(100, 100));
    rt->Move(At(140, 100));
    rt->Move(At(190, 100)); // on the outline band
    rt->Move(At(280, 100)); // back in region 1, across the band
    rt->Move(At(335, 100)); // at the edge next to region 2
    rt->Move(At(360, 100)); // into region 2
    rt->Move(At(370, 140));
    rt->Move(At(400, 140)); // off the page to the right
    rt->Release(At(400, 140));

    EXPECT_EQ(CountWithColour(2, Crayon(0)), 0);
    EXPECT_EQ(CountWithColour(ColoringPaper::Outline, ColoringPaper::OutlineColor), 80 * 230 + 6 * 280);
    EXPECT_EQ(CountWithColour(ColoringPaper::Background, ColoringPaper::PaperColor),
              W * H - (320 + 6 + 34) * 280);
    EXPECT_EQ(paper->PixelAt(140, 100), Crayon(0));
    EXPECT_EQ(paper->PixelAt(280, 100), Crayon(0));
    // The re-entry at x 280 is a fresh dab: no line was drawn back to x 140.
    EXPECT_EQ(paper->PixelAt(245, 100), ColoringPaper::PaperColor);
    EXPECT_TRUE(wrong.empty());
}

TEST_F(EasyColoringTest, AFastDragIsSteppedSoTheStrokeHasNoGaps)
{
    ASSERT_NE(LaunchLevel(0), nullptr);
    LoadMadeUpMap(MapOf({{0, 0, W, H, 1}}), {0});
    // One move of 300 page pixels in one frame.
    rt->Press(At(40, 160));
    rt->Move(At(340, 160));
    rt->Release(At(340, 160));
    for (int x = 40; x <= 340; ++x)
        for (int dy : {-12, 0, 12})
            ASSERT_EQ(paper->PixelAt(x, 160 + dy), Crayon(0)) << x << ", " << 160 + dy;
    EXPECT_EQ(paper->PixelAt(40, 160 - 14), ColoringPaper::PaperColor);
    EXPECT_EQ(paper->PixelAt(200, 160 + 14), ColoringPaper::PaperColor);
}

TEST_F(EasyColoringTest, ThePageEdgeIsTheLimitOfEveryStamp)
{
    ASSERT_NE(LaunchLevel(0), nullptr);
    LoadMadeUpMap(MapOf({{0, 0, W, H, 1}}), {0});
    EXPECT_EQ(paper->RegionAt({383.9f, 5}), 1);
    EXPECT_EQ(paper->RegionAt({384, 5}), 0);
    EXPECT_EQ(paper->RegionAt({-0.01f, 5}), 0);
    EXPECT_EQ(paper->RegionAt({5, 320}), 0);
    EXPECT_EQ(paper->RegionAt({NAN, 5}), 0);
    rt->Drag(At(0.5f, 0.5f), At(383.9f, 319.9f), 1);
    rt->Tap(At(383.9f, 0.2f));
    EXPECT_EQ(paper->PixelAt(0, 0), Crayon(0));
    EXPECT_EQ(paper->PixelAt(383, 319), Crayon(0));
    EXPECT_EQ(paper->PixelAt(383, 0), Crayon(0));
    // Dabs centred off the page paint only their part on it.
    paper->Stamp({-10, 100});
    EXPECT_EQ(paper->PixelAt(0, 100), Crayon(0));
    paper->Stamp({390, 200});
    EXPECT_EQ(paper->PixelAt(383, 200), Crayon(0));
    EXPECT_EQ(paper->PixelAt(376, 200), ColoringPaper::PaperColor);
}

TEST_F(EasyColoringTest, ASecondFingerDuringAStrokeIsIgnored)
{
    EasyColoringGame* game = LaunchLevel(0); // House, Yellow in hand
    ASSERT_NE(game, nullptr);
    auto& events = rt->GetWorld().Events();
    // Wall below the left window, and the middle of the roof.
    const Engine::Vec2 wall[2] = {At(105, 265), At(150, 265)};
    const Engine::Vec2 roof[2] = {At(192, 110), At(230, 130)};
    ASSERT_EQ(paper->RegionAt({105, 265}), 1);
    ASSERT_EQ(paper->RegionAt({150, 265}), 1);
    ASSERT_EQ(paper->RegionAt({192, 110}), 2);
    const int wrongBefore = CountPlaysContaining("KG_Wrong");
    events.InjectDown(0, wall[0]);
    rt->Step();
    ASSERT_TRUE(paper->IsTracking());
    ASSERT_EQ(paper->ActiveRegion(), 1);
    // The second finger on the roof (which wants Red): neither painted nor refused.
    events.InjectDown(1, roof[0]);
    rt->Step();
    events.InjectMove(1, roof[1]);
    rt->Step();
    events.InjectUp(1, roof[1]);
    rt->Step();
    EXPECT_EQ(CountWithColour(2, Crayon(2)), 0);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore);
    // The first finger still paints.
    ASSERT_TRUE(paper->IsTracking());
    const int covered = paper->CoveredCount(1);
    events.InjectMove(0, wall[1]);
    rt->Step();
    EXPECT_GT(paper->CoveredCount(1), covered);
    events.InjectUp(0, wall[1]);
    rt->Step();
    EXPECT_FALSE(paper->IsTracking());
}

TEST_F(EasyColoringTest, TheTextureIsUploadedOncePerFrameOnlyWhenChangedAndOnlyItsChangedRows)
{
    ASSERT_NE(LaunchLevel(0), nullptr);
    const auto& texture = paper->PageTexture();
    rt->Step();
    uint64_t version = texture->Version();
    rt->Step(3);
    EXPECT_EQ(texture->Version(), version); // nothing painted, nothing to upload

    auto& events = rt->GetWorld().Events();
    // On the wall below the left window: a press and four moves in one frame.
    ASSERT_EQ(paper->RegionAt({100, 265}), 1);
    events.InjectDown(0, At(100, 265));
    for (int k = 1; k <= 4; ++k)
        events.InjectMove(0, At(100.0f + 12 * k, 265));
    rt->Step();
    EXPECT_EQ(texture->Version(), version + 1);
    // Row 265 with the brush's reach up and down: 27 rows of 1536 bytes, not the page.
    EXPECT_EQ(texture->DirtyRowsSince(version), (Engine::RowRange{252, 279}));
    version = texture->Version();
    rt->Step();
    EXPECT_EQ(texture->Version(), version);
    events.InjectUp(0, At(148, 265));
    rt->Step();
    EXPECT_EQ(texture->Version(), version);
}

TEST_F(EasyColoringTest, PageMapsMissingOrOfAnotherSizeLeaveABlankPageWithOneLogLine)
{
    EasyColoringGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    struct Case
    {
        const char* name;
        std::optional<std::vector<uint8_t>> map;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"short", std::vector<uint8_t>(1000, 1), "has 1000 bytes"},
        {"one byte long", std::vector<uint8_t>(ColoringPaper::PixelCount + 1, 1), "has 122881 bytes"},
        {"400 x 320", std::vector<uint8_t>(400 * 320, 1), "has 128000 bytes"},
        {"empty", std::vector<uint8_t>{}, "has 0 bytes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Testing::LogCapture logs;
        LoadMadeUpMap(MapOf({}), {});
        paper->LoadMap(c.map, "ColoringPages/Test", {0}, {}, nullptr, nullptr);
        EXPECT_EQ(logs.WarningsAndErrors(), 1) << logs.Dump();
        EXPECT_EQ(logs.Count(c.logged), 1) << logs.Dump();
        EXPECT_FALSE(paper->IsLoaded());
        EXPECT_EQ(paper->Remaining(), 0);
        EXPECT_EQ(CountWithColour(ColoringPaper::Background, ColoringPaper::PaperColor), W * H);
        rt->Drag(At(100, 100), At(200, 200));
        EXPECT_EQ(CountWithColour(ColoringPaper::Background, ColoringPaper::PaperColor), W * H);
        EXPECT_FALSE(paper->PaintForTest());
    }

    // A page that is not there at all: the level opens blank, and the child can leave it.
    Testing::LogCapture logs;
    std::filesystem::remove(resourceDir / "ColoringPages");
    game->LoadLevel(1);
    rt->Step();
    EXPECT_EQ(logs.Count("ColoringPages/Butterfly"), 1) << logs.Dump();
    EXPECT_EQ(logs.WarningsAndErrors(), 1) << logs.Dump();
    EXPECT_FALSE(paper->IsLoaded());
    EXPECT_FALSE(game->AutoCompleteCurrentLevelForTest());
    EXPECT_FALSE(Chrome()->IsCelebrationVisible());
    ASSERT_TRUE(rt->Tap(Named("HomeBtn")));
    rt->StepSeconds(1.5);
    EXPECT_EQ(app->ActiveMiniGame(), nullptr);
}

TEST_F(EasyColoringTest, EveryPageWantsItsCrayonsAndTheExampleShowsThem)
{
    EasyColoringGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (int level = 0; level < EasyColoringGame::StaticLevelCount(); ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        game->LoadLevel(level);
        const auto& expected = EasyColoringGame::ReferenceColors()[static_cast<size_t>(level)];
        ASSERT_TRUE(paper->IsLoaded());
        EXPECT_EQ(paper->RegionCount(), static_cast<int>(expected.size()));
        EXPECT_EQ(game->SelectedCrayonIndex(), expected.front()); // the first part's crayon is ready
        const auto& example = game->Reference()->GetTexture();
        ASSERT_EQ(example, paper->ReferenceTexture());
        // Each region of the example is its crayon; outline and background as on the page.
        std::vector<int> wrongPixels(256, 0);
        for (size_t i = 0; i < paper->Regions().size(); ++i)
        {
            const uint8_t b = paper->Regions()[i];
            const Rgba8 want = b == ColoringPaper::Outline      ? ColoringPaper::OutlineColor
                               : b == ColoringPaper::Background ? ColoringPaper::PaperColor
                                                                : Crayon(expected[b - 1u]);
            const uint8_t* p = example->Pixels().data() + i * 4;
            wrongPixels[b] += Rgba8{p[0], p[1], p[2], p[3]} != want;
        }
        for (int b = 0; b < 256; ++b)
            EXPECT_EQ(wrongPixels[static_cast<size_t>(b)], 0) << "byte " << b;
    }
    // The level table's titles and pictures; the last is the Boat page titled Sailboat.
    EXPECT_EQ(EasyColoringGame::Levels()[4].page, "Boat");
    EXPECT_EQ(EasyColoringGame::GetStaticLevelTitle(4), (Core::KidBilingual{"Thuyền buồm", "Sailboat"}));
    EXPECT_EQ(EasyColoringGame::GetStaticLevelThumb(4), "card_07");
    EXPECT_EQ(EasyColoringGame::GetStaticLevelThumb(99), "card_07");
    EXPECT_EQ(EasyColoringGame::GetStaticLevelThumb(-3), "house_roof");
}

TEST_F(EasyColoringTest, TheHouseStartsWithYellowAndATapSwapsTheCrayonWithItsSound)
{
    EasyColoringGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    auto scaleOf = [&](int i) { return game->Crayon(i)->GetNode()->LocalScale().x; };
    EXPECT_EQ(game->SelectedCrayonIndex(), 2);
    EXPECT_FLOAT_EQ(scaleOf(2), 1.12f);
    EXPECT_FLOAT_EQ(scaleOf(0), 0.94f);
    EXPECT_EQ(CountPlays("KG_Tap"), 0);
    ASSERT_TRUE(rt->Tap(game->Crayon(0)->GetNode()));
    EXPECT_EQ(CountPlays("KG_Tap"), 1);
    EXPECT_EQ(game->SelectedCrayonIndex(), 0);
    EXPECT_EQ(paper->PencilColorIndex(), 0);
    EXPECT_FLOAT_EQ(scaleOf(0), 1.12f);
    EXPECT_FLOAT_EQ(scaleOf(2), 0.94f);
    // Picked in the middle of a stroke, a crayon paints at once.
    ASSERT_TRUE(rt->Tap(game->Crayon(2)->GetNode()));
    rt->Press(At(120, 265));
    ASSERT_TRUE(rt->Tap(game->Crayon(5)->GetNode(), 1));
    rt->Move(At(150, 265));
    rt->Release(At(150, 265));
    EXPECT_EQ(paper->PixelAt(150, 265), Crayon(5));
    EXPECT_EQ(paper->PixelAt(108, 265), Crayon(2)); // the press's dab, out of the drag's reach
}

TEST_F(EasyColoringTest, AWrongCrayonPaintsNothingNamesTheColourAndShakesTheBoard)
{
    EasyColoringGame* game = LaunchLevel(0); // Yellow in hand
    ASSERT_NE(game, nullptr);
    const Engine::Vec2 onWindow = Inside(4); // the left window wants Blue
    app->SetLanguage(Core::KidLanguage::English);
    const int wrongBefore = CountPlays("KG_Wrong");
    const uint64_t version = paper->PageTexture()->Version();
    rt->Tap(onWindow);
    EXPECT_EQ(CountPlays("KG_Wrong"), wrongBefore + 1);
    EXPECT_EQ(paper->PageTexture()->Version(), version); // nothing painted
    EXPECT_FALSE(paper->IsTracking());
    EXPECT_TRUE(Chrome()->IsToastVisible());
    EXPECT_EQ(ToastText()->GetText(), "Oops! Pick Blue for this part!");
    EXPECT_TRUE(Chrome()->IsHintVisible()); // pointing at the Blue crayon
    EXPECT_TRUE(game->IsWarning());
    rt->Step(5);
    EXPECT_NE(game->CanvasBoard()->AnchoredPosition().x, 0.0f);
    EXPECT_GT(game->Crayon(4)->GetNode()->LocalScale().x, 0.94f);
    const Engine::Color red = game->PaperOutline()->effectColor;
    EXPECT_GT(red.r - red.g, 0.3f);

    // A second wrong press restarts the shake; in Vietnamese the toast names Xanh dương.
    rt->Step(20);
    app->SetLanguage(Core::KidLanguage::Vietnamese);
    rt->Tap(onWindow);
    EXPECT_EQ(ToastText()->GetText(), "Chưa đúng màu rồi! Vùng này cần màu Xanh dương bé ơi!");
    EXPECT_EQ(CountPlays("KG_Wrong"), wrongBefore + 2);
    rt->StepSeconds(0.5);
    EXPECT_TRUE(game->IsWarning()); // 0.65 s from the second press, not the first (0.85 s ago)
    rt->StepSeconds(0.3);
    EXPECT_FALSE(game->IsWarning());
    EXPECT_EQ(game->CanvasBoard()->AnchoredPosition(), (Engine::Vec2{0, 0}));
    EXPECT_EQ(game->PaperOutline()->effectColor, EasyColoringGame::PaperOutlineColor);
    EXPECT_FLOAT_EQ(game->Crayon(4)->GetNode()->LocalScale().x, 0.94f);
    EXPECT_FLOAT_EQ(game->Crayon(2)->GetNode()->LocalScale().x, 1.12f);

    // A reload in the middle of a shake puts the board back.
    rt->Tap(onWindow);
    rt->Step(4);
    game->ReplayLevel();
    EXPECT_FALSE(game->IsWarning());
    EXPECT_EQ(game->CanvasBoard()->AnchoredPosition(), (Engine::Vec2{0, 0}));
    EXPECT_EQ(game->PaperOutline()->effectColor, EasyColoringGame::PaperOutlineColor);

    // A wish outside the seven crayons: sound and shake, no toast and no pointing.
    Chrome()->HideHint();
    rt->StepSeconds(2);
    game->OnWrongColor(9);
    EXPECT_EQ(CountPlays("KG_Wrong"), wrongBefore + 4);
    EXPECT_FALSE(Chrome()->IsToastVisible());
    EXPECT_FALSE(Chrome()->IsHintVisible());
    EXPECT_TRUE(game->IsWarning());
}

TEST_F(EasyColoringTest, TheHintPointsAtTheRightCrayonThenWellInsideAnUnpaintedPart)
{
    EasyColoringGame* game = LaunchLevel(0); // Yellow in hand; the roof (Red) comes first
    ASSERT_NE(game, nullptr);
    game->TriggerHint();
    ASSERT_TRUE(Chrome()->IsHintVisible());
    int e = -1;
    paper->NextHint(e);
    EXPECT_EQ(e, 0);

    // With Red in hand the hand goes into the roof, at least five pixels inside it.
    ASSERT_TRUE(rt->Tap(game->Crayon(0)->GetNode()));
    for (int r = 1; r <= 5; ++r)
    {
        SCOPED_TRACE("after " + std::to_string(r - 1) + " parts");
        const Engine::Vec3 spot = paper->NextHint(e);
        const Engine::Vec2 page = paper->PagePointOfScreen({spot.x, spot.y});
        const uint8_t region = paper->RegionAt(page);
        ASSERT_GE(region, 1);
        EXPECT_FALSE(paper->IsFinished(region));
        EXPECT_EQ(e, paper->ExpectedColorForRegion(region));
        for (Engine::Vec2 d :
             {Engine::Vec2{0, 5}, Engine::Vec2{0, -5}, Engine::Vec2{5, 0}, Engine::Vec2{-5, 0}})
            EXPECT_EQ(paper->RegionAt({page.x + d.x, page.y + d.y}), region);
        EXPECT_GE(page.y, 5);
        EXPECT_LE(page.y, H - 5);
        // A brushed pixel is never the spot: paint one dab there and ask again.
        if (e >= 0 && e != game->SelectedCrayonIndex())
        {
            ASSERT_TRUE(rt->Tap(game->Crayon(e)->GetNode()));
        }
        rt->Press(At(page.x, page.y));
        rt->Release(At(page.x, page.y));
        if (!paper->IsFinished(region))
        {
            int e2 = -1;
            const Engine::Vec3 next = paper->NextHint(e2);
            EXPECT_NE(next, spot);
        }
        ASSERT_TRUE(Games::EasyColoring::PaintRegionByDrag(*rt, *game, region));
    }
    EXPECT_TRUE(game->IsCompleted());
    Chrome()->HideHint();
    game->TriggerHint();
    EXPECT_FALSE(Chrome()->IsHintVisible());
}

TEST_F(EasyColoringTest, PlayThroughAllPagesByDragsThenRestartKeepsProgress)
{
    EasyColoringGame* game = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu("07_Game", game));
    paper = game->Paper();
    ASSERT_NE(paper, nullptr);
    ASSERT_NO_FATAL_FAILURE(PlayEveryLevelLeavingTheCelebrationAlone(
        game, "07_Game", 5,
        [&]
        {
            const int parts = paper->RegionCount();
            const int okBefore = CountPlaysContaining("KG_Ok_");
            const int wrongBefore = CountPlays("KG_Wrong");
            const int finishBefore = CountPlaysContaining("Finish") + CountPlaysContaining("Parade");
            // On the way: a stroke on the background, then a press on the last part with the
            // first part's crayon (a wrong one wherever they differ). Neither takes anything.
            rt->Drag(At(3, 3), At(3, 60));
            const int last = parts;
            const bool differs = paper->ExpectedColorForRegion(last) != game->SelectedCrayonIndex();
            rt->Tap(Inside(last));
            EXPECT_EQ(CountPlays("KG_Wrong"), wrongBefore + (differs ? 1 : 0));
            EXPECT_EQ(paper->CoveredCount(last), 0); // refused, or simply not painted
            rt->StepSeconds(1);
            for (int r = 1; r <= parts; ++r)
            {
                const std::string chime = "KG_Ok_" + std::to_string(std::min(r, 5)); // step r
                const int chimes = CountPlays(chime);
                if (!Games::EasyColoring::PaintRegionByDrag(*rt, *game, r)) return false;
                EXPECT_EQ(CountPlays(chime), chimes + 1);
                EXPECT_EQ(game->PaintedCount(), r);
                EXPECT_EQ(CountPlaysContaining("KG_Ok_"), okBefore + r);
                EXPECT_EQ(game->IsCompleted(), r == parts);
            }
            // Completion reported once.
            EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);
            return game->IsCompleted();
        },
        [&]
        {
            EXPECT_EQ(game->PaintedCount(), 0);
            EXPECT_FALSE(game->IsCompleted());
            EXPECT_EQ(paper->Remaining(), paper->RegionCount());
        }));
    ExpectEveryLevelKeptAfterRestart("07_Game", 5);
}
} // namespace KidGameTavlo::Tests
