// Size Order through the real shell: the fixed tray order, silhouettes on one base line, the
// touch squares of small objects, the prompts, the drop radius by real drags, drops on another
// silhouette, completion once with rising chimes, hints, reloads while objects sit on the drag
// layer, and a play-through of all five levels by real drags (with a refused drop in each) that
// ends with a restart on the same data.
#include "Games/09_SizeOrder/SizeOrderGame.h"
#include "Tests/Games/GameTestFixture.h"
#include "Tests/Support/SkipUnlessCi.h"

#include "Core/KidDraggableItem.h"
#include "Engine/UI/RectTransform.h"

#include <string>
#include <vector>

namespace KidGameTavlo::Tests
{
using Core::KidDraggableItem;
using Games::SizeOrder::SizeOrderGame;

// The size index is the key that joins the two sides of the game: the silhouette at position i
// stands for size i, while an object carries its size index as its payload and may sit anywhere in
// the tray. The helpers go through that index, so a test never has to assume that tray position
// and size agree.
class SizeOrderTest : public OneGameTest<SizeOrderGame>
{
protected:
    // This id string is also passed to IsLevelCompleted, OpenFromMenu and the play-through helpers
    // below, so change them together.
    SizeOrderTest() : OneGameTest("09_Game") {}

    // Works by plain indexing because slot i has sizeIndex i, which the tray order test checks.
    // There is no range check: sizeIndex must be below the level's object count.
    static Engine::Node* SlotNode(SizeOrderGame* game, int sizeIndex)
    {
        return game->Slots()[static_cast<size_t>(sizeIndex)].slot->GetNode();
    }

    // The object in the tray that carries sizeIndex.
    static KidDraggableItem* ItemOfSize(SizeOrderGame* game, int sizeIndex)
    {
        // Items() is in tray order, so the payload has to be searched for; each reference is
        // tested before it is read because it may be empty.
        for (const auto& ref : game->Items())
            if (ref && ref->PayloadInt() == sizeIndex) return ref.Get();
        return nullptr;
    }

    // Checks that item sits untouched at its tray home.
    void ExpectAtHome(SizeOrderGame* game, KidDraggableItem* item)
    {
        EXPECT_FALSE(item->Locked);
        EXPECT_TRUE(item->GetNode()->ActiveSelf());
        // A drag moves the object under the drag layer, so the parent shows that it was really
        // handed back and not just drawn in the right place.
        EXPECT_EQ(item->GetNode()->Parent(), game->TrayRow()->GetNode());
        EXPECT_FLOAT_EQ(item->GetNode()->GetRect()->AnchoredPosition().x, item->HomeAnchoredPos().x);
        EXPECT_FLOAT_EQ(item->GetNode()->GetRect()->AnchoredPosition().y, 0);
        EXPECT_FLOAT_EQ(item->GetNode()->LocalScale().x, 1);
    }

