// Hedgehog Harvest through the real shell: the fixed tray order and slot layout, taps that
// place at once, the halo and drop radius by real drags, drops on the wrong silhouette or
// with a payload that is no slot, hints, reloads that leave nothing on the drag layer, and a
// play-through of all five levels by real drags that ends with a restart on the same data.
#include "Games/03_Hedgehog/HedgehogHarvestGame.h"
#include "Tests/Games/GameTestFixture.h"
#include "Tests/Support/SkipUnlessCi.h"

#include "Core/KidDraggableItem.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/RectUtility.h"

namespace KidGameTavlo::Tests
{
using Core::KidDraggableItem;
using Games::Hedgehog::HedgehogHarvestGame;

// Links the tray to the hedgehog through the payload: a treat's PayloadInt() is the index in
// Slots() of the place that takes it, while its ItemKey() is how a test finds it by picture. The
// helpers ask the game for its lists on each call, so they follow whichever level is loaded.
class HedgehogHarvestTest : public OneGameTest<HedgehogHarvestGame>
{
protected:
    HedgehogHarvestTest() : OneGameTest("03_Hedgehog") {}

    // The index is not range-checked, so pass one below Slots().size(), such as a treat's payload.
    static Engine::Node* SlotNode(HedgehogHarvestGame* game, int index)
    {
        return game->Slots()[static_cast<size_t>(index)].rt->GetNode();
    }

    // The tray treat whose key is key.
    static KidDraggableItem* TreatOf(HedgehogHarvestGame* game, const std::string& key)
    {
        // Empty handles are skipped. The trays listed in the level table test repeat no key within
        // a level, so the first match is the one meant.
        for (const auto& ref : game->Items())
            if (ref && ref->ItemKey() == key) return ref.Get();
        return nullptr;
    }

    // The colour the halo has at this moment, to be compared with GlowOn or GlowOff.
    static Engine::Color GlowOf(HedgehogHarvestGame* game, int index)
    {
        return game->Slots()[static_cast<size_t>(index)].glow->GetColor();
    }

