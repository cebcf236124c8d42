// Shadow Pairs through the real shell: the shadows' order per level, the rows for three and
// four pairs, the pictures and their shadows, the selection by taps, wrong shadows, the lines
// in palette order beneath the cards, one completion per level, hints, and a play-through of
// all five levels by real taps that ends with a restart on the same data.
#include "Games/12_ShadowPairs/ShadowMatchPairsGame.h"
#include "Tests/Games/GameTestFixture.h"
#include "Tests/Support/SkipUnlessCi.h"

#include "Engine/UI/RectTransform.h"

#include <cmath>
#include <tuple>

namespace KidGameTavlo::Tests
{
using Games::ShadowPairs::NodeItem;
using Games::ShadowPairs::ShadowMatchPairsGame;

// Drives the game inside a running shell and reads back what the cards, sounds, lines and chrome
// show. Cards are looked up by key, tapped through the runtime, and then judged by selection,
// fill, scale and match count. The helpers return false when a tap misses or the game's state does
// not follow, so the tests wrap them in ASSERT and stop at the first wrong step. Sound checks
// count plays since the start of the test, so each expected number includes the earlier taps of
// that test.
class ShadowPairsTest : public OneGameTest<ShadowMatchPairsGame>
{
protected:
    ShadowPairsTest() : OneGameTest("12_Game") {}

    // Finds the right-hand card by key, since its row differs from its picture's. An unknown key
    // gives null, which TapCard turns into false.
    static std::shared_ptr<NodeItem> ShadowOf(ShadowMatchPairsGame* game, const std::string& key)
    {
        for (const auto& right : game->RightNodes())
            if (right->key == key) return right;
        return nullptr;
    }

    // A real tap on the card's centre.
    bool TapCard(const std::shared_ptr<NodeItem>& card) { return card && rt->Tap(card->rt->GetNode()); }

    // The card's background colour, which tells plain, selected and matched cards apart.
    static Engine::Color Fill(const std::shared_ptr<NodeItem>& card) { return card->bg->GetColor(); }
    // Reads x alone as the card's scale; a selected card stands at 1.07, others at 1.
    static float Scale(const std::shared_ptr<NodeItem>& card) { return card->rt->GetNode()->LocalScale().x; }

