// Colour Baskets through the real shell: the fixed shelf order and home slots, basket
// places, the drop radius by real drags, wrong drops going home, pictures whose basket
// depends on the level, relabelling, the empty shelf, hints, and a play-through of all five
// levels by real drags that ends with a restart on the same data.
#include "Games/04_ColorSort/ColorSortGame.h"
#include "Tests/Games/GameTestFixture.h"
#include "Tests/Support/SkipUnlessCi.h"

#include "Core/KidDraggableItem.h"
#include "Engine/UI/RectTransform.h"

namespace KidGameTavlo::Tests
{
using Core::KidDraggableItem;
using Games::ColorSort::ColorBasketSortGame;

// The tests work on one running game and lean on three helpers: PictureOf reads a picture's name
// back from its node, BasketNode turns a colour id into a drop target, and PlaceAllByDrags joins
// the two ideas by dragging each loose picture to the basket named by its own key.
class ColorSortTest : public OneGameTest<ColorBasketSortGame>
{
protected:
    // The same id is used again below to ask for saved progress and to open the game from the
    // menu, so these strings must stay equal.
    ColorSortTest() : OneGameTest("04_Game") {}

    static std::string PictureOf(KidDraggableItem* item)
    {
        // "Item_<picture>_<k>"
        const std::string& name = item->GetNode()->Name();
        // The prefix "Item_" is 5 characters long, and the last underscore is searched from the
        // end because picture names hold underscores themselves. "Item_cs_heart_toy_1" has its
        // last underscore at 17, so 12 characters from position 5 give "cs_heart_toy".
        return name.substr(5, name.rfind('_') - 5);
    }

    // Looks the colour up among the baskets of the level loaded now, so a node from an earlier
    // level is never reused. A colour the level lacks gives null.
    Engine::Node* BasketNode(ColorBasketSortGame* game, const std::string& colorId) const
    {
        for (const auto& b : game->Baskets())
            if (b.colorId == colorId) return b.rt->GetNode();
        return nullptr;
    }

