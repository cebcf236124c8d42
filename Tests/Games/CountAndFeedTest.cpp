// Count and Feed through the real shell: the treat grid and the dot row, taps that feed with
// the counter, dot and toast, the feeding radius by real drags, completion once and nothing
// after it, hints, reloads that leave nothing on the drag layer, and a play-through of all
// five levels by real drags that ends with a restart on the same data.
#include "Games/08_CountAndFeed/CountAndFeedGame.h"
#include "Tests/Games/GameTestFixture.h"
#include "Tests/Support/SkipUnlessCi.h"

#include "Core/KidDraggableItem.h"
#include "Engine/UI/RectTransform.h"

namespace KidGameTavlo::Tests
{
using Core::KidDraggableItem;
using Games::CountAndFeed::CountAndFeedGame;

// Drives the game through taps and drags on its real nodes, then reads the result from the game
// (fed count, dots, counter text), from the chrome (toast, hint, celebration, drag layer) and from
// the count of clips played. Sound checks mostly compare against a number taken before the action,
// because plays add up over a test. The helpers below serve the drag tests, and the id "08_Game"
// is the same one used for the progress lookup and the menu.
class CountAndFeedTest : public OneGameTest<CountAndFeedGame>
{
protected:
    CountAndFeedTest() : OneGameTest("08_Game") {}

    // The screen point offset screen pixels from the animal's centre (the canvas is 1:1 at
    // 1920 x 1080, so pixels are canvas units).
    static Engine::Vec2 NearAnimal(CountAndFeedGame* game, Engine::Vec2 offset = {})
    {
        return ScreenPointNear(game->Animal()->GetNode(), offset);
    }

    // Reads the label whether or not the toast is showing, so a caller must check IsToastVisible
    // as well. A missing node gives an empty string, which fails a text comparison instead of
    // crashing.
    std::string ToastShown() const
    {
        Engine::Node* text = app->ActiveChromeNode()->FindQuiet("Toast/ToastText");
        return text ? text->GetComponent<Engine::Text>()->GetText() : std::string();
    }

    // Drags each treat still unfed to a point about 72 pixels from the animal's centre, well
    // inside the 320 feeding radius. Stops with false at the first treat that does not lock;
    // otherwise the answer is whether the level reports completion. Treats already fed are
    // skipped, so it can also finish a level that is partly played.
    bool FeedAllByDrags(CountAndFeedGame* game)
    {
        // Held as a copy, so the loop does not depend on the game's own list while feeding runs
        // game code.
        const auto foods = game->Foods();
        for (const auto& ref : foods)
        {
            KidDraggableItem* food = ref.Get();
            if (!food || food->Locked) continue;
            rt->Drag(food->GetNode(), NearAnimal(game, {40, -60}), 10);
            if (!food->Locked) return false;
        }
        return game->IsCompleted();
    }
};

// Cells are 239 apart and a short row is centred on its own: two treats sit at -119.5 and 119.5,
// and the fourth treat of level 3 sits alone at x 0 on the lower row. Dots are 62 apart around
// zero, so five of them start at -(5 - 1) * 62 / 2 = -124.
TEST_F(CountAndFeedTest, TreatsSitOnCentredRowsOfThreeAndDotsOnePerTreat)
{
    struct Case
    {
        int level;
        std::vector<Engine::Vec2> cells;
        std::vector<float> dotX;
    };
    const std::vector<Case> cases = {
        {0, {{-119.5f, 0}, {119.5f, 0}}, {-31, 31}},
        {1, {{-239, 0}, {0, 0}, {239, 0}}, {-62, 0, 62}},
        {3, {{-239, 119.5f}, {0, 119.5f}, {239, 119.5f}, {0, -119.5f}}, {-93, -31, 31, 93}},
        {4,
         {{-239, 119.5f}, {0, 119.5f}, {239, 119.5f}, {-119.5f, -119.5f}, {119.5f, -119.5f}},
         {-124, -62, 0, 62, 124}},
    };
    CountAndFeedGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Levels are loaded one after another into the same running game, so leftovers of the
        // previous level would show up in the counts below. The first pass reloads level 0 over
        // itself.
        game->LoadLevel(c.level);
        rt->Step();
        const auto& row = CountAndFeedGame::Levels()[static_cast<size_t>(c.level)];
        ASSERT_EQ(game->Foods().size(), c.cells.size());
        ASSERT_EQ(game->CountDots().size(), c.dotX.size());
        // The plate may hold nothing but the treats, so one stale or extra child fails here.
        EXPECT_EQ(game->Plate()->GetNode()->ChildCount(), static_cast<int>(c.cells.size()));
        for (size_t k = 0; k < c.cells.size(); ++k)
        {
            KidDraggableItem* food = game->Foods()[k].Get();
            ASSERT_NE(food, nullptr);
            EXPECT_EQ(food->GetNode()->Name(), "Food_" + std::to_string(k));
            EXPECT_EQ(food->ItemKey(), row.foodKey);
            EXPECT_EQ(food->PayloadInt(), static_cast<int>(k));
            EXPECT_EQ(food->GetNode()->Parent(), game->Plate()->GetNode());
            const Engine::Vec2 at = food->GetNode()->GetRect()->AnchoredPosition();
            EXPECT_FLOAT_EQ(at.x, c.cells[k].x);
            EXPECT_FLOAT_EQ(at.y, c.cells[k].y);
            // Home must equal the starting cell, since that is where a missed drop has to return.
            EXPECT_FLOAT_EQ(food->HomeAnchoredPos().x, c.cells[k].x);
            EXPECT_FLOAT_EQ(food->HomeAnchoredPos().y, c.cells[k].y);
        }
        for (size_t i = 0; i < c.dotX.size(); ++i)
        {
            Engine::Image* dot = game->CountDots()[i].Get();
            EXPECT_EQ(dot->GetNode()->Name(), "Dot_" + std::to_string(i));
            EXPECT_FLOAT_EQ(dot->GetRect()->AnchoredPosition().x, c.dotX[i]);
            EXPECT_EQ(dot->GetColor(), CountAndFeedGame::DotGrey);
        }
        EXPECT_EQ(game->CounterText()->GetText(), "0 / " + std::to_string(row.targetCount));
        EXPECT_EQ(game->FedCount(), 0);
        EXPECT_FALSE(game->IsCompleted());
    }
    EXPECT_EQ(CountAndFeedGame::GetStaticLevelThumb(3), "bunny");
    // A negative index must still give a usable key.
    EXPECT_EQ(CountAndFeedGame::GetStaticLevelThumb(-4), "mem_puppy");
}