    // Wins the loaded level with real drags. It returns false at the first treat that does not
    // lock, so a caller can fail right there, and true when nothing remains.
    bool PlaceAllByDrags(HedgehogHarvestGame* game)
    {
        // A copy of the list, so the loop does not depend on what the game does to its own list
        // during a drop.
        const auto items = game->Items();
        for (const auto& ref : items)
        {
            KidDraggableItem* item = ref.Get();
            // Treats placed earlier are passed over, so this also finishes a level that is partly
            // done.
            if (!item || item->Locked) continue;
            // The drop is about 36 pixels off centre (20 across, 30 down or up), well inside the
            // 195 drop radius, so a win does not depend on exact aim.
            rt->Drag(item->GetNode(), ScreenPointNear(SlotNode(game, item->PayloadInt()), {20, -30}), 10);
            if (!item->Locked) return false;
        }
        return game->Remaining() == 0;
    }
};

// Loads each level into one running game and compares tray, slots and halos with literal values
// and with the game's own table.
TEST_F(HedgehogHarvestTest, TrayOrderAndSlotsFollowTheLevelTable)
{
    struct Case
    {
        int level;
        std::vector<std::string> tray; // left to right
        std::vector<float> homeX;
    };
    // The home positions are centred on 0 with a step that shrinks as the tray fills: 280 for
    // three treats, 245 for four (1.5 x 245 = 367.5) and 210 for five (2 x 210 = 420).
    const std::vector<Case> cases = {
        {0, {"hh_cherry", "hh_acorn", "strawberry"}, {-280, 0, 280}},
        {1, {"banana", "hh_pear", "hh_plum"}, {-280, 0, 280}},
        {2, {"hh_acorn", "hh_pinecone", "hh_berry", "carrot"}, {-367.5f, -122.5f, 122.5f, 367.5f}},
        {3, {"hh_berry", "hh_cherry", "strawberry", "hh_plum"}, {-367.5f, -122.5f, 122.5f, 367.5f}},
        {4, {"hh_pinecone", "hh_cherry", "hh_pear", "hh_acorn", "hh_berry"}, {-420, -210, 0, 210, 420}},
    };
    HedgehogHarvestGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Level 0 is loaded over itself on the first pass, so a reload of the same level is
        // covered as well.
        game->LoadLevel(c.level);
        rt->Step();
        const auto& row = HedgehogHarvestGame::Levels()[static_cast<size_t>(c.level)];
        ASSERT_EQ(game->Items().size(), c.tray.size());
        ASSERT_EQ(game->Slots().size(), row.slots.size());
        EXPECT_EQ(game->Remaining(), static_cast<int>(c.tray.size()));
        // Counts the nodes in the row and not the game's list: treats left over from the level
        // before would show here, for instance as 6 instead of 3.
        EXPECT_EQ(game->TrayRow()->GetNode()->ChildCount(), static_cast<int>(c.tray.size()));
        for (size_t k = 0; k < c.tray.size(); ++k)
        {
            KidDraggableItem* item = game->Items()[k].Get();
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetNode()->Name(), "Treat_" + c.tray[k]);
            EXPECT_EQ(item->ItemKey(), c.tray[k]);
            // The payload is the slot that takes the treat.
            ASSERT_GE(item->PayloadInt(), 0);
            EXPECT_EQ(game->Slots()[static_cast<size_t>(item->PayloadInt())].key, c.tray[k]);
            // Home and current position are checked separately: the first is where a refused treat
            // returns to, the second where it lies after loading.
            EXPECT_FLOAT_EQ(item->HomeAnchoredPos().x, c.homeX[k]);
            EXPECT_FLOAT_EQ(item->GetNode()->GetRect()->AnchoredPosition().x, c.homeX[k]);
            EXPECT_FLOAT_EQ(item->GetNode()->GetRect()->AnchoredPosition().y, 0);
            EXPECT_EQ(item->GetNode()->Parent(), game->TrayRow()->GetNode());
        }
        // Slots in table order, placed from the hedgehog's centre, with their own sizes (the
        // acorn is 148, 140 and 132 in different levels).
        for (size_t i = 0; i < row.slots.size(); ++i)
        {
            const auto& slot = game->Slots()[i];
            EXPECT_EQ(slot.key, row.slots[i].itemKey);
            EXPECT_EQ(slot.rt->GetNode()->Name(), "QuillSlot_" + row.slots[i].itemKey);
            // The slot's world position is turned into the hedgehog's local space, because the
            // table gives offsets from the hedgehog. The conversion can round, hence a tolerance
            // instead of an exact match.
            const Engine::Vec2 centre =
                Engine::RectUtility::WorldToLocal(game->Hedgehog(), slot.rt->GetNode()->Position());
            EXPECT_NEAR(centre.x, row.slots[i].offsetOnHedgehog.x, 1e-3f);
            EXPECT_NEAR(centre.y, row.slots[i].offsetOnHedgehog.y, 1e-3f);
            EXPECT_FLOAT_EQ(slot.rt->GetLocalRect().width, row.slots[i].size);
            // The halo is 36 wider than its slot, 18 on each side: a slot of 148 has a halo of
            // 184.
            EXPECT_FLOAT_EQ(slot.glow->GetRect()->GetLocalRect().width, row.slots[i].size + 36);
            EXPECT_EQ(slot.glow->GetColor(), HedgehogHarvestGame::GlowOff);
            EXPECT_FALSE(slot.placed->GetNode()->ActiveSelf());
        }
        // TrayOrder gives a slot index for each tray place, and asking again must give the order
        // already on screen. In level 0 the tray reads cherry, acorn, strawberry and the slots
        // acorn, cherry, strawberry, so the order is 1, 0, 2.
        const auto again = HedgehogHarvestGame::TrayOrder(c.level);
        for (size_t k = 0; k < c.tray.size(); ++k)
            EXPECT_EQ(row.slots[static_cast<size_t>(again[k])].itemKey, c.tray[k]);
    }
    EXPECT_EQ(HedgehogHarvestGame::GetStaticLevelThumb(2), "carrot");
    // A level number outside the table gives the acorn picture and no failure.
    EXPECT_EQ(HedgehogHarvestGame::GetStaticLevelThumb(99), "hh_acorn");
}