    // Returns false at the first picture without a basket or the first refused drop, so the
    // caller's assertion fails close to the cause. Success also needs the game's own count to
    // reach zero.
    bool PlaceAllByDrags(ColorBasketSortGame* game)
    {
        // A copy of the list, so the loop does not depend on what a drop does to the game's own
        // list.
        const auto items = game->Items();
        for (const auto& ref : items)
        {
            // The reference may have lost its picture, and a picture placed earlier is locked.
            // Both are skipped, so the helper can also finish a half-played level.
            KidDraggableItem* item = ref.Get();
            if (!item || item->Locked) continue;
            Engine::Node* basket = BasketNode(game, item->ItemKey());
            if (!basket) return false;
            DragTo(item, basket);
            // Locked is the sign that the basket took the picture; a refused one stays loose.
            if (!item->Locked) return false;
        }
        return game->Remaining() == 0;
    }
};

// Loads the five levels one after another in the same game, so leftovers of the previous shelf
// would show up as a wrong count, name or parent.
TEST_F(ColorSortTest, TheShelfOrderIsFixedPerLevelWithEvenlySpacedHomes)
{
    struct Case
    {
        int level;
        std::vector<std::string> pictures;
        std::vector<float> homeX; // empty: only the spacing is checked
    };
    // Homes are centred on the row: x = (k - (n - 1) / 2) * spacing. Four pictures stand 260
    // apart, so the first is at -1.5 * 260 = -390; six stand 230 apart, so the first is at -2.5 *
    // 230 = -575.
    const std::vector<Case> cases = {
        {0, {"cs_firetruck", "cs_lemon", "cs_duck", "cs_tomato"}, {-390, -130, 130, 390}},
        {1, {"cs_dolphin", "cs_umbrella", "cs_frog", "cs_broccoli"}, {-390, -130, 130, 390}},
        {2,
         {"cs_tomato", "cs_heart_toy", "cs_duck", "cs_blue_gem", "cs_dolphin", "cs_cheese"},
         {-575, -345, -115, 115, 345, 575}},
        {3,
         {"cs_leaf", "cs_donut_pink", "cs_piggy", "cs_octopus", "cs_eggplant", "cs_frog"},
         {-575, -345, -115, 115, 345, 575}},
        {4,
         {"cs_heart_toy", "cs_purple_gift", "cs_octopus", "cs_firetruck", "cs_piggy", "cs_pink_bow"},
         {-575, -345, -115, 115, 345, 575}},
    };
    ColorBasketSortGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("level " + std::to_string(c.level));
        game->LoadLevel(c.level);
        rt->Step();
        // Fatal on purpose, because the loop below indexes the shelf by the expected count.
        ASSERT_EQ(game->Items().size(), c.pictures.size());
        EXPECT_EQ(game->Remaining(), static_cast<int>(c.pictures.size()));
        for (size_t k = 0; k < c.pictures.size(); ++k)
        {
            KidDraggableItem* item = game->Items()[k].Get();
            ASSERT_NE(item, nullptr);
            // The number at the end is the place on the shelf, so the duck of level 0 is
            // "Item_cs_duck_2". It keeps node names unique within a level.
            EXPECT_EQ(item->GetNode()->Name(), "Item_" + c.pictures[k] + "_" + std::to_string(k));
            EXPECT_EQ(item->PayloadInt(), static_cast<int>(k));
            // The stored home and the place on screen are checked apart: the first is where a
            // refused picture returns to, the second is where it stands now.
            EXPECT_FLOAT_EQ(item->HomeAnchoredPos().x, c.homeX[k]);
            EXPECT_FLOAT_EQ(item->GetNode()->GetRect()->AnchoredPosition().x, c.homeX[k]);
            EXPECT_EQ(item->GetNode()->Parent(), game->ItemsRow()->GetNode());
        }
        // The same order every time.
        const auto again = ColorBasketSortGame::ShelfOrder(c.level);
        for (size_t k = 0; k < c.pictures.size(); ++k)
            EXPECT_EQ(again[k].second, c.pictures[k]);
    }
}

// Runs before any language switch, so the labels must be the Vietnamese ones.
TEST_F(ColorSortTest, BasketsStandCentredAndNamedInTheCurrentLanguage)
{
    struct Case
    {
        int level;
        std::vector<std::string> colors;
        std::vector<float> x;
        std::vector<std::string> viNames;
    };
    // Two baskets stand 460 apart and three stand 440 apart, centred on zero in both cases. The
    // expected order is also the order of Baskets(), from left to right.
    const std::vector<Case> cases = {
        {0, {"red", "yellow"}, {-230, 230}, {"Đỏ", "Vàng"}},
        {1, {"blue", "green"}, {-230, 230}, {"Xanh dương", "Xanh lá"}},
        {3, {"purple", "pink", "green"}, {-440, 0, 440}, {"Tím", "Hồng", "Xanh lá"}},
    };
    ColorBasketSortGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("level " + std::to_string(c.level));
        game->LoadLevel(c.level);
        ASSERT_EQ(game->Baskets().size(), c.colors.size());
        for (size_t i = 0; i < c.colors.size(); ++i)
        {
            const auto& basket = game->Baskets()[i];
            EXPECT_EQ(basket.colorId, c.colors[i]);
            EXPECT_EQ(basket.rt->GetNode()->Name(), "Basket_" + c.colors[i]);
            EXPECT_FLOAT_EQ(basket.rt->AnchoredPosition().x, c.x[i]);
            EXPECT_EQ(basket.label->GetText(), c.viNames[i]);
        }
    }
}