    // Drags each loose object onto its own silhouette in tray order and gives up at the first one
    // that does not lock. Locked objects are skipped, so it can also finish a level that is
    // already partly filled, as the play-through does.
    bool PlaceAllByDrags(SizeOrderGame* game)
    {
        // A copy of the list, so the loop does not depend on the game's own list while the drops
        // change the game's state.
        const auto items = game->Items();
        for (const auto& ref : items)
        {
            KidDraggableItem* item = ref.Get();
            if (!item || item->Locked) continue;
            DragTo(item, SlotNode(game, item->PayloadInt()));
            if (!item->Locked) return false;
        }
        // Skipped entries are not counted as failures in the loop, so the game's own count has the
        // last word on whether the level is full.
        return game->Remaining() == 0;
    }
};

// Walks one running game through the five levels and compares both rows with a fixed table. A
// shuffled tray, or slots built in another order than the level's sizes, would fail here.
TEST_F(SizeOrderTest, TheTrayOrderIsFixedPerLevelAndSlotsStandOnOneLine)
{
    struct Case
    {
        int level;
        // Edge lengths, not size indices. Level 3 has the sizes 285, 200, 125, so its tray of 125,
        // 200, 285 means the payloads 2, 1, 0.
        std::vector<float> traySizes; // left to right
        // Used twice: for the silhouettes and for the tray homes, since both rows share the same x
        // positions.
        std::vector<float> slotX;
    };
    const std::vector<Case> cases = {
        {0, {195, 275, 125}, {-420, 0, 420}},
        {1, {130, 285, 205}, {-420, 0, 420}},
        {2, {195, 125, 275}, {-420, 0, 420}},
        {3, {125, 200, 285}, {-420, 0, 420}},
        {4, {222, 280, 168, 115}, {-510, -170, 170, 510}},
    };
    SizeOrderGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("level " + std::to_string(c.level));
        game->LoadLevel(c.level);
        rt->Step();
        const auto& sizes = SizeOrderGame::Levels()[static_cast<size_t>(c.level)].sizes;
        const size_t n = sizes.size();
        ASSERT_EQ(game->Slots().size(), n);
        ASSERT_EQ(game->Items().size(), n);
        EXPECT_EQ(game->Remaining(), static_cast<int>(n));
        for (size_t i = 0; i < n; ++i)
        {
            // Here i is a size index as well as a position from the left; for the tray object
            // below it is only a position.
            const auto& slot = game->Slots()[i];
            EXPECT_EQ(slot.sizeIndex, static_cast<int>(i));
            EXPECT_EQ(slot.slot->GetNode()->Name(), "Slot_" + std::to_string(i));
            EXPECT_EQ(slot.slot->GetNode()->Parent(), game->PedestalRow()->GetNode());
            EXPECT_FLOAT_EQ(slot.slot->AnchoredPosition().x, c.slotX[i]);
            // Every silhouette's foot is on y = -140.
            EXPECT_FLOAT_EQ(slot.slot->AnchoredPosition().y - sizes[i] / 2, -140);
            EXPECT_FLOAT_EQ(slot.slot->Size().x, sizes[i]);
            // The picture of the placed object exists from the start and stays hidden until its
            // slot is filled.
            EXPECT_FALSE(slot.placed->GetNode()->ActiveSelf());

            KidDraggableItem* item = game->Items()[i].Get();
            ASSERT_NE(item, nullptr);
            // Turns the tray position into a size index; sizes[f] then gives the edge length to
            // compare with the table.
            const int f = item->PayloadInt();
            EXPECT_FLOAT_EQ(sizes[static_cast<size_t>(f)], c.traySizes[i]);
            EXPECT_EQ(item->ItemKey(), std::to_string(f));
            EXPECT_EQ(item->GetNode()->Name(), "SizeItem_" + std::to_string(f));
            EXPECT_EQ(item->GetNode()->Parent(), game->TrayRow()->GetNode());
            EXPECT_FLOAT_EQ(item->HomeAnchoredPos().x, c.slotX[i]);
            EXPECT_FLOAT_EQ(item->GetNode()->GetRect()->AnchoredPosition().x, c.slotX[i]);
        }
        // Level numbers repeat after five, so level 7 must give the same tray as level 2.
        EXPECT_EQ(SizeOrderGame::TrayOrder(c.level), SizeOrderGame::TrayOrder(c.level + 5));
    }
    // The two heights named in the design: a 125 slot at -77.5, a 285 slot at 2.5.
    game->LoadLevel(3);
    // Level 3 runs from big to small, so index 2 is the 125 slot, at -140 + 62.5, and index 0 the
    // 285 slot, at -140 + 142.5.
    EXPECT_FLOAT_EQ(game->Slots()[2].slot->AnchoredPosition().y, -77.5f);
    EXPECT_FLOAT_EQ(game->Slots()[0].slot->AnchoredPosition().y, 2.5f);
}