    // Joins every pair by real taps: the picture, then its shadow (the picture is selected
    // already after the first match, and tapped again anyway, as a child would).
    bool WinByTaps(ShadowMatchPairsGame* game)
    {
        for (const auto& left : game->LeftNodes())
        {
            // Matched cards ignore taps, so tapping one would leave the selection elsewhere and
            // fail the next check.
            if (left->matched) continue;
            // The selection is checked before the shadow is tapped, because a shadow is judged
            // against the selected picture.
            if (!TapCard(left) || game->SelectedLeft() != left) return false;
            if (!TapCard(ShadowOf(game, left->key)) || !left->matched) return false;
        }
        // The count must equal the number of pictures, so a match counted twice or missed also
        // fails.
        return game->MatchedCount() == static_cast<int>(game->LeftNodes().size());
    }
};

TEST_F(ShadowPairsTest, ShadowsStandInTheLevelsTurnedOrderNeverLevelWithTheirPicture)
{
    // One row per level, top to bottom. Each is the level's key list turned round by some places:
    // level 0's pictures run helicopter, submarine, tractor, so its shadows begin one place
    // further on.
    const std::vector<std::vector<std::string>> expected = {
        {"sh_submarine", "sh_tractor", "sh_helicopter"},
        {"sh_rooster", "sh_cow", "sh_sheep"},
        {"sh_helicopter", "ins_guitar", "ins_drum", "ins_trumpet"},
        {"mem_giraffe", "mem_lion", "mem_penguin", "mem_elephant"},
        {"sh_submarine", "sh_tractor", "sz_dino", "sz_robot"},
    };
    ShadowMatchPairsGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (int level = 0; level < 5; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        // The order is asked from the static function here and from the built cards below, so the
        // two cannot drift apart.
        EXPECT_EQ(ShadowMatchPairsGame::RightColumnOrder(level), expected[static_cast<size_t>(level)]);
        game->LoadLevel(level);
        const auto& keys = ShadowMatchPairsGame::Levels()[static_cast<size_t>(level)].itemKeys;
        // Stops here on a wrong count, since the loop below indexes both columns by the key list's
        // length.
        ASSERT_EQ(game->RightNodes().size(), keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
        {
            EXPECT_EQ(game->LeftNodes()[i]->key, keys[i]);
            EXPECT_EQ(game->RightNodes()[i]->key, expected[static_cast<size_t>(level)][i]);
            // Equal indexes share a row, so a key that met itself here would put a shadow straight
            // across from its picture.
            EXPECT_NE(game->RightNodes()[i]->key, keys[i]);
        }
    }
    // Indexes outside 0 to 4 must still give a level: -1 gives the last level's order, and 99
    // gives a thumb that only the last level holds.
    EXPECT_EQ(ShadowMatchPairsGame::RightColumnOrder(-1), expected[4]);
    EXPECT_EQ(ShadowMatchPairsGame::GetStaticLevelThumb(3), "mem_elephant");
    EXPECT_EQ(ShadowMatchPairsGame::GetStaticLevelThumb(99), "sz_dino");
    EXPECT_EQ(ShadowMatchPairsGame::GetStaticLevelTitle(-2).en, "Cool Vehicles");
}

TEST_F(ShadowPairsTest, RowsSitByTheNumberOfPairs)
{
    struct Case
    {
        int level;
        // Anchored heights from the top row down; both columns share them.
        std::vector<float> y;
        Engine::Vec2 card;
    };
    ShadowMatchPairsGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    // Three rows stand 238 apart with cards 210 high, leaving a gap of 28. Four rows stand 182
    // apart with cards 164 high, leaving 18. A change to the card height must keep that gap above
    // zero.
    for (const Case& c : {Case{0, {238, 0, -238}, {266, 210}}, Case{3, {273, 91, -91, -273}, {220, 164}}})
    {
        SCOPED_TRACE("level " + std::to_string(c.level));
        game->LoadLevel(c.level);
        rt->Step();
        ASSERT_EQ(game->LeftNodes().size(), c.y.size());
        for (size_t i = 0; i < c.y.size(); ++i)
            for (const auto& [card, x, name] : {std::tuple{game->LeftNodes()[i], -460.0f, "Left_"},
                                                std::tuple{game->RightNodes()[i], 460.0f, "Right_"}})
            {
                // Names carry the side and the row from the top, counted from 0, and do not depend
                // on the key.
                EXPECT_EQ(card->rt->GetNode()->Name(), name + std::to_string(i));
                EXPECT_EQ(card->rt->GetNode()->Parent(), game->NodesLayer()->GetNode());
                EXPECT_EQ(card->rt->AnchoredPosition(), (Engine::Vec2{x, c.y[i]}));
                EXPECT_EQ(card->rt->Size(), c.card);
                // The picture is sized from the card's height, not its width: 0.82 of 210 is
                // 172.2, and 0.82 of 164 is 134.48.
                EXPECT_NEAR(card->art->GetRect()->Size().x, 0.82f * c.card.y, 1e-3f);
                // The picture lies on the card, so it must let taps through to the card beneath
                // it.
                EXPECT_FALSE(card->art->RaycastTarget());
                // Every card is fully on the board and takes its own taps.
                Engine::Vec2 screen;
                EXPECT_TRUE(IsTopmostAt(card->rt->GetNode(), screen));
                for (const auto& corner : card->rt->GetWorldCorners())
                {
                    // Corner 0 serves as the lower left and corner 2 as the upper right, so these
                    // four comparisons bound the card on every side.
                    const auto board = game->Board()->GetWorldCorners();
                    EXPECT_GE(corner.x, board[0].x);
                    EXPECT_LE(corner.x, board[2].x);
                    EXPECT_GE(corner.y, board[0].y);
                    EXPECT_LE(corner.y, board[2].y);
                }
            }
    }
}

TEST_F(ShadowPairsTest, PicturesAreColouredAndShadowsDarkUntilMatched)
{
    // Comes before the launch, so that the game is built with the pictures available.
    UsePictures();
    if (!HasPictures()) TAVLO_SKIP_UNLESS_CI("no baked pictures in this build");
    ShadowMatchPairsGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (int level = 0; level < ShadowMatchPairsGame::StaticLevelCount(); ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        game->LoadLevel(level);
        for (const auto& left : game->LeftNodes())
        {
            // Must hold first: with no sprite, the comparisons below would pass by matching null
            // with null.
            ASSERT_NE(SpriteOf(left->key), nullptr) << left->key;
            EXPECT_EQ(left->art->GetSprite(), SpriteOf(left->key));
            EXPECT_EQ(left->art->GetColor(), Engine::Color::White());
            auto shadow = ShadowOf(game, left->key);
            EXPECT_EQ(shadow->art->GetSprite(), SpriteOf(left->key));
            // The shadow uses the same sprite as the picture and differs only in tint, so no
            // separate shadow art is needed.
            EXPECT_EQ(shadow->art->GetColor(), ShadowMatchPairsGame::ShadowTint);
        }
        // Finishing the level matches every pair, after which each shadow shows its sprite in full
        // colour.
        ASSERT_TRUE(game->AutoCompleteCurrentLevelForTest());
        for (const auto& right : game->RightNodes())
            EXPECT_EQ(right->art->GetColor(), Engine::Color::White());
    }
}

TEST_F(ShadowPairsTest, TheFirstPictureIsSelectedSilentlyAndATapMovesTheSelection)
{
    ShadowMatchPairsGame* game = LaunchLevel(1);
    ASSERT_NE(game, nullptr);
    const auto& left = game->LeftNodes();
    EXPECT_EQ(game->SelectedLeft(), left[0]);
    EXPECT_EQ(Fill(left[0]), ShadowMatchPairsGame::SelectedFill);
    EXPECT_FLOAT_EQ(Scale(left[0]), 1.07f);
    // The game makes the first selection itself, so no pickup sound may play; only a child's tap
    // earns one.
    EXPECT_EQ(CountPlaysContaining("Pickup"), 0);

    ASSERT_TRUE(TapCard(left[2]));
    EXPECT_EQ(game->SelectedLeft(), left[2]);
    EXPECT_EQ(CountPlaysContaining("Pickup"), 1);
    EXPECT_EQ(Fill(left[2]), ShadowMatchPairsGame::SelectedFill);
    EXPECT_FLOAT_EQ(Scale(left[2]), 1.07f);
    // The selection is single: the picture that loses it goes back to the plain fill and to its
    // normal size.
    EXPECT_EQ(Fill(left[0]), Engine::Color::White());
    EXPECT_FLOAT_EQ(Scale(left[0]), 1);

    // A wrong shadow sounds and wobbles (a second tap mid-wobble starts it over and it still
    // comes to rest straight); the selection stays.
    Engine::Node* cow = ShadowOf(game, "sh_cow")->rt->GetNode();
    ASSERT_TRUE(TapCard(ShadowOf(game, "sh_cow")));
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), 1);
    ASSERT_NE(cow->GetComponent<Core::KidWobble>(), nullptr);
    EXPECT_TRUE(cow->GetComponent<Core::KidWobble>()->IsWobbling());
    rt->Step();
    // One frame in, the card must already lean by more than a degree, or the rest check further
    // down would prove nothing.
    EXPECT_GT(std::fabs(cow->LocalEulerAngles().z), 1);
    rt->StepSeconds(0.1);
    // This tap lands 0.1 s into the first wobble, while the card may be tilted. If the new wobble
    // took that tilt as its resting angle, the card would end up crooked.
    ASSERT_TRUE(TapCard(ShadowOf(game, "sh_cow")));
    // The wait is a full wobble counted from the second tap, with 0.1 s to spare.
    rt->StepSeconds(Core::KidWobble::Seconds + 0.1);
    EXPECT_FALSE(cow->GetComponent<Core::KidWobble>()->IsWobbling());
    EXPECT_NEAR(cow->LocalEulerAngles().z, 0, 1e-4);
    // Both wrong taps sound, even though the second one came during a wobble.
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), 2);
    EXPECT_EQ(game->SelectedLeft(), left[2]);
    EXPECT_EQ(game->MatchedCount(), 0);
    EXPECT_EQ(game->LinesLayer()->GetNode()->ChildCount(), 0);

    // The right one joins the pair, and the first unmatched picture from the top is next.
    ASSERT_TRUE(TapCard(ShadowOf(game, "sh_rooster")));
    EXPECT_TRUE(left[2]->matched);
    EXPECT_EQ(Fill(left[2]), ShadowMatchPairsGame::MatchedFill);
    EXPECT_FLOAT_EQ(Scale(left[2]), 1);
    EXPECT_EQ(Fill(ShadowOf(game, "sh_rooster")), ShadowMatchPairsGame::MatchedFill);
    // The search starts again from the top: after row 2 is matched the selection goes to row 0.
    EXPECT_EQ(game->SelectedLeft(), left[0]);
    EXPECT_EQ(Fill(left[0]), ShadowMatchPairsGame::SelectedFill);
    EXPECT_EQ(CountPlaysContaining("KG_Ok_1"), 1);
    // Still one: moving on to the next picture after a match is silent, like the first selection.
    EXPECT_EQ(CountPlaysContaining("Pickup"), 1);

    // Matched cards ignore taps: the selection and the counts stay.
    ASSERT_TRUE(TapCard(left[2]));
    // The tap itself still lands on the matched card, which is why TapCard returns true; it is the
    // game that takes no notice.
    ASSERT_TRUE(TapCard(ShadowOf(game, "sh_rooster")));
    EXPECT_EQ(game->SelectedLeft(), left[0]);
    EXPECT_EQ(CountPlaysContaining("Pickup"), 1);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), 2);
    EXPECT_EQ(game->MatchedCount(), 1);
}

