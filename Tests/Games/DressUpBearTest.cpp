// Dress-Up Bear through the real shell: the wardrobe column and the spots of every level with
// the room's colour, taps that dress the bear with rising chimes, drops anywhere on the bear
// that go to the piece's own spot and drops off the bear that come home, completion once,
// hints, reloads that leave nothing on the drag layer, the pictures, and a play-through of all
// five levels by real drags that ends with a restart on the same data.
#include "Games/13_DressUp/DressUpBearGame.h"
#include "Tests/Games/GameTestFixture.h"
#include "Tests/Support/SkipUnlessCi.h"

#include "Core/KidDraggableItem.h"
#include "Engine/UI/RectTransform.h"

namespace KidGameTavlo::Tests
{
using Core::KidDraggableItem;
using Games::DressUp::DressUpBearGame;

// Drives the game through the runtime's pointer input and reads the results back from its slots,
// its chrome and the recorded sounds. A slot index ties everything together: item k in the
// wardrobe, target slot k and row k of the level's clothes are the same piece.
class DressUpBearTest : public OneGameTest<DressUpBearGame>
{
protected:
    DressUpBearTest() : OneGameTest("13_Game") {}

    // The screen point offset screen pixels from the room's centre (the canvas is 1:1 at
    // 1920 x 1080, so pixels are canvas units).
    static Engine::Vec2 NearRoomCentre(DressUpBearGame* game, Engine::Vec2 offset = {})
    {
        return ScreenPointNear(game->BearStage()->GetNode(), offset);
    }

    // Looks at the picture on the bear instead of the card's Locked flag, so a piece that locks
    // without showing up on the bear is still caught. The slot must be below TargetSlots().size(),
    // as nothing checks it here.
    static bool IsWorn(DressUpBearGame* game, size_t slot)
    {
        return game->TargetSlots()[slot].worn->GetNode()->ActiveSelf();
    }