// The object's own node is an invisible square that takes the touch, and its child "Art" only
// draws. The square is as wide as the art but not below 140, so small pictures are still easy to
// grab.
TEST_F(SizeOrderTest, SmallObjectsKeepA140TouchSquareAndAreHitAtItsEdge)
{
    struct Case
    {
        int level, sizeIndex;
        float art, touch;
    };
    SizeOrderGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    // The art is 0.82 of the level's size: 115 gives 94.3, 125 gives 102.5 and 285 gives 233.7.
    // The first two are raised to a touch edge of 140, the third is already larger.
    for (Case c : {Case{4, 0, 94.3f, 140}, Case{0, 0, 102.5f, 140}, Case{1, 2, 233.7f, 233.7f}})
    {
        SCOPED_TRACE("level " + std::to_string(c.level));
        game->LoadLevel(c.level);
        rt->Step();
        KidDraggableItem* item = ItemOfSize(game, c.sizeIndex);
        ASSERT_NE(item, nullptr);
        const auto* touch = item->GetNode()->GetComponent<Engine::Image>();
        // Alpha 0 hides the square, but it must stay a raycast target or the margin around the art
        // could not be touched.
        EXPECT_EQ(touch->GetColor().a, 0.0f);
        EXPECT_TRUE(touch->RaycastTarget());
        EXPECT_NEAR(item->Rect()->Size().x, c.touch, 1e-3f);
        const auto* art = item->GetNode()->Find("Art")->GetComponent<Engine::Image>();
        EXPECT_NEAR(art->GetRect()->Size().x, c.art, 1e-3f);
        EXPECT_FALSE(art->RaycastTarget());
        // A finger near the corner of the touch square, outside the art, still picks it up.
        Engine::Vec2 centre = Engine::Testing::Runtime::ScreenPointOf(item->GetNode());
        // Four units inside the border. For a 140 square that is 66 from the centre, beyond the
        // art's half widths of 47.15 and 51.25; in the third case the square and the art are the
        // same size.
        const float edge = c.touch / 2 - 4;
        rt->Press(Engine::Vec2{centre.x + edge, centre.y + edge});
        rt->Move(Engine::Vec2{centre.x + edge + 40, centre.y + edge + 40});
        EXPECT_TRUE(item->IsDragging());
        // The point is not near the object's silhouette, so the drop is refused and the object
        // goes back to the tray.
        rt->Release(Engine::Vec2{centre.x + edge + 40, centre.y + edge + 40});
        ExpectAtHome(game, item);
    }
}

// Level 3 is the one level whose sizes fall from left to right, and its prompt has to change with
// them. The other levels are loaded afterwards to show that the prompt changes back.
TEST_F(SizeOrderTest, TheSnowmenAskForBigToSmallAndShrinkLeftToRight)
{
    SizeOrderGame* game = LaunchLevel(3);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(Chrome()->CurrentPrompt().vi, "Bé xếp các hình từ LỚN đến NHỎ vào đúng bóng nhé!");
    EXPECT_EQ(Chrome()->CurrentPrompt().en, "Match each shape from BIG to SMALL!");
    EXPECT_EQ(Chrome()->CurrentVoiceKey(), "game_09");
    for (size_t i = 1; i < game->Slots().size(); ++i)
        EXPECT_LT(game->Slots()[i].slot->Size().x, game->Slots()[i - 1].slot->Size().x);
    for (int level : {0, 1, 2, 4, 9})
    {
        game->LoadLevel(level);
        EXPECT_EQ(Chrome()->CurrentPrompt().en, "Match each shape from SMALL to BIG!") << level;
        EXPECT_EQ(Chrome()->CurrentPrompt().vi, "Bé xếp các hình từ NHỎ đến LỚN vào đúng bóng nhé!");
    }
    EXPECT_EQ(game->LevelIndex(), 4); // 9 wraps to 4
    // Negative numbers wrap too: -2 + 5 = 3. A bare C++ remainder would leave -2 and index outside
    // the level table.
    game->LoadLevel(-2);
    EXPECT_EQ(game->LevelIndex(), 3);
    EXPECT_EQ(SizeOrderGame::GetStaticLevelThumb(99), "sz_robot");
    // This lookup does not wrap a negative index as LoadLevel does: -2 opens the snowmen level
    // there but gives the matryoshka key here.
    EXPECT_EQ(SizeOrderGame::GetStaticLevelThumb(-2), "sz_matryoshka");
    EXPECT_EQ(SizeOrderGame::GetStaticLevelTitle(3).en, "Snowmen Big → Small");
}