TEST_F(ColorSortTest, ShelfPicturesAndBasketsShowTheirPicturesAndColours)
{
    UsePictures();
    // Without baked pictures there are no sprites to compare with, so this is settled before the
    // game is launched.
    if (!HasPictures()) TAVLO_SKIP_UNLESS_CI("no baked pictures in this build");
    ColorBasketSortGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (int level = 0; level < ColorBasketSortGame::StaticLevelCount(); ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        game->LoadLevel(level);
        for (const auto& ref : game->Items())
        {
            const std::string picture = PictureOf(ref.Get());
            // Checked first, because a missing sprite on both sides would make the next comparison
            // pass as null equals null.
            ASSERT_NE(SpriteOf(picture), nullptr) << picture;
            EXPECT_EQ(ref->GetNode()->Find("Art")->GetComponent<Engine::Image>()->GetSprite(),
                      SpriteOf(picture));
        }
        const auto& levelRow = ColorBasketSortGame::Levels()[static_cast<size_t>(level)];
        // Index i means the same basket in the level table and in the running game.
        for (size_t i = 0; i < levelRow.baskets.size(); ++i)
        {
            const Engine::Color c = levelRow.baskets[i].color;
            Engine::Node* basket = game->Baskets()[i].rt->GetNode();
            const auto* art = basket->Find("BasketArt")->GetComponent<Engine::Image>();
            EXPECT_EQ(art->GetSprite(), SpriteOf("basket"));
            // The drawn basket takes the level's colour unchanged, while the panel behind it takes
            // a pale tint of it.
            EXPECT_EQ(art->GetColor(), c);
            const Engine::Color fill = basket->GetComponent<Engine::Image>()->GetColor();
            // The tint moves each channel 72% of the way to white: a channel of 0.5 becomes 0.5 +
            // 0.5 * 0.72 = 0.86, and a channel of 1 stays 1.
            EXPECT_NEAR(fill.r, c.r + (1 - c.r) * 0.72f, 1e-5f);
            EXPECT_NEAR(fill.g, c.g + (1 - c.g) * 0.72f, 1e-5f);
            EXPECT_NEAR(fill.b, c.b + (1 - c.b) * 0.72f, 1e-5f);
            EXPECT_EQ(fill.a, 1.0f);
        }
    }
}

// Tries both sides of the drop radius with one picture. The refused drop comes first, so the
// accepted one also proves that a picture sent home can be picked up again.
TEST_F(ColorSortTest, ADropAt230IsAcceptedAndAt231GoesHome)
{
    ColorBasketSortGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    KidDraggableItem* lemon = game->Items()[1].Get(); // yellow
    ASSERT_EQ(PictureOf(lemon), "cs_lemon");
    Engine::Node* yellow = BasketNode(game, "yellow");

    // Play counts add up over the whole test, so the checks compare with a count taken beforehand.
    const int wrongBefore = CountPlaysContaining("KG_Wrong");
    // One unit too far to the right of the yellow basket. The red one stands 460 to the left of
    // yellow, so it is further away still and cannot take the picture.
    DragTo(lemon, yellow, {231, 0});
    EXPECT_FALSE(lemon->Locked);
    EXPECT_TRUE(lemon->GetNode()->ActiveSelf());
    // Going home means a full return: visible, back under the shelf row, at its own slot and at
    // normal size, with nothing of the drag left over.
    EXPECT_EQ(lemon->GetNode()->Parent(), game->ItemsRow()->GetNode());
    EXPECT_FLOAT_EQ(lemon->GetNode()->GetRect()->AnchoredPosition().x, -130);
    EXPECT_FLOAT_EQ(lemon->GetNode()->LocalScale().x, 1);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore + 1);
    EXPECT_EQ(game->Remaining(), 4);

    // Exactly on the limit, which counts as inside. This drop lies below the basket instead of
    // beside it, so the distance is tested on both axes.
    DragTo(lemon, yellow, {0, -230});
    EXPECT_TRUE(lemon->Locked);
    EXPECT_FALSE(lemon->GetNode()->ActiveSelf()); // vanished, not moved into the basket
    EXPECT_EQ(game->Remaining(), 3);
    // The chimes count right placements from 1, so the refused drop before it did not use up a
    // step.
    EXPECT_EQ(CountPlaysContaining("KG_Ok_1"), 1);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore + 1);
}