    // Every piece dragged onto its own spot on the bear.
    bool DressAllByDrags(DressUpBearGame* game)
    {
        // Takes its own copy of the list, so the loop does not depend on the game's list while the
        // drags change the game.
        const auto items = game->WardrobeItems();
        for (const auto& ref : items)
        {
            KidDraggableItem* item = ref.Get();
            // Pieces that are gone or already worn are skipped, which lets this run on a
            // half-dressed bear.
            if (!item || item->Locked) continue;
            // The payload is the piece's index into TargetSlots, so each piece is led to its own
            // spot whatever order the list is in.
            Engine::Node* spot = game->TargetSlots()[static_cast<size_t>(item->PayloadInt())].spot->GetNode();
            rt->Drag(item->GetNode(), Engine::Testing::Runtime::ScreenPointOf(spot), 10);
            if (!item->Locked) return false;
        }
        // A null item is skipped above without failing, so the game's own count has the last word.
        return game->Remaining() == 0;
    }
};

TEST_F(DressUpBearTest, CardsStandInACentredColumnAndSpotsSitOnTheBearInTheRoomsColour)
{
    DressUpBearGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    // Three cards, 234 units apart and centred on 0, listed from the top down. The same heights
    // serve as the homes that refused pieces return to.
    const float cardY[3] = {234, 0, -234};
    for (int level = 0; level < DressUpBearGame::StaticLevelCount(); ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        game->LoadLevel(level);
        rt->Step();
        const auto& row = DressUpBearGame::Levels()[static_cast<size_t>(level)];
        EXPECT_EQ(game->RoomPanel()->GetColor(), row.roomBg);
        EXPECT_EQ(game->Remaining(), 3);
        ASSERT_EQ(game->WardrobeItems().size(), 3u);
        ASSERT_EQ(game->TargetSlots().size(), 3u);
        // The levels are loaded one after another into the same game, so an exact 3 also shows
        // that the previous level's cards and spots were cleared; leftovers would make it more.
        EXPECT_EQ(game->Wardrobe()->GetNode()->ChildCount(), 3);
        EXPECT_EQ(game->SlotsOnBear()->GetNode()->ChildCount(), 3);
        for (size_t k = 0; k < 3; ++k)
        {
            const auto& cloth = row.clothes[k];
            KidDraggableItem* item = game->WardrobeItems()[k].Get();
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetNode()->Name(), "Cloth_" + std::to_string(k));
            EXPECT_EQ(item->ItemKey(), cloth.itemKey);
            EXPECT_EQ(item->PayloadInt(), static_cast<int>(k));
            EXPECT_EQ(item->GetNode()->Parent(), game->Wardrobe()->GetNode());
            EXPECT_FLOAT_EQ(item->GetNode()->GetRect()->AnchoredPosition().y, cardY[k]);
            // The home is checked apart from the current position: a card could stand correctly
            // now and still fly to the wrong place after a missed drop.
            EXPECT_FLOAT_EQ(item->HomeAnchoredPos().y, cardY[k]);
            EXPECT_FLOAT_EQ(item->GetNode()->GetRect()->AnchoredPosition().x, 0);

            const auto& slot = game->TargetSlots()[k];
            EXPECT_EQ(slot.key, cloth.itemKey);
            EXPECT_EQ(slot.spot->GetNode()->Name(), "Wear_" + cloth.itemKey);
            EXPECT_EQ(slot.spot->AnchoredPosition(), cloth.offsetOnBear);
            EXPECT_EQ(slot.spot->SizeDelta(), (Engine::Vec2{cloth.sizeOnBear, cloth.sizeOnBear}));
            const auto* preview = slot.spot->GetNode()->GetComponent<Engine::Image>();
            // The preview is a faint picture of the piece that must not catch presses, while the
            // worn picture is a separate image in full colour that stays hidden until the piece is
            // on.
            EXPECT_FLOAT_EQ(preview->GetColor().a, 0.28f);
            EXPECT_FALSE(preview->RaycastTarget());
            EXPECT_FALSE(slot.worn->GetNode()->ActiveSelf());
            EXPECT_EQ(slot.worn->GetColor(), Engine::Color::White());
        }
        // The spots are measured from the room's centre, drawn over the bear.
        const Engine::Vec3 room = game->BearStage()->GetNode()->Position();
        const Engine::Vec3 hat = game->TargetSlots()[0].spot->GetNode()->Position();
        // Compares world positions, which shows that no parent between the room and the spot adds
        // a shift. The anchored position checked above could not reveal that.
        EXPECT_NEAR(hat.x - room.x, row.clothes[0].offsetOnBear.x, 0.01);
        EXPECT_NEAR(hat.y - room.y, row.clothes[0].offsetOnBear.y, 0.01);
        // A later sibling is drawn on top, so the spots' container has to come after the bear or
        // the clothes would vanish behind it.
        EXPECT_GT(game->SlotsOnBear()->GetNode()->SiblingIndex(), game->Bear()->GetNode()->SiblingIndex());
    }
    EXPECT_EQ(DressUpBearGame::Levels()[2].roomBg, (Engine::Color{1, 0.93f, 0.96f, 1})); // birthday pink
    EXPECT_EQ(DressUpBearGame::GetStaticLevelThumb(1), "hat_rain");
    EXPECT_EQ(DressUpBearGame::GetStaticLevelThumb(2), "hat_party");
    // An index outside the table, below or above, falls back to the first level, as the title of
    // level 9 does too.
    EXPECT_EQ(DressUpBearGame::GetStaticLevelThumb(-3), "hat_sun");
    EXPECT_EQ(DressUpBearGame::GetStaticLevelThumb(40), "hat_sun");
    EXPECT_EQ(DressUpBearGame::GetStaticLevelTitle(9).en, "Beach Fun");
}