TEST_F(SizeOrderTest, SilhouettesAndObjectsShowTheLevelPicture)
{
    // Called before the launch, so the pictures are in place when the first level is built.
    UsePictures();
    if (!HasPictures()) TAVLO_SKIP_UNLESS_CI("no baked pictures in this build");
    SizeOrderGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (int level = 0; level < SizeOrderGame::StaticLevelCount(); ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        game->LoadLevel(level);
        const Engine::Sprite* picture =
            SpriteOf(SizeOrderGame::Levels()[static_cast<size_t>(level)].spriteKey);
        // Must stop here on null: a missing picture would otherwise compare equal to an image
        // without a sprite, and the checks below would pass on nothing.
        ASSERT_NE(picture, nullptr);
        for (const auto& slot : game->Slots())
        {
            // Silhouette and placed picture share one sprite and differ only in tint: a
            // translucent dark blue for the shadow, plain white for the filled slot.
            const auto* shadow = slot.slot->GetNode()->GetComponent<Engine::Image>();
            EXPECT_EQ(shadow->GetSprite(), picture);
            EXPECT_EQ(shadow->GetColor(), (Engine::Color{0.18f, 0.28f, 0.42f, 0.36f}));
            EXPECT_FALSE(shadow->RaycastTarget());
            EXPECT_EQ(slot.placed->GetSprite(), picture);
            EXPECT_EQ(slot.placed->GetColor(), Engine::Color::White());
        }
        for (const auto& ref : game->Items())
            EXPECT_EQ(ref->GetNode()->Find("Art")->GetComponent<Engine::Image>()->GetSprite(), picture);
    }
}

// The radius is measured from the centre of the object's own slot, and 215 itself still counts.
// The refused drop comes first because an accepted one locks the object.
TEST_F(SizeOrderTest, ADropAt215FromTheOwnSlotIsAcceptedAndAt216GoesHome)
{
    SizeOrderGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    KidDraggableItem* middle = ItemOfSize(game, 1);
    Engine::Node* slot = SlotNode(game, 1);

    const int wrongBefore = CountPlaysContaining("KG_Wrong");
    // Slot 1 is at x = 0 and the next at 420, so this point is 204 short of the neighbour's x and
    // closer to it than to its own slot. It must still go home.
    DragTo(middle, slot, {216, 0});
    ExpectAtHome(game, middle);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore + 1);
    EXPECT_EQ(game->Remaining(), 3);
    EXPECT_FALSE(game->Slots()[1].placed->GetNode()->ActiveSelf());

    DragTo(middle, slot, {0, 215});
    EXPECT_TRUE(middle->Locked);
    EXPECT_FALSE(middle->GetNode()->ActiveSelf());
    EXPECT_TRUE(game->Slots()[1].placed->GetNode()->ActiveSelf());
    EXPECT_EQ(game->Remaining(), 2);
    // Chimes are numbered by how many objects have been placed, starting at 1; the refused drop
    // before did not use up a number.
    EXPECT_EQ(CountPlaysContaining("KG_Ok_1"), 1);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore + 1);
}