TEST_F(HedgehogHarvestTest, SilhouettesTreatsAndPlacedPicturesShowTheirPictures)
{
    // This restarts the program, so the game has to be launched after it; a pointer taken earlier
    // would belong to the old world.
    UsePictures();
    if (!HasPictures()) TAVLO_SKIP_UNLESS_CI("no baked pictures in this build");
    HedgehogHarvestGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Hedgehog()->GetNode()->GetComponent<Engine::Image>()->GetSprite(), SpriteOf("hedgehog"));
    for (int level = 0; level < HedgehogHarvestGame::StaticLevelCount(); ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        game->LoadLevel(level);
        for (const auto& slot : game->Slots())
        {
            // Checked first because an unknown key gives nullptr, and two missing pictures would
            // compare as equal below.
            ASSERT_NE(SpriteOf(slot.key), nullptr) << slot.key;
            const auto* silhouette = slot.rt->GetNode()->Find("Silhouette")->GetComponent<Engine::Image>();
            EXPECT_EQ(silhouette->GetSprite(), SpriteOf(slot.key));
            // Silhouette and placed picture share one sprite; the tint is what tells them apart,
            // white leaving the placed picture in its own colours.
            EXPECT_EQ(silhouette->GetColor(), HedgehogHarvestGame::SilhouetteTint);
            EXPECT_EQ(slot.placed->GetSprite(), SpriteOf(slot.key));
            EXPECT_EQ(slot.placed->GetColor(), Engine::Color::White());
            EXPECT_EQ(slot.glow->GetSprite(), SpriteOf("ui_circle"));
        }
        for (const auto& ref : game->Items())
            EXPECT_EQ(ref->GetNode()->Find("Art")->GetComponent<Engine::Image>()->GetSprite(),
                      SpriteOf(ref->ItemKey()));
    }
}

TEST_F(HedgehogHarvestTest, ATapOnATrayTreatPlacesItAtOnce)
{
    // Level 4 has the longest tray, five treats, so the countdown below runs from 4 to 0.
    HedgehogHarvestGame* game = LaunchLevel(4);
    ASSERT_NE(game, nullptr);
    // The play log keeps growing, so the sounds are compared with the counts from before the first
    // tap.
    const int catchesBefore = CountPlaysContaining("Catch");
    // The two finishing sounds are added together: the test asks for one more play in total,
    // whichever of them the game picks.
    const int finishBefore = CountPlaysContaining("Finish") + CountPlaysContaining("Parade");
    // The handles are copied because items[0] is needed again after the level is won.
    const auto items = game->Items();
    for (size_t k = 0; k < items.size(); ++k)
    {
        KidDraggableItem* item = items[k].Get();
        const auto& slot = game->Slots()[static_cast<size_t>(item->PayloadInt())];
        ASSERT_TRUE(rt->Tap(item->GetNode()));
        EXPECT_TRUE(item->Locked);
        EXPECT_FALSE(item->GetNode()->ActiveSelf());
        EXPECT_TRUE(slot.placed->GetNode()->ActiveSelf());
        // The silhouette stays under the placed picture.
        EXPECT_TRUE(slot.rt->GetNode()->Find("Silhouette")->ActiveSelf());
        EXPECT_EQ(game->Remaining(), static_cast<int>(items.size() - k - 1));
        EXPECT_EQ(CountPlaysContaining("Catch"), catchesBefore + static_cast<int>(k) + 1);
    }
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), 0);
    EXPECT_TRUE(Chrome()->IsCelebrationVisible());
    EXPECT_TRUE(app->Progress()->IsLevelCompleted("03_Hedgehog", 4));
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);

    // Nothing left: no hint, a second placement is ignored, completion was reported once.
    Chrome()->HideHint();
    game->TriggerHint();
    EXPECT_FALSE(Chrome()->IsHintVisible());
    // This treat is already locked. Placing it again must not take Remaining() below 0 or play the
    // catch sound a second time.
    game->PlaceTreatDirect(items[0].Get());
    EXPECT_EQ(game->Remaining(), 0);
    // With nothing left to place it still reports success, and the counts below show that it sets
    // off no second finish.
    EXPECT_TRUE(game->AutoCompleteCurrentLevelForTest());
    EXPECT_EQ(CountPlaysContaining("Catch"), catchesBefore + static_cast<int>(items.size()));
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);
}