TEST_F(CountAndFeedTest, TheFriendAndTheTreatsShowTheirPictures)
{
    // Comes before the launch, so pictures are already in use when the game builds its first
    // level.
    UsePictures();
    if (!HasPictures()) TAVLO_SKIP_UNLESS_CI("no baked pictures in this build");
    CountAndFeedGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (int level = 0; level < CountAndFeedGame::StaticLevelCount(); ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        game->LoadLevel(level);
        const auto& row = CountAndFeedGame::Levels()[static_cast<size_t>(level)];
        // Checked first because two missing sprites would compare equal and let the picture checks
        // pass on nothing.
        ASSERT_NE(SpriteOf(row.animalKey), nullptr);
        ASSERT_NE(SpriteOf(row.foodKey), nullptr);
        EXPECT_EQ(game->AnimalImage()->GetSprite(), SpriteOf(row.animalKey));
        for (const auto& ref : game->Foods())
            EXPECT_EQ(ref->GetNode()->Find("Art")->GetComponent<Engine::Image>()->GetSprite(),
                      SpriteOf(row.foodKey));
    }
}

TEST_F(CountAndFeedTest, ATapFeedsCountsLightsADotAndToastsTheNumber)
{
    CountAndFeedGame* game = LaunchLevel(4);
    ASSERT_NE(game, nullptr);
    // Either clip may mark the end of a level, so the two counts are summed and only the rise
    // matters.
    const int finishBefore = CountPlaysContaining("Finish") + CountPlaysContaining("Parade");
    const auto foods = game->Foods();
    for (int n = 1; n <= 5; ++n)
    {
        SCOPED_TRACE("treat " + std::to_string(n));
        // Not in order: the last treat first, then from the front.
        KidDraggableItem* food = foods[static_cast<size_t>(n == 1 ? 4 : n - 2)].Get();
        ASSERT_TRUE(rt->Tap(food->GetNode()));
        EXPECT_TRUE(food->Locked);
        EXPECT_FALSE(food->GetNode()->ActiveSelf());
        EXPECT_EQ(game->FedCount(), n);
        EXPECT_EQ(game->CounterText()->GetText(), std::to_string(n) + " / 5");
        // Dots fill from the left by how many treats were fed, not by which one: tapping treat 4
        // first turns dot 0 green.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(game->CountDots()[static_cast<size_t>(i)]->GetColor(),
                      i < n ? CountAndFeedGame::DotGreen : CountAndFeedGame::DotGrey)
                << "dot " << i;
        // The fifth treat completes the level, where the celebration is checked instead of a
        // toast.
        if (n < 5)
        {
            EXPECT_TRUE(Chrome()->IsToastVisible());
            EXPECT_EQ(ToastShown(), "★  " + std::to_string(n) + "!  ★");
        }
    }
    // One clip per number, each played exactly once, even though the treats were tapped out of
    // order.
    for (const char* clip : {"KG_Ok_1", "KG_Ok_2", "KG_Ok_3", "KG_Ok_4", "KG_Ok_5"})
        EXPECT_EQ(CountPlaysContaining(clip), 1) << clip;
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), 0);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(Chrome()->IsCelebrationVisible());
    EXPECT_TRUE(app->Progress()->IsLevelCompleted("08_Game", 4));
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);

    // After the win: nothing to hint, nothing more to feed, no second report.
    Chrome()->HideHint();
    game->TriggerHint();
    EXPECT_FALSE(Chrome()->IsHintVisible());
    // Feeding a treat that is already fed, and then asking for auto-completion, must leave the
    // count at 5 and play no second finish sound. Auto-completion still answers true on a finished
    // level.
    game->FeedItem(foods[0].Get());
    EXPECT_TRUE(game->AutoCompleteCurrentLevelForTest());
    EXPECT_EQ(game->FedCount(), 5);
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);
}