TEST_F(ColorSortTest, ADropOnAnotherColourOrOnNothingGoesHome)
{
    ColorBasketSortGame* game = LaunchLevel(2);
    ASSERT_NE(game, nullptr);
    KidDraggableItem* tomato = game->Items()[0].Get(); // red
    ASSERT_EQ(tomato->ItemKey(), "red");
    const int wrongBefore = CountPlaysContaining("KG_Wrong");
    // The blue basket exists in this level, so this is a hit on a basket of the wrong colour and
    // not a miss.
    DragTo(tomato, BasketNode(game, "blue"));
    // Letting go over the shelf itself is treated as a wrong drop too, with the same sound and the
    // same way home.
    DragTo(tomato, game->ItemsRow()->GetNode(), {0, 0});
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore + 2);
    EXPECT_FALSE(tomato->Locked);
    EXPECT_EQ(tomato->GetNode()->Parent(), game->ItemsRow()->GetNode());
    EXPECT_FLOAT_EQ(tomato->GetNode()->GetRect()->AnchoredPosition().x, -575);
    EXPECT_EQ(game->Remaining(), 6);
    // A pick-up plays its sound each time.
    EXPECT_GE(CountPlaysContaining("Pickup"), 2);
}

TEST_F(ColorSortTest, APictureBelongsToTheBasketItsLevelGivesIt)
{
    struct Case
    {
        int level;
        std::string picture, colour;
    };
    ColorBasketSortGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    // The duck and the frog appear in two levels each, so the key is checked on two different
    // shelves and then confirmed by a real drop.
    for (const Case& c :
         {Case{0, "cs_duck", "yellow"}, Case{2, "cs_duck", "yellow"}, Case{1, "cs_frog", "green"},
          Case{3, "cs_frog", "green"}, Case{0, "cs_tomato", "red"}, Case{4, "cs_piggy", "pink"}})
    {
        SCOPED_TRACE(c.picture + " in level " + std::to_string(c.level));
        game->LoadLevel(c.level);
        rt->Step();
        KidDraggableItem* found = nullptr;
        // Searched by name because the place changes: the frog is third in level 1 and last in
        // level 3.
        for (const auto& ref : game->Items())
            if (PictureOf(ref.Get()) == c.picture) found = ref.Get();
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->ItemKey(), c.colour);
        DragTo(found, BasketNode(game, c.colour));
        EXPECT_TRUE(found->Locked);
    }
}

TEST_F(ColorSortTest, SwitchingLanguageRelabelsBasketsAndLeavesTheShelf)
{
    ColorBasketSortGame* game = LaunchLevel(3);
    ASSERT_NE(game, nullptr);
    // One picture is placed before the switch so that a rebuilt shelf would be noticed: it would
    // have six pictures remaining instead of five.
    DragTo(game->Items()[0].Get(), BasketNode(game, "green")); // cs_leaf placed
    const auto before = game->Items();
    app->ToggleLanguage();
    rt->Step();
    ASSERT_EQ(game->Baskets().size(), 3u);
    EXPECT_EQ(game->Baskets()[0].label->GetText(), "Purple");
    EXPECT_EQ(game->Baskets()[1].label->GetText(), "Pink");
    EXPECT_EQ(game->Baskets()[2].label->GetText(), "Green");
    // Equal references mean the very same pictures are still there, not new ones with the same
    // names.
    EXPECT_EQ(game->Items(), before);
    EXPECT_TRUE(game->Items()[0]->Locked);
    EXPECT_EQ(game->Remaining(), 5);
    app->ToggleLanguage();
    // Read with no frame in between, so the labels must change during the toggle itself.
    EXPECT_EQ(game->Baskets()[1].label->GetText(), "Hồng");
}