// Walks one treat across the edge of its circle without letting go, then drops it on both sides of
// that edge.
TEST_F(HedgehogHarvestTest, TheHaloLightsWithin195OfItsOwnSlotAndGoesDarkOnEveryDrop)
{
    HedgehogHarvestGame* game = LaunchLevel(2);
    ASSERT_NE(game, nullptr);
    KidDraggableItem* acorn = TreatOf(game, "hh_acorn"); // slot 1
    ASSERT_NE(acorn, nullptr);
    // The rest of the test uses slot 1 by number, so a changed table stops it here.
    ASSERT_EQ(acorn->PayloadInt(), 1);
    Engine::Node* slot = SlotNode(game, 1);
    // Compares all halos of the level, not just the acorn's. Passing -1 matches no index and so
    // means that all are dark.
    auto onlyLit = [&](int lit)
    {
        for (int i = 0; i < static_cast<int>(game->Slots().size()); ++i)
            EXPECT_EQ(GlowOf(game, i), i == lit ? HedgehogHarvestGame::GlowOn : HedgehogHarvestGame::GlowOff)
                << "slot " << i;
    };

    rt->Press(acorn->GetNode());
    // The first move goes 400 away, beyond the radius, so the drag starts with every halo dark.
    rt->Move(ScreenPointNear(slot, {0, -400}));
    ASSERT_TRUE(acorn->IsDragging());
    onlyLit(-1);
    // The limit itself counts as inside: 195 lights the halo and 196 does not.
    rt->Move(ScreenPointNear(slot, {195, 0}));
    onlyLit(1);
    rt->Move(ScreenPointNear(slot, {196, 0}));
    onlyLit(-1);
    // Over another treat's silhouette (the pine cone's, 123 to the right): only its own halo.
    rt->Move(ScreenPointNear(slot, {123, -3}));
    onlyLit(1);
    // The same limit straight along the other axis, so the reach is not just a horizontal one.
    rt->Move(ScreenPointNear(slot, {0, -195}));
    onlyLit(1);

    // Dropped just outside: home with the gentle sound, halo dark.
    rt->Move(ScreenPointNear(slot, {0, -196}));
    onlyLit(-1);
    // Lit once more before leaving, so the dark halo at the release follows a real change.
    rt->Move(ScreenPointNear(slot, {0, -190}));
    onlyLit(1);
    rt->Move(ScreenPointNear(slot, {0, -196}));
    rt->Release(ScreenPointNear(slot, {0, -196}));
    onlyLit(-1);
    EXPECT_FALSE(acorn->Locked);
    EXPECT_EQ(acorn->GetNode()->Parent(), game->TrayRow()->GetNode());
    // The acorn is the leftmost of four treats in this level, so -367.5 is its own tray place.
    EXPECT_FLOAT_EQ(acorn->GetNode()->GetRect()->AnchoredPosition().x, -367.5f);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), 1);
    EXPECT_EQ(game->Remaining(), 4);

    // Dropped at 195: placed, halo dark again.
    rt->Drag(acorn->GetNode(), ScreenPointNear(slot, {-195, 0}), 10);
    onlyLit(-1);
    EXPECT_TRUE(acorn->Locked);
    EXPECT_TRUE(game->Slots()[1].placed->GetNode()->ActiveSelf());
    EXPECT_EQ(game->Remaining(), 3);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), 1);
    EXPECT_EQ(CountPlaysContaining("Catch"), 1);
}