// The radius is inclusive and round. The diagonal case shows the shape: 227 on both axes is within
// 320 on each, but its distance is sqrt(2 * 227 * 227), about 321.02, so it must miss.
TEST_F(CountAndFeedTest, ADropAt320FeedsAndAt321GoesBackToItsCell)
{
    CountAndFeedGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    KidDraggableItem* bone = game->Foods()[1].Get();
    struct Case
    {
        Engine::Vec2 offset;
        bool feeds;
    };
    // Misses first: a miss takes nothing away.
    for (const Case& c :
         {Case{{321, 0}, false}, Case{{0, -321}, false}, Case{{227, 227}, false}, Case{{0, 320}, true}})
    {
        SCOPED_TRACE(std::to_string(c.offset.x) + ", " + std::to_string(c.offset.y));
        const int wrongBefore = CountPlaysContaining("KG_Wrong");
        rt->Drag(bone->GetNode(), NearAnimal(game, c.offset), 10);
        EXPECT_EQ(bone->Locked, c.feeds);
        EXPECT_EQ(game->FedCount(), c.feeds ? 1 : 0);
        EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore + (c.feeds ? 0 : 1));
        if (!c.feeds)
        {
            // A miss has to undo the whole drag: back under the plate, at its own cell (x 119.5
            // for the second of two treats) and at normal scale. The next case drags the same
            // treat again and relies on this.
            EXPECT_EQ(bone->GetNode()->Parent(), game->Plate()->GetNode());
            EXPECT_FLOAT_EQ(bone->GetNode()->GetRect()->AnchoredPosition().x, 119.5f);
            EXPECT_FLOAT_EQ(bone->GetNode()->LocalScale().x, 1);
            EXPECT_EQ(game->CounterText()->GetText(), "0 / 2");
        }
    }
    // Only the last case feeds, so one of two treats is counted and the level stays open.
    EXPECT_EQ(game->CounterText()->GetText(), "1 / 2");
    EXPECT_EQ(CountPlaysContaining("KG_Ok_1"), 1);
    EXPECT_FALSE(game->IsCompleted());
}

TEST_F(CountAndFeedTest, TheHintLeadsTheFirstHungryTreatAndAPickUpHidesIt)
{
    CountAndFeedGame* game = LaunchLevel(1);
    ASSERT_NE(game, nullptr);
    // Feeding the first treat leaves the second as the first one still hungry.
    ASSERT_TRUE(rt->Tap(game->Foods()[0]->GetNode()));
    game->TriggerHint();
    EXPECT_TRUE(Chrome()->IsHintVisible());
    KidDraggableItem* second = game->Foods()[1].Get();
    // Taken after the tap, so that only the coming press and move are measured.
    const int pickups = CountPlaysContaining("Pickup");
    rt->Press(second->GetNode());
    rt->Move(Engine::Vec2{1500, 300});
    // Checked while the treat is still held, so it is the pick-up that hides the hint, not the
    // drop.
    EXPECT_FALSE(Chrome()->IsHintVisible());
    EXPECT_EQ(CountPlaysContaining("Pickup"), pickups + 1);
    // Released away from the friend, so the treat returns to the plate and the count stays at the
    // 1 from the tap.
    rt->Release(Engine::Vec2{1500, 300});
    EXPECT_EQ(second->GetNode()->Parent(), game->Plate()->GetNode());
    EXPECT_EQ(game->FedCount(), 1);
}