TEST_F(ColorSortTest, TheEmptyShelfCompletesOnceWithRisingChimes)
{
    ColorBasketSortGame* game = LaunchLevel(2);
    ASSERT_NE(game, nullptr);
    // Either clip may mark a finish, so the two counts are added and the sum must rise by exactly
    // one.
    const int finishBefore = CountPlaysContaining("Finish") + CountPlaysContaining("Parade");
    ASSERT_TRUE(PlaceAllByDrags(game));
    // Six placements use the chimes 1, 2, 3, 4, 5 and 5 again, counted from 1 and held at 5.
    for (const char* clip : {"KG_Ok_1", "KG_Ok_2", "KG_Ok_3", "KG_Ok_4"})
        EXPECT_EQ(CountPlaysContaining(clip), 1) << clip;
    EXPECT_EQ(CountPlaysContaining("KG_Ok_5"), 2); // steps 5 and 6 share the top chime
    EXPECT_EQ(CountPlaysContaining("KG_Ok_0"), 0);
    EXPECT_TRUE(Chrome()->IsCelebrationVisible());
    EXPECT_TRUE(app->Progress()->IsLevelCompleted("04_Game", 2));
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);

    // Nothing left to hint or to finish.
    Chrome()->HideHint();
    game->TriggerHint();
    EXPECT_FALSE(Chrome()->IsHintVisible());
    // On a finished level this still reports success, but it must not start a second finish.
    EXPECT_TRUE(game->AutoCompleteCurrentLevelForTest());
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);
}

TEST_F(ColorSortTest, TheHintLeadsTheFirstLoosePictureAndAPickUpHidesIt)
{
    ColorBasketSortGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    game->TriggerHint();
    EXPECT_TRUE(Chrome()->IsHintVisible());
    KidDraggableItem* first = game->Items()[0].Get();
    const int pickups = CountPlaysContaining("Pickup");
    rt->Press(first->GetNode());
    // The hint and the sound are checked once the finger has moved, when the drag is really under
    // way.
    rt->Move(Engine::Vec2{500, 500});
    EXPECT_FALSE(Chrome()->IsHintVisible());
    EXPECT_EQ(CountPlaysContaining("Pickup"), pickups + 1);
    // Released away from the baskets, so the picture returns to the row.
    rt->Release(Engine::Vec2{500, 500});
    EXPECT_EQ(first->GetNode()->Parent(), game->ItemsRow()->GetNode());
}

TEST_F(ColorSortTest, ReloadingClearsPlacedPicturesFromTheDragLayer)
{
    ColorBasketSortGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    // A placed picture is hidden but stays on the drag layer, outside the shelf row. Clearing the
    // row alone would therefore leave it behind.
    DragTo(game->Items()[0].Get(), BasketNode(game, "red"));
    ASSERT_EQ(game->Remaining(), 3);
    Engine::Node* dragLayer = Chrome()->DragLayer()->GetNode();
    EXPECT_EQ(dragLayer->ChildCount(), 1); // the placed, hidden picture
    game->ReplayLevel();
    rt->Step();
    EXPECT_EQ(dragLayer->ChildCount(), 0);
    EXPECT_EQ(game->Remaining(), 4);
    EXPECT_EQ(game->ItemsRow()->GetNode()->ChildCount(), 4);

    // A replay while a picture is held (another finger on the replay button) takes the held
    // picture away too, instead of leaving it stranded on the drag layer.
    rt->Press(game->Items()[2]->GetNode());
    rt->Move(Engine::Vec2{700, 420});
    // Makes sure the picture is really held on the drag layer; otherwise the empty layer below
    // would prove nothing.
    ASSERT_EQ(dragLayer->ChildCount(), 1);
    game->ReplayLevel();
    // The finger goes on moving and then lifts after its picture is gone. These late events must
    // neither bring a picture back nor count as a placement.
    rt->Move(Engine::Vec2{720, 400});
    rt->Release(Engine::Vec2{720, 400});
    EXPECT_EQ(dragLayer->ChildCount(), 0);
    EXPECT_EQ(game->Remaining(), 4);
}