TEST_F(DressUpBearTest, TheBearAndThePiecesShowTheirPictures)
{
    UsePictures();
    if (!HasPictures()) TAVLO_SKIP_UNLESS_CI("no baked pictures in this build");
    DressUpBearGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    // Without this check a missing picture would pass unnoticed, since the comparison below would
    // find null equal to null.
    ASSERT_NE(SpriteOf("bear"), nullptr);
    EXPECT_EQ(game->Bear()->GetNode()->GetComponent<Engine::Image>()->GetSprite(), SpriteOf("bear"));
    for (int level = 0; level < DressUpBearGame::StaticLevelCount(); ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        game->LoadLevel(level);
        for (size_t k = 0; k < 3; ++k)
        {
            const std::string& key = game->TargetSlots()[k].key;
            ASSERT_NE(SpriteOf(key), nullptr) << key;
            EXPECT_EQ(game->TargetSlots()[k].spot->GetNode()->GetComponent<Engine::Image>()->GetSprite(),
                      SpriteOf(key));
            EXPECT_EQ(game->TargetSlots()[k].worn->GetSprite(), SpriteOf(key));
            // The card's picture sits on its child node Art, not on the card's own node.
            EXPECT_EQ(
                game->WardrobeItems()[k]->GetNode()->Find("Art")->GetComponent<Engine::Image>()->GetSprite(),
                SpriteOf(key));
        }
    }
}

TEST_F(DressUpBearTest, TapsDressTheBearWithRisingChimesAndTheLastReportsOnce)
{
    DressUpBearGame* game = LaunchLevel(2);
    ASSERT_NE(game, nullptr);
    // Either sound counts as the finish, so the two are added up, and the count before play is
    // kept to measure the increase.
    const int finishBefore = CountPlaysContaining("Finish") + CountPlaysContaining("Parade");
    const auto items = game->WardrobeItems();
    // Out of order: the shoes first, then the hat, then the bow tie; the chime rises 1, 2, 3.
    const size_t order[3] = {2, 0, 1};
    for (int n = 1; n <= 3; ++n)
    {
        SCOPED_TRACE("piece " + std::to_string(n));
        // With n = 1 this gives slot 2, the shoes, which must play KG_Ok_1 and leave 2 pieces. The
        // chime therefore follows the number of pieces worn, not the slot.
        const size_t k = order[n - 1];
        KidDraggableItem* item = items[k].Get();
        ASSERT_TRUE(rt->Tap(item->GetNode()));
        EXPECT_TRUE(item->Locked);
        EXPECT_FALSE(item->GetNode()->ActiveSelf());
        EXPECT_TRUE(IsWorn(game, k));
        EXPECT_EQ(game->Remaining(), 3 - n);
        EXPECT_EQ(CountPlaysContaining("KG_Ok_" + std::to_string(n)), 1);
        EXPECT_EQ(Chrome()->IsCelebrationVisible(), n == 3);
    }
    // Guards against a chime counted from zero, which the loop's checks of 1 to 3 would not name.
    EXPECT_EQ(CountPlaysContaining("KG_Ok_0"), 0);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), 0);
    EXPECT_TRUE(app->Progress()->IsLevelCompleted("13_Game", 2));
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);

    // After the win: nothing to hint, nothing more to wear, no second report.
    Chrome()->HideHint();
    game->TriggerHint();
    EXPECT_FALSE(Chrome()->IsHintVisible());
    // Calls the game directly because the worn card is hidden and cannot be tapped. A piece
    // already worn and a null piece must both change nothing, so the chimes stay at 3.
    game->WearCloth(items[0].Get());
    game->WearCloth(nullptr);
    EXPECT_TRUE(game->AutoCompleteCurrentLevelForTest());
    EXPECT_EQ(game->Remaining(), 0);
    EXPECT_EQ(CountPlaysContaining("KG_Ok_"), 3);
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);
}