// What decides a drop is the distance to the treat's own slot, not the silhouette under the
// finger.
TEST_F(HedgehogHarvestTest, ADropOnAnotherTreatsSilhouetteOrWithNoSlotGoesHome)
{
    HedgehogHarvestGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    KidDraggableItem* cherry = TreatOf(game, "hh_cherry"); // slot 1
    ASSERT_NE(cherry, nullptr);
    // Onto the acorn's silhouette, on its far side: 210 from the cherry's own slot.
    rt->Drag(cherry->GetNode(), ScreenPointNear(SlotNode(game, 0), {-60, -20}), 10);
    EXPECT_FALSE(cherry->Locked);
    EXPECT_EQ(cherry->GetNode()->Parent(), game->TrayRow()->GetNode());
    EXPECT_FLOAT_EQ(cherry->GetNode()->GetRect()->AnchoredPosition().x, -280);
    // A refused treat must come home at its normal size as well as to its place.
    EXPECT_FLOAT_EQ(cherry->GetNode()->LocalScale().x, 1);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), 1);
    EXPECT_FALSE(game->Slots()[0].placed->GetNode()->ActiveSelf());
    EXPECT_EQ(game->Remaining(), 3);
    EXPECT_GE(CountPlaysContaining("Pickup"), 1);

    // A piece whose payload is no slot is a miss, dragged or dropped, and never placed by a tap.
    Engine::Node* stray =
        Core::KidUiFactory::CreatePanel("Stray", game->TrayRow()->GetNode(), nullptr, Engine::Color::White())
            ->GetNode();
    auto* strayItem = stray->AddComponent<KidDraggableItem>();
    // Payload 7 lies outside the three slots (0 to 2), while the key is a real one, so the key
    // alone must not earn the piece a slot.
    strayItem->Configure(
        {.key = "hh_acorn", .payload = 7, .homeParent = game->TrayRow(), .homePosition = {0, 0}});
    // The handler is called directly with the centre of the acorn's slot: even at distance 0 from
    // a matching key no halo may light.
    game->OnDraggingTreat(strayItem, SlotNode(game, 0)->Position());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GlowOf(game, i), HedgehogHarvestGame::GlowOff);
    // Moved 400 off its home first, so finding it at 0 after the drop proves that the game put it
    // back.
    stray->GetRect()->SetAnchoredPosition({0, 400});
    game->OnTreatDropped(strayItem);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), 2);
    EXPECT_FLOAT_EQ(stray->GetRect()->AnchoredPosition().y, 0);
    EXPECT_EQ(game->Remaining(), 3);
}

TEST_F(HedgehogHarvestTest, TheHintLeadsTheFirstLooseTreatToItsSlotAndAPickUpHidesIt)
{
    HedgehogHarvestGame* game = LaunchLevel(1);
    ASSERT_NE(game, nullptr);
    // With the banana locked, the pear at index 1 becomes the first treat still loose.
    ASSERT_TRUE(rt->Tap(game->Items()[0]->GetNode())); // banana placed
    game->TriggerHint();
    EXPECT_TRUE(Chrome()->IsHintVisible());
    KidDraggableItem* pear = game->Items()[1].Get();
    // Taken after the banana's tap, so a pick-up sound from that tap is not counted.
    const int pickups = CountPlaysContaining("Pickup");
    rt->Press(pear->GetNode());
    // The press and this move together make a drag, which is the pick-up that hides the hint.
    rt->Move(Engine::Vec2{500, 500});
    EXPECT_FALSE(Chrome()->IsHintVisible());
    EXPECT_EQ(CountPlaysContaining("Pickup"), pickups + 1);
    rt->Release(Engine::Vec2{500, 500});
    EXPECT_EQ(pear->GetNode()->Parent(), game->TrayRow()->GetNode());

    // A tap hides a shown hint too.
    game->TriggerHint();
    ASSERT_TRUE(Chrome()->IsHintVisible());
    // The pear went home unlocked after the release, so it can be tapped here.
    ASSERT_TRUE(rt->Tap(pear->GetNode()));
    EXPECT_FALSE(Chrome()->IsHintVisible());
}