TEST_F(ShadowPairsTest, LinesJoinCardEdgesInPaletteOrderBeneathTheCardsAndTheLastWinsOnce)
{
    ShadowMatchPairsGame* game = LaunchLevel(3);
    ASSERT_NE(game, nullptr);
    // Either of two sounds may mark the end of a level, so their plays are added up and compared
    // with the count before the first tap.
    const int finishBefore = CountPlaysContaining("Finish") + CountPlaysContaining("Parade");
    // Bottom row first, then the top, then the rest: colours follow the match order.
    const auto& left = game->LeftNodes();
    for (size_t i : {3u, 0u, 2u, 1u})
    {
        ASSERT_TRUE(TapCard(left[i]));
        ASSERT_TRUE(TapCard(ShadowOf(game, left[i]->key)));
    }
    EXPECT_TRUE(Chrome()->IsCelebrationVisible());
    EXPECT_TRUE(app->Progress()->IsLevelCompleted("12_Game", 3));
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);
    // Each match plays the next clip in the row, so four matches play each of the four once.
    for (const char* clip : {"KG_Ok_1", "KG_Ok_2", "KG_Ok_3", "KG_Ok_4"})
        EXPECT_EQ(CountPlaysContaining(clip), 1) << clip;
    // With no unmatched picture left there is nothing to select, and the selection becomes null.
    EXPECT_EQ(game->SelectedLeft(), nullptr);

    Engine::Node* lines = game->LinesLayer()->GetNode();
    ASSERT_EQ(lines->ChildCount(), 4);
    // Repeats the match order above; line m belongs to the m-th match, not to row m.
    const size_t order[] = {3, 0, 2, 1};
    for (int m = 0; m < 4; ++m)
    {
        SCOPED_TRACE("line " + std::to_string(m));
        Engine::Node* line = lines->Child(m);
        EXPECT_EQ(line->Name(), "Line_" + std::to_string(m));
        EXPECT_EQ(line->GetComponent<Engine::Image>()->GetColor(),
                  ShadowMatchPairsGame::LinePalette[static_cast<size_t>(m)]);
        // From the picture's right edge to its shadow's left edge.
        const auto& from = left[order[m]];
        const auto shadow = ShadowOf(game, from->key);
        // Cards on this level are 220 wide, so 110 is half a card and the edges lie at x = -350
        // and 350. For a pair one row apart (182) the line is the root of 700² + 182², about 723.3
        // long.
        const Engine::Vec2 a{-460 + 110, from->rt->AnchoredPosition().y};
        const Engine::Vec2 b{460 - 110, shadow->rt->AnchoredPosition().y};
        const float length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        EXPECT_NEAR(line->GetRect()->Size().x, length, 1e-3f);
        EXPECT_FLOAT_EQ(line->GetRect()->Size().y, 14);
        // The two edges are equally far from the middle, so every line is centred on x = 0 and
        // halfway between the two rows.
        EXPECT_NEAR(line->GetRect()->AnchoredPosition().x, 0, 1e-3f);
        EXPECT_NEAR(line->GetRect()->AnchoredPosition().y, (a.y + b.y) / 2, 1e-3f);
    }
    // The lines' layer draws before the cards' layer.
    EXPECT_LT(game->LinesLayer()->GetNode()->SiblingIndex(), game->NodesLayer()->GetNode()->SiblingIndex());

    // Nothing more to hint at or to finish.
    Chrome()->HideHint();
    game->TriggerHint();
    EXPECT_FALSE(Chrome()->IsHintVisible());
    // Finishing a finished level reports success again but must not play a second finish sound.
    EXPECT_TRUE(game->AutoCompleteCurrentLevelForTest());
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);
}