TEST_F(CountAndFeedTest, ReloadingLeavesNothingOnTheDragLayerAndLanguageKeepsTheCount)
{
    CountAndFeedGame* game = LaunchLevel(3);
    ASSERT_NE(game, nullptr);
    rt->Drag(game->Foods()[2]->GetNode(), NearAnimal(game), 10);
    ASSERT_EQ(game->FedCount(), 1);
    Engine::Node* dragLayer = Chrome()->DragLayer()->GetNode();
    EXPECT_EQ(dragLayer->ChildCount(), 1); // the fed, hidden treat
    // A treat fed by dragging stays under the chrome's drag layer, outside the plate, so clearing
    // the plate alone would leave it behind. The reload has to remove it and put four new treats
    // on the plate.
    game->ReplayLevel();
    rt->Step();
    EXPECT_EQ(dragLayer->ChildCount(), 0);
    EXPECT_EQ(game->FedCount(), 0);
    EXPECT_EQ(game->CounterText()->GetText(), "0 / 4");
    EXPECT_EQ(game->Plate()->GetNode()->ChildCount(), 4);

    ASSERT_TRUE(rt->Tap(game->Foods()[0]->GetNode()));
    // Switching language in the middle of a level must refresh texts without rebuilding the level,
    // or the fed treat and its green dot would be lost.
    app->ToggleLanguage();
    rt->Step();
    EXPECT_EQ(game->CounterText()->GetText(), "1 / 4");
    EXPECT_EQ(game->CountDots()[0]->GetColor(), CountAndFeedGame::DotGreen);
    // Asks for English by name, so the check holds whichever language the toggle ended on.
    EXPECT_EQ(Chrome()->CurrentPrompt().Get(Core::KidLanguage::English),
              "Drag or tap each treat to count and feed your friend!");
    EXPECT_EQ(Chrome()->CurrentVoiceKey(), "game_08");
}

TEST_F(CountAndFeedTest, PlayThroughAllLevelsByDragsThenRestartKeepsProgress)
{
    CountAndFeedGame* game = nullptr;
    // The wrapper is needed because a fatal failure inside a helper only leaves that helper;
    // without it the test would go on with a null game.
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu("08_Game", game));
    bool refusedOnce = false;
    ASSERT_NO_FATAL_FAILURE(PlayEveryLevelLeavingTheCelebrationAlone(
        game, "08_Game", 5,
        [&]
        {
            // Runs on the first level only, before any feeding. The drop is about 1031 pixels from
            // the friend, so it must be refused and the count must still be 0; returning false
            // reports the level as not played.
            if (!refusedOnce)
            {
                // A wrong move on the way: a treat dropped in a corner of the plate, far from
                // the friend.
                refusedOnce = true;
                KidDraggableItem* first = game->Foods().front().Get();
                if (!DragIsRefused(first, NearAnimal(game, {1000, -250}), game->Plate()->GetNode()))
                    return false;
                if (game->FedCount() != 0) return false;
            }
            return FeedAllByDrags(game);
        },
        [&]
        {
            // A fresh level is expected here: nothing fed, not completed, and a counter whose
            // target comes from the row of the level now loaded.
            EXPECT_EQ(game->FedCount(), 0);
            EXPECT_FALSE(game->IsCompleted());
            EXPECT_EQ(
                game->CounterText()->GetText(),
                "0 / " +
                    std::to_string(
                        CountAndFeedGame::Levels()[static_cast<size_t>(game->LevelIndex())].targetCount));
        }));
    // Guards against a run in which the play callback, and with it the refused drop, was never
    // reached.
    EXPECT_TRUE(refusedOnce);
    ExpectEveryLevelKeptAfterRestart("08_Game", 5);
}
} // namespace KidGameTavlo::Tests