TEST_F(HedgehogHarvestTest, ReloadingLeavesNothingOnTheDragLayer)
{
    HedgehogHarvestGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    KidDraggableItem* acorn = TreatOf(game, "hh_acorn");
    rt->Drag(acorn->GetNode(), ScreenPointNear(SlotNode(game, 0)), 10);
    ASSERT_TRUE(acorn->Locked);
    Engine::Node* dragLayer = Chrome()->DragLayer()->GetNode();
    // A placed treat is hidden but keeps the drag layer as its parent. Clearing the tray row alone
    // would miss it on a reload.
    EXPECT_EQ(dragLayer->ChildCount(), 1); // the placed, hidden treat
    game->ReplayLevel();
    // One frame passes before the children are counted, so the reload can finish its clean-up.
    rt->Step();
    EXPECT_EQ(dragLayer->ChildCount(), 0);
    EXPECT_EQ(game->Remaining(), 3);
    EXPECT_FALSE(game->Slots()[0].placed->GetNode()->ActiveSelf());

    // Switching language leaves the level as it is.
    ASSERT_TRUE(rt->Tap(TreatOf(game, "strawberry")->GetNode()));
    app->ToggleLanguage();
    rt->Step();
    EXPECT_EQ(game->Remaining(), 2);
    EXPECT_TRUE(game->Slots()[2].placed->GetNode()->ActiveSelf());
    // The prompt is asked for in English by name, so the check does not depend on the language the
    // switch left active.
    EXPECT_EQ(Chrome()->CurrentPrompt().Get(Core::KidLanguage::English),
              "Drag each yummy treat onto its matching shadow on the hedgehog's back!");
    EXPECT_EQ(Chrome()->CurrentVoiceKey(), "game_03");
}

TEST_F(HedgehogHarvestTest, PlayThroughAllLevelsByDragsThenRestartKeepsProgress)
{
    HedgehogHarvestGame* game = nullptr;
    // A fatal failure inside a helper leaves just that helper. This wrapper ends the test too,
    // which would otherwise go on with a null game.
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu("03_Hedgehog", game));
    // Kept outside the lambda, which runs once for each level, so the wrong move is made in the
    // first level alone.
    bool refusedOnce = false;
    ASSERT_NO_FATAL_FAILURE(PlayEveryLevelLeavingTheCelebrationAlone(
        game, "03_Hedgehog", 5,
        [&]
        {
            if (!refusedOnce)
            {
                // A wrong move on the way: the first treat dropped on the garden beside the
                // hedgehog, 330 left of its own silhouette.
                refusedOnce = true;
                KidDraggableItem* first = game->Items().front().Get();
                // Read before the wrong drag, to show that a refused drop does not count as a
                // placement.
                const int before = game->Remaining();
                const Engine::Vec2 garden = ScreenPointNear(SlotNode(game, first->PayloadInt()), {-330, 0});
                // A failed check returns false for the caller to assert on, since the ASSERT
                // macros need a function that returns void.
                if (!DragIsRefused(first, garden, game->TrayRow()->GetNode())) return false;
                if (game->Remaining() != before) return false;
            }
            // The refused treat is still loose, so it is dragged again here, this time to its own
            // slot.
            return PlaceAllByDrags(game);
        },
        [&] { EXPECT_EQ(game->Remaining(), static_cast<int>(game->Items().size())); }));
    EXPECT_TRUE(refusedOnce);
    // This comes last because it starts a new program: the game pointer belongs to the old world
    // and must not be used after it.
    ExpectEveryLevelKeptAfterRestart("03_Hedgehog", 5);
}
} // namespace KidGameTavlo::Tests