TEST_F(DressUpBearTest, ADropAnywhereOnTheBearGoesToItsOwnSpotAndOffTheBearComesHome)
{
    DressUpBearGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    KidDraggableItem* shoes = game->WardrobeItems()[2].Get();
    const Engine::Vec2 hatSpot =
        Engine::Testing::Runtime::ScreenPointOf(game->TargetSlots()[0].spot->GetNode());
    const Engine::Vec2 room = NearRoomCentre(game);
    struct Case
    {
        const char* name;
        // The points probe a circle of radius 380 round the room's centre. The diagonal 270, 270
        // is about 381.8 away, so it misses although each axis alone is well within 380; a square
        // test would wrongly accept it.
        Engine::Vec2 at;
        bool wears;
    };
    // Misses first: a miss takes nothing away.
    const Case cases[] = {
        {"381 right", NearRoomCentre(game, {381, 0}), false},
        {"381 down", NearRoomCentre(game, {0, -381}), false},
        {"diagonal 270, 270", NearRoomCentre(game, {270, 270}), false},
        {"on the wardrobe", {1500, 500}, false},
        {"on the hat's spot", hatSpot, true},
    };
    // Makes sure the hat's spot is no higher than the radius, so the last case remains a drop on
    // the bear if the layout is changed.
    ASSERT_LE(hatSpot.y - room.y, 380);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Counted afresh for each case, because every miss adds one wrong sound and the total
        // grows along the table.
        const int wrongBefore = CountPlaysContaining("KG_Wrong");
        rt->Drag(shoes->GetNode(), c.at, 10);
        EXPECT_EQ(shoes->Locked, c.wears);
        EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore + (c.wears ? 0 : 1));
        if (!c.wears)
        {
            EXPECT_EQ(game->Remaining(), 3);
            // The same shoes are used for all the cases, so after a miss they must be back under
            // the wardrobe, at the third card's height and at full size, ready for the next drag.
            EXPECT_EQ(shoes->GetNode()->Parent(), game->Wardrobe()->GetNode());
            EXPECT_FLOAT_EQ(shoes->GetNode()->GetRect()->AnchoredPosition().y, -234);
            EXPECT_FLOAT_EQ(shoes->GetNode()->LocalScale().x, 1);
        }
    }
    // The shoes dropped on the head are on the feet.
    EXPECT_TRUE(IsWorn(game, 2));
    EXPECT_FALSE(IsWorn(game, 0));
    EXPECT_EQ(game->Remaining(), 2);
    // Four misses came before this, yet the first piece worn still plays chime 1: misses do not
    // move the chime on.
    EXPECT_EQ(CountPlaysContaining("KG_Ok_1"), 1);

    // Exactly at the radius still counts.
    KidDraggableItem* shirt = game->WardrobeItems()[1].Get();
    rt->Drag(shirt->GetNode(), NearRoomCentre(game, {0, 380}), 10);
    // Together with the misses at 381 this pins the limit from both sides.
    EXPECT_TRUE(shirt->Locked);
    EXPECT_TRUE(IsWorn(game, 1));
    EXPECT_FALSE(Chrome()->IsCelebrationVisible());
}

TEST_F(DressUpBearTest, TheHintLeadsTheFirstPieceLeftToItsSpotAndAPickUpHidesIt)
{
    DressUpBearGame* game = LaunchLevel(3);
    ASSERT_NE(game, nullptr);
    // With slot 0 done the hint has to move on to slot 1; a hint that simply used the first slot
    // would fail below.
    ASSERT_TRUE(rt->Tap(game->WardrobeItems()[0]->GetNode())); // the helmet on
    game->TriggerHint();
    ASSERT_TRUE(Chrome()->IsHintVisible());
    rt->StepSeconds(1.2); // the hand rests on the target for the last fifth of a sweep
    const Engine::Vec3 hand = Named("HintHand")->Position();
    const Engine::Vec3 spot = game->TargetSlots()[1].spot->GetNode()->Position(); // the space shirt
    EXPECT_NEAR(hand.x, spot.x, 1.0);
    EXPECT_NEAR(hand.y, spot.y, 1.0);

    KidDraggableItem* shirt = game->WardrobeItems()[1].Get();
    const int pickups = CountPlaysContaining("Pickup");
    rt->Press(shirt->GetNode());
    rt->Move(Engine::Vec2{1500, 200});
    // Checked while the finger is still down, so it is the pick-up that hides the hint and not the
    // drop.
    EXPECT_FALSE(Chrome()->IsHintVisible());
    EXPECT_EQ(CountPlaysContaining("Pickup"), pickups + 1);
    rt->Release(Engine::Vec2{1500, 200});
    EXPECT_EQ(shirt->GetNode()->Parent(), game->Wardrobe()->GetNode());
    EXPECT_EQ(game->Remaining(), 2);

    // A tap hides a shown hint too.
    game->TriggerHint();
    ASSERT_TRUE(Chrome()->IsHintVisible());
    ASSERT_TRUE(rt->Tap(shirt->GetNode()));
    EXPECT_FALSE(Chrome()->IsHintVisible());
}