TEST_F(ShadowPairsTest, TheHintLeadsTheSelectedPictureOrElseTheFirstUnmatchedOne)
{
    ShadowMatchPairsGame* game = LaunchLevel(2);
    ASSERT_NE(game, nullptr);
    const auto& left = game->LeftNodes();
    ASSERT_TRUE(TapCard(left[1])); // ins_drum
    game->TriggerHint();
    EXPECT_TRUE(Chrome()->IsHintVisible());
    // A tap on a card hides it.
    ASSERT_TRUE(TapCard(ShadowOf(game, "ins_trumpet")));
    EXPECT_FALSE(Chrome()->IsHintVisible());

    // With the selection on a matched card the hint starts at the first unmatched picture.
    game->ConnectPair(left[0], ShadowOf(game, "ins_guitar"));
    // ConnectPair joins two cards without moving the selection on, so the next picture is selected
    // by hand.
    game->SelectLeft(left[1], false);
    game->ConnectPair(left[1], ShadowOf(game, "ins_drum"));
    // Guards the case under test: after a tap the game would have moved on, but here the selection
    // rests on a joined card.
    ASSERT_TRUE(game->SelectedLeft()->matched);
    game->TriggerHint();
    EXPECT_TRUE(Chrome()->IsHintVisible());
    // Selecting a picture hides the hint too, even without a tap.
    game->SelectLeft(left[2], false);
    EXPECT_FALSE(Chrome()->IsHintVisible());
}