TEST_F(SizeOrderTest, ADropOnAnotherSilhouetteOrOnTheTrayGoesHomeAndKeepsProgress)
{
    SizeOrderGame* game = LaunchLevel(4);
    ASSERT_NE(game, nullptr);
    // Fills one slot first, so that there is a filled silhouette to drop on and some progress that
    // could be lost.
    DragTo(ItemOfSize(game, 3), SlotNode(game, 3));
    ASSERT_EQ(game->Remaining(), 3);
    KidDraggableItem* smallest = ItemOfSize(game, 0);
    const int wrongBefore = CountPlaysContaining("KG_Wrong");
    const int pickupsBefore = CountPlaysContaining("Pickup");
    // In level 4 these two slots stand at x = -510 and -170, which is 340 apart and so outside the
    // 215 radius of the object's own slot.
    DragTo(smallest, SlotNode(game, 1)); // the neighbour, 170 away: still not its own
    DragTo(smallest, SlotNode(game, 3)); // a filled silhouette
    DragTo(smallest, game->TrayRow()->GetNode());
    // One pick-up sound and one refusal per drag, which also shows that the object could be
    // grabbed again after each trip home.
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore + 3);
    EXPECT_EQ(CountPlaysContaining("Pickup"), pickupsBefore + 3);
    ExpectAtHome(game, smallest);
    EXPECT_EQ(game->Remaining(), 3);
    EXPECT_TRUE(game->Slots()[3].placed->GetNode()->ActiveSelf());
    EXPECT_FALSE(game->Slots()[0].placed->GetNode()->ActiveSelf());
    EXPECT_FALSE(game->Slots()[1].placed->GetNode()->ActiveSelf());
}

TEST_F(SizeOrderTest, FillingEverySilhouetteCompletesOnceWithRisingChimes)
{
    SizeOrderGame* game = LaunchLevel(4);
    ASSERT_NE(game, nullptr);
    // The end of a level may play either clip, so the two counts are added and only their sum is
    // compared.
    const int finishBefore = CountPlaysContaining("Finish") + CountPlaysContaining("Parade");
    ASSERT_TRUE(PlaceAllByDrags(game));
    for (const char* clip : {"KG_Ok_1", "KG_Ok_2", "KG_Ok_3", "KG_Ok_4"})
        EXPECT_EQ(CountPlaysContaining(clip), 1) << clip;
    EXPECT_EQ(CountPlaysContaining("KG_Ok_0"), 0);
    for (const auto& slot : game->Slots())
        EXPECT_TRUE(slot.placed->GetNode()->ActiveSelf());
    EXPECT_TRUE(Chrome()->IsCelebrationVisible());
    EXPECT_TRUE(app->Progress()->IsLevelCompleted("09_Game", 4));
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);

    // Nothing left to hint, drag or finish.
    Chrome()->HideHint();
    // The hint is hidden just before, so a visible hint afterwards could only come from this call.
    game->TriggerHint();
    EXPECT_FALSE(Chrome()->IsHintVisible());
    // The object is already locked, so placing it again must change nothing: the count stays at 0
    // instead of going to -1, and KG_Ok_4 is not played twice.
    game->PlaceItem(game->Items()[0].Get());
    EXPECT_EQ(game->Remaining(), 0);
    // Reports true for a level that is already finished, without finishing it a second time.
    EXPECT_TRUE(game->AutoCompleteCurrentLevelForTest());
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);
    EXPECT_EQ(CountPlaysContaining("KG_Ok_4"), 1);
}

TEST_F(SizeOrderTest, TheHintLeadsTheFirstLooseObjectToItsSilhouette)
{
    SizeOrderGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    game->TriggerHint();
    EXPECT_TRUE(Chrome()->IsHintVisible());
    // A pick-up hides it.
    KidDraggableItem* first = game->Items()[0].Get();
    rt->Press(first->GetNode());
    rt->Move(Engine::Vec2{500, 500});
    EXPECT_FALSE(Chrome()->IsHintVisible());
    rt->Release(Engine::Vec2{500, 500});
    ExpectAtHome(game, first);
    // With the first placed, the hint goes to the second object.
    DragTo(first, SlotNode(game, first->PayloadInt()));
    ASSERT_TRUE(first->Locked);
    // The pick-up above hid the earlier hint, so the one seen now comes from this call and from an
    // object that is still loose.
    game->TriggerHint();
    EXPECT_TRUE(Chrome()->IsHintVisible());
}