TEST_F(DressUpBearTest, ReloadingLeavesNothingOnTheDragLayerAndLanguageKeepsWhatIsWorn)
{
    DressUpBearGame* game = LaunchLevel(4);
    ASSERT_NE(game, nullptr);
    rt->Drag(game->WardrobeItems()[1]->GetNode(), NearRoomCentre(game), 10);
    ASSERT_EQ(game->Remaining(), 2);
    Engine::Node* dragLayer = Chrome()->DragLayer()->GetNode();
    // A worn piece stays on the drag layer instead of returning to the wardrobe, so clearing the
    // wardrobe alone would leave it behind on a reload.
    EXPECT_EQ(dragLayer->ChildCount(), 1); // the worn, hidden glasses
    game->ReplayLevel();
    rt->Step();
    EXPECT_EQ(dragLayer->ChildCount(), 0);
    EXPECT_EQ(game->Remaining(), 3);
    EXPECT_FALSE(IsWorn(game, 1));
    EXPECT_EQ(game->Wardrobe()->GetNode()->ChildCount(), 3);
    EXPECT_EQ(game->SlotsOnBear()->GetNode()->ChildCount(), 3);

    // The items are asked for again after the reload, since the earlier ones belonged to the level
    // that was cleared.
    ASSERT_TRUE(rt->Tap(game->WardrobeItems()[0]->GetNode()));
    app->ToggleLanguage();
    rt->Step();
    EXPECT_TRUE(IsWorn(game, 0));
    EXPECT_EQ(game->Remaining(), 2);
    // Both languages are read from the prompt, so the checks hold whichever language the toggle
    // ended on.
    EXPECT_EQ(Chrome()->CurrentPrompt().Get(Core::KidLanguage::English),
              "Drag or tap clothes to dress up our cute teddy bear!");
    EXPECT_EQ(Chrome()->CurrentPrompt().Get(Core::KidLanguage::Vietnamese),
              "Bé kéo hoặc chạm quần áo để mặc cho bạn gấu nhé!");
    EXPECT_EQ(Chrome()->CurrentVoiceKey(), "game_13");
}

TEST_F(DressUpBearTest, PlayThroughAllLevelsByDragsThenRestartKeepsProgress)
{
    DressUpBearGame* game = nullptr;
    // A fatal failure inside a helper only leaves that helper. The wrapper stops this test as
    // well, before a null game could be used.
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu("13_Game", game));
    // Lives outside the callback, which captures it by reference, so the wrong move is made on the
    // first level only.
    bool refusedOnce = false;
    ASSERT_NO_FATAL_FAILURE(PlayEveryLevelLeavingTheCelebrationAlone(
        game, "13_Game", 5,
        [&]
        {
            if (!refusedOnce)
            {
                // A wrong move on the way: the hat dropped at the bottom of the wardrobe, far
                // from the bear.
                refusedOnce = true;
                KidDraggableItem* hat = game->WardrobeItems().front().Get();
                if (!DragIsRefused(hat, Engine::Vec2{1700, 150}, game->Wardrobe()->GetNode())) return false;
                // A refused drop must not use up a piece, otherwise the drags that follow would
                // start from a wrong count.
                if (game->Remaining() != 3) return false;
            }
            return DressAllByDrags(game);
        },
        [&]
        {
            EXPECT_EQ(game->Remaining(), 3);
            EXPECT_EQ(game->RoomPanel()->GetColor(),
                      DressUpBearGame::Levels()[static_cast<size_t>(game->LevelIndex())].roomBg);
            for (size_t k = 0; k < game->TargetSlots().size(); ++k)
                EXPECT_FALSE(IsWorn(game, k)) << k;
        }));
    // Shows that the detour really ran, as the play-through could otherwise pass without it.
    EXPECT_TRUE(refusedOnce);
    ExpectEveryLevelKeptAfterRestart("13_Game", 5);
}
} // namespace KidGameTavlo::Tests