TEST_F(ShadowPairsTest, ReplayStartsAfreshAndLeavingTakesTheBoardAlong)
{
    ShadowMatchPairsGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    // The first picture, the helicopter, is selected from the start, so a tap on its shadow alone
    // makes the match.
    ASSERT_TRUE(TapCard(ShadowOf(game, "sh_helicopter")));
    ASSERT_EQ(game->MatchedCount(), 1);
    game->ReplayLevel();
    // One frame passes before the children are counted, so that cards of the old round would show
    // up as extras.
    rt->Step();
    EXPECT_EQ(game->MatchedCount(), 0);
    EXPECT_EQ(game->LinesLayer()->GetNode()->ChildCount(), 0);
    // Three pictures and three shadows; a higher number would mean cards left over from before the
    // replay.
    EXPECT_EQ(game->NodesLayer()->GetNode()->ChildCount(), 6);
    EXPECT_EQ(game->SelectedLeft(), game->LeftNodes()[0]);
    for (const auto& right : game->RightNodes())
        EXPECT_FALSE(right->matched);

    ASSERT_TRUE(rt->Tap(Named("HomeBtn")));
    rt->Step(2);
    EXPECT_EQ(app->ActiveMiniGame(), nullptr);
    // The game's root node must be gone from the scene as well, not just the app's pointer to the
    // game.
    EXPECT_EQ(Named("Game_12_ShadowPairs"), nullptr);
}

TEST_F(ShadowPairsTest, PlayThroughAllLevelsByTapsThenRestartKeepsProgress)
{
    ShadowMatchPairsGame* game = nullptr;
    // A fatal failure inside a helper only leaves that helper, so the wrapper is needed to stop
    // the test before game is used as null.
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu("12_Game", game));
    // On the way a wrong shadow is gently refused and takes nothing away.
    ASSERT_TRUE(TapCard(ShadowOf(game, "sh_tractor")));
    ASSERT_TRUE(TapCard(ShadowOf(game, "sh_submarine")));
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), 2);
    EXPECT_EQ(game->MatchedCount(), 0);
    EXPECT_EQ(game->SelectedLeft(), game->LeftNodes()[0]);
    // The first callback wins the level on show; the second checks that a level begins with no
    // match, no line and the top picture selected.
    ASSERT_NO_FATAL_FAILURE(PlayEveryLevelLeavingTheCelebrationAlone(
        game, "12_Game", 5, [&] { return WinByTaps(game); },
        [&]
        {
            EXPECT_EQ(game->MatchedCount(), 0);
            EXPECT_EQ(game->SelectedLeft(), game->LeftNodes().front());
            EXPECT_EQ(game->LinesLayer()->GetNode()->ChildCount(), 0);
        }));
    ExpectEveryLevelKeptAfterRestart("12_Game", 5);
}
} // namespace KidGameTavlo::Tests