// Placed objects stay hidden on the drag layer, outside the level's own rows. Clearing only the
// tray and the pedestals would therefore leave them behind on every reload.
TEST_F(SizeOrderTest, ReloadingClearsPlacedAndHeldObjectsFromTheDragLayer)
{
    SizeOrderGame* game = LaunchLevel(1);
    ASSERT_NE(game, nullptr);
    DragTo(game->Items()[0].Get(), SlotNode(game, game->Items()[0]->PayloadInt()));
    ASSERT_EQ(game->Remaining(), 2);
    Engine::Node* dragLayer = Chrome()->DragLayer()->GetNode();
    EXPECT_EQ(dragLayer->ChildCount(), 1); // the placed, hidden object
    // Replay while another finger holds an object.
    rt->Press(game->Items()[1]->GetNode());
    rt->Move(Engine::Vec2{700, 420});
    ASSERT_EQ(dragLayer->ChildCount(), 2);
    // The finger is still down here. The move and release that follow reach the game after the
    // held object's level has been replaced, and must not bring the object back.
    game->ReplayLevel();
    rt->Move(Engine::Vec2{720, 400});
    rt->Release(Engine::Vec2{720, 400});
    rt->Step();
    EXPECT_EQ(dragLayer->ChildCount(), 0);
    EXPECT_EQ(game->Remaining(), 3);
    // Three, not six: the reload replaces the children of both rows instead of adding to them.
    EXPECT_EQ(game->TrayRow()->GetNode()->ChildCount(), 3);
    EXPECT_EQ(game->PedestalRow()->GetNode()->ChildCount(), 3);
    for (const auto& slot : game->Slots())
        EXPECT_FALSE(slot.placed->GetNode()->ActiveSelf());

    // Leaving the game takes the placed objects along too.
    DragTo(game->Items()[0].Get(), SlotNode(game, game->Items()[0]->PayloadInt()));
    ASSERT_TRUE(rt->Tap(Named("HomeBtn")));
    rt->Step(2);
    EXPECT_EQ(app->ActiveMiniGame(), nullptr);
    EXPECT_EQ(Named("Game_09_SizeOrder"), nullptr);
    // In level 1 the leftmost tray object is the 130 one, size index 0, so this name is exactly
    // the object just placed on the drag layer.
    EXPECT_EQ(Named("SizeItem_0"), nullptr);
}

TEST_F(SizeOrderTest, PlayThroughAllLevelsByDragsThenRestartKeepsProgress)
{
    SizeOrderGame* game = nullptr;
    // An ASSERT inside a helper only leaves that helper; the wrapper makes this test stop as well,
    // before game is used.
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu("09_Game", game));
    // Each level: one right drop, a drop on the wrong silhouette that is refused and takes
    // nothing away, then the rest.
    auto win = [&]
    {
        KidDraggableItem* first = game->Items()[0].Get();
        DragTo(first, SlotNode(game, first->PayloadInt()));
        // The lambda returns a bool, so a fatal ASSERT, which returns nothing, cannot be used in
        // it; a failed drop is reported through the result.
        if (!first->Locked) return false;
        const int n = static_cast<int>(game->Slots().size());
        KidDraggableItem* second = game->Items()[1].Get();
        const int wrongBefore = CountPlaysContaining("KG_Wrong");
        // Picks the next silhouette and wraps at the end: with n = 3, payload 2 is dropped on slot
        // 0. It may be empty or already filled, and is wrong either way.
        DragTo(second, SlotNode(game, (second->PayloadInt() + 1) % n));
        EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore + 1);
        ExpectAtHome(game, second);
        EXPECT_EQ(game->Remaining(), n - 1);
        EXPECT_TRUE(game->Slots()[static_cast<size_t>(first->PayloadInt())].placed->GetNode()->ActiveSelf());
        return PlaceAllByDrags(game);
    };
    ASSERT_NO_FATAL_FAILURE(PlayEveryLevelLeavingTheCelebrationAlone(
        game, "09_Game", 5, win,
        [&]
        {
            // Holds only while nothing has been placed, so progress carried over from the level
            // before would show here.
            EXPECT_EQ(game->Remaining(), static_cast<int>(game->Items().size()));
            EXPECT_EQ(game->Slots().size(), game->Items().size());
        }));
    ExpectEveryLevelKeptAfterRestart("09_Game", 5);
}
} // namespace KidGameTavlo::Tests