TEST_F(ColorSortTest, TwoFingersPlacingTheLastTwoPicturesWinOnce)
{
    ColorBasketSortGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    DragTo(game->Items()[0].Get(), BasketNode(game, "red"));    // cs_firetruck
    DragTo(game->Items()[1].Get(), BasketNode(game, "yellow")); // cs_lemon
    KidDraggableItem* duck = game->Items()[2].Get();
    KidDraggableItem* tomato = game->Items()[3].Get();
    const Engine::Vec2 yellow = Engine::Testing::Runtime::ScreenPointOf(BasketNode(game, "yellow"));
    const Engine::Vec2 red = Engine::Testing::Runtime::ScreenPointOf(BasketNode(game, "red"));
    const int finishBefore = CountPlaysContaining("Finish") + CountPlaysContaining("Parade");
    // Events are injected directly so that both fingers act within one frame.
    auto& events = rt->GetWorld().Events();
    events.InjectDown(0, Engine::Testing::Runtime::ScreenPointOf(duck->GetNode()));
    events.InjectDown(1, Engine::Testing::Runtime::ScreenPointOf(tomato->GetNode()));
    rt->Step();
    // Both paths start at the middle of the shelf row and end on their baskets: at i = 5 each
    // finger is halfway, and at i = 10 it is on the basket.
    for (int i = 1; i <= 10; ++i)
    {
        const float t = static_cast<float>(i) / 10;
        const Engine::Vec2 a = Engine::Testing::Runtime::ScreenPointOf(game->ItemsRow()->GetNode());
        events.InjectMove(0, {a.x + (yellow.x - a.x) * t, a.y + (yellow.y - a.y) * t});
        events.InjectMove(1, {a.x + (red.x - a.x) * t, a.y + (red.y - a.y) * t});
        rt->Step();
    }
    // Both drags must be alive at once before the fingers lift, or the test would not cover two
    // placements in the same frame.
    EXPECT_TRUE(duck->IsDragging());
    EXPECT_TRUE(tomato->IsDragging());
    // Both lifts come before the next step, so the last two placements fall together and the win
    // could be announced twice.
    events.InjectUp(0, yellow);
    events.InjectUp(1, red);
    rt->Step();
    EXPECT_TRUE(duck->Locked);
    EXPECT_TRUE(tomato->Locked);
    EXPECT_EQ(game->Remaining(), 0);
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);
    EXPECT_TRUE(Chrome()->IsCelebrationVisible());
}

TEST_F(ColorSortTest, LeavingWhileAPictureIsHeldIsSafe)
{
    ColorBasketSortGame* game = LaunchLevel(4);
    ASSERT_NE(game, nullptr);
    rt->Press(game->Items()[3]->GetNode());
    rt->Move(Engine::Vec2{800, 400});
    ASSERT_TRUE(game->Items()[3]->IsDragging());
    // Leaves the game while finger 0 still holds a picture. The game pointer is not used after
    // this line because the game is gone.
    ASSERT_TRUE(rt->Tap(Named("HomeBtn"), 1)); // a second finger on the menu button
    rt->Move(Engine::Vec2{820, 380});
    rt->Release(Engine::Vec2{820, 380});
    rt->Step(2);
    EXPECT_EQ(app->ActiveMiniGame(), nullptr);
    EXPECT_EQ(app->ActiveChrome(), nullptr);
    EXPECT_EQ(Named("Game_04_ColorSort"), nullptr);
    // The held picture had moved to the drag layer, so it is looked up separately from the game's
    // own root.
    EXPECT_EQ(Named("Item_cs_firetruck_3"), nullptr);
}

TEST_F(ColorSortTest, PlayThroughAllLevelsByDragsThenRestartKeepsProgress)
{
    ColorBasketSortGame* game = nullptr;
    // A fatal assertion inside a helper only leaves that helper, so this wrapper is needed to stop
    // the test before a null game is used.
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu("04_Game", game));
    // The first callback wins a level and reports whether it did; the second checks that a level
    // starts with nothing placed yet.
    ASSERT_NO_FATAL_FAILURE(PlayEveryLevelLeavingTheCelebrationAlone(
        game, "04_Game", 5, [&] { return PlaceAllByDrags(game); },
        [&] { EXPECT_EQ(game->Remaining(), static_cast<int>(game->Items().size())); }));
    ExpectEveryLevelKeptAfterRestart("04_Game", 5);
}
} // namespace KidGameTavlo::Tests
