// Pattern Train through the real shell: the train and tray layout for three and five wagons,
// the pictures, the drop radius by real drags, wrong toys going home, taps, the pause between
// trains, one completion per level, a replay during the pause, hints, leaving mid-drag, and a
// play-through of all five levels by real drags and taps that ends with a restart on the same
// data.
#include "Games/11_PatternTrain/PatternTrainGame.h"
#include "Tests/Games/GameTestFixture.h"
#include "Tests/Support/SkipUnlessCi.h"

#include "Core/KidDraggableItem.h"
#include "Engine/UI/RectTransform.h"

namespace KidGameTavlo::Tests
{
using Core::KidDraggableItem;
using Games::PatternTrain::PatternTrainGame;

// Drives the train game with real presses, moves and taps on a stepped clock, and calls the game's
// own pick method where the input path is not the point. The helpers look toys up by key, drag
// them to the "?" wagon and check that a refused toy is fully back in the tray. The tests share
// one rhythm: a right pick in the first round starts a pause with the game busy, then the second
// train replaces wagons and toys, and a right pick there completes the level. Toy pointers
// therefore have to be looked up again after each round change or reload.
class PatternTrainTest : public OneGameTest<PatternTrainGame>
{
protected:
    PatternTrainTest() : OneGameTest("11_Game") {}

    // Returns the first toy whose key equals the given one, or with want set to false the first
    // whose key differs, which is how a test gets some wrong toy without knowing the tray. Empty
    // references are skipped, and nullptr means no toy matched.
    static KidDraggableItem* ChoiceWithKey(PatternTrainGame* game, const std::string& key, bool want = true)
    {
        for (const auto& ref : game->ChoiceItems())
            if (ref && (ref->ItemKey() == key) == want) return ref.Get();
        return nullptr;
    }

    // A real drag from the toy to the "?" wagon's centre moved by offset screen pixels.
    void DragToSlot(PatternTrainGame* game, KidDraggableItem* item, Engine::Vec2 offset = {})
    {
        DragTo(item, game->TargetSlot()->GetNode(), offset);
    }

    void ExpectHome(PatternTrainGame* game, KidDraggableItem* item)
    {
        // A refused toy has to be usable again, so this checks more than its place: it is
        // unlocked, visible, back under the tray row instead of the drag layer, and at normal
        // scale.
        EXPECT_FALSE(item->Locked);
        EXPECT_TRUE(item->GetNode()->ActiveSelf());
        EXPECT_EQ(item->GetNode()->Parent(), game->ChoicesRow()->GetNode());
        EXPECT_FLOAT_EQ(item->GetNode()->GetRect()->AnchoredPosition().x, item->HomeAnchoredPos().x);
        EXPECT_FLOAT_EQ(item->GetNode()->GetRect()->AnchoredPosition().y, 0);
        EXPECT_FLOAT_EQ(item->GetNode()->LocalScale().x, 1);
    }

    // Wins both rounds: the first by a real drag onto the "?" wagon, the second by a real tap.
    bool WinByDragAndTap(PatternTrainGame* game)
    {
        // Each failed step returns false instead of asserting, so the caller decides how to report
        // it.
        KidDraggableItem* answer = ChoiceWithKey(game, game->CurrentRound().answerKey);
        if (!answer) return false;
        DragToSlot(game, answer);
        // The drop locks the toy at once, but the round index has to stay 0 until the pause has
        // run out.
        if (!answer->Locked || game->RoundIndex() != 0) return false;
        if (!StepUntil([&] { return game->RoundIndex() == 1 && !game->IsBusy(); }, 2)) return false;
        // The second train brings its own toys, so the pointer from the first round must not be
        // used again here.
        answer = ChoiceWithKey(game, game->CurrentRound().answerKey);
        if (!answer || !rt->Tap(answer->GetNode())) return false;
        // Being busy would prove nothing here, because the game is also busy in the pause between
        // trains; only completion tells the win apart.
        return game->IsCompleted();
    }
};

TEST_F(PatternTrainTest, TrainAndTrayAreLaidOutForThreeAndFiveWagons)
{
    struct Case
    {
        int level;
        float side;
        std::vector<float> x; // engine, wagons, "?" wagon
        float railWidth, railY;
    };
    // The numbers hang together: neighbours stand one side plus 20 apart (236 + 20 = 256, 196 + 20
    // = 216), and the rail's centre lies half a side plus 8 below the wagons' (118 + 8 = 126, 98 +
    // 8 = 106). Changing a wagon's size means changing the whole row.
    const std::vector<Case> cases = {
        {0, 236, {-512, -256, 0, 256, 512}, 1340, -126},
        {4, 196, {-648, -432, -216, 0, 216, 432, 648}, 1572, -106},
    };
    PatternTrainGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("level " + std::to_string(c.level));
        game->LoadLevel(c.level);
        rt->Step();
        // The engine and the "?" wagon are not numbered cars, so 5 places give 3 cars and 7 places
        // give 5.
        const int n = static_cast<int>(c.x.size()) - 2;
        Engine::Node* track = game->TrainRow()->GetNode();
        auto* rail = track->Find("Rail")->GetRect();
        EXPECT_EQ(rail->Size(), (Engine::Vec2{c.railWidth, 18}));
        EXPECT_EQ(rail->AnchoredPosition(), (Engine::Vec2{0, c.railY}));
        EXPECT_EQ(rail->GetNode()->GetComponent<Engine::Image>()->GetSprite(), nullptr);
        auto* engine = track->Find("Engine")->GetRect();
        EXPECT_FLOAT_EQ(engine->AnchoredPosition().x, c.x[0]);
        EXPECT_EQ(engine->Size(), (Engine::Vec2{c.side, c.side}));
        for (int i = 0; i < n; ++i)
        {
            Engine::Node* car = track->Find("Car_" + std::to_string(i));
            ASSERT_NE(car, nullptr) << i;
            EXPECT_FLOAT_EQ(car->GetRect()->AnchoredPosition().x, c.x[static_cast<size_t>(i + 1)]);
            EXPECT_FLOAT_EQ(car->GetRect()->AnchoredPosition().y, 0);
            EXPECT_EQ(car->GetRect()->Size(), (Engine::Vec2{c.side, c.side}));
            EXPECT_NEAR(car->Find("Art")->GetRect()->Size().x, 0.78f * c.side, 1e-3f);
        }
        // The car numbers end at n - 1; one more would mean a wagon too many in the row.
        EXPECT_EQ(track->Find("Car_" + std::to_string(n)), nullptr);
        EXPECT_FLOAT_EQ(game->TargetSlot()->AnchoredPosition().x, c.x.back());
        EXPECT_EQ(game->TargetSlot()->GetNode()->Name(), "MysteryCar");
        // A fresh round shows the question mark and hides the answer picture; a right pick swaps
        // the two.
        EXPECT_EQ(game->TargetQuestion()->GetText(), "?");
        EXPECT_TRUE(game->TargetQuestion()->GetNode()->ActiveSelf());
        EXPECT_FALSE(game->TargetReveal()->GetNode()->ActiveSelf());

        // The tray: three toys at -310, 0, 310 in the row's order.
        const auto& choices = game->CurrentRound().choices;
        ASSERT_EQ(game->ChoiceItems().size(), 3u);
        for (size_t k = 0; k < 3; ++k)
        {
            KidDraggableItem* item = game->ChoiceItems()[k].Get();
            EXPECT_EQ(item->GetNode()->Name(), "Choice_" + std::to_string(k));
            EXPECT_EQ(item->ItemKey(), choices[k]);
            // The payload is the toy's place in the tray, counted from 0 in the same order as the
            // round's choices.
            EXPECT_EQ(item->PayloadInt(), static_cast<int>(k));
            EXPECT_FLOAT_EQ(item->HomeAnchoredPos().x, -310.0f + 310.0f * static_cast<float>(k));
            EXPECT_FLOAT_EQ(item->GetNode()->GetRect()->AnchoredPosition().x, item->HomeAnchoredPos().x);
            EXPECT_EQ(item->GetNode()->GetRect()->Size(), (Engine::Vec2{228, 228}));
            EXPECT_EQ(item->GetNode()->Parent(), game->ChoicesRow()->GetNode());
        }
    }
    EXPECT_EQ(PatternTrainGame::GetStaticLevelThumb(0), "pat_ball_blue");
    EXPECT_EQ(PatternTrainGame::GetStaticLevelThumb(99), "pat_ball_blue"); // the AAB level, clamped
    EXPECT_EQ(PatternTrainGame::GetStaticLevelThumb(1), "pat_bell_gold");
    EXPECT_EQ(PatternTrainGame::GetStaticLevelTitle(-4).en, "Cube & Ball AB");
    // Loading wraps round where the static queries clamp: -1 gives the last level, 4, while the
    // title asked for with -4 is that of the first.
    game->LoadLevel(-1);
    EXPECT_EQ(game->LevelIndex(), 4);
}

TEST_F(PatternTrainTest, WagonsTrayAndRevealShowTheirPictures)
{
    UsePictures();
    if (!HasPictures()) TAVLO_SKIP_UNLESS_CI("no baked pictures in this build");
    PatternTrainGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    // The keys are checked for a picture first, since a missing one would make both sides of the
    // comparison below null and let it pass.
    ASSERT_NE(SpriteOf("train_engine"), nullptr);
    for (int level = 0; level < PatternTrainGame::StaticLevelCount(); ++level)
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE("level " + std::to_string(level) + " round " + std::to_string(round));
            // Every pass reloads the level, because the pass before ended with a right pick: it
            // left either a round change pending or the level won.
            game->LoadLevel(level);
            if (round == 1)
            {
                // The second round can be reached only by answering the first, and 0.8 s is enough
                // to outlast the 0.65 s pause.
                game->OnChoicePicked(ChoiceWithKey(game, game->CurrentRound().answerKey));
                rt->StepSeconds(0.8);
                ASSERT_EQ(game->RoundIndex(), 1);
            }
            Engine::Node* track = game->TrainRow()->GetNode();
            EXPECT_EQ(track->Find("Engine")->GetComponent<Engine::Image>()->GetSprite(),
                      SpriteOf("train_engine"));
            const auto& def = game->CurrentRound();
            for (size_t i = 0; i < def.sequence.size(); ++i)
            {
                ASSERT_NE(SpriteOf(def.sequence[i]), nullptr) << def.sequence[i];
                EXPECT_EQ(track->Find("Car_" + std::to_string(i) + "/Art")
                              ->GetComponent<Engine::Image>()
                              ->GetSprite(),
                          SpriteOf(def.sequence[i]));
            }
            for (const auto& ref : game->ChoiceItems())
                EXPECT_EQ(ref->GetNode()->Find("Art")->GetComponent<Engine::Image>()->GetSprite(),
                          SpriteOf(ref->ItemKey()));
            game->OnChoicePicked(ChoiceWithKey(game, def.answerKey));
            // The swap from question mark to picture happens inside the pick itself, so no frame
            // is stepped before looking.
            EXPECT_TRUE(game->TargetReveal()->GetNode()->ActiveSelf());
            EXPECT_EQ(game->TargetReveal()->GetSprite(), SpriteOf(def.answerKey));
            EXPECT_FALSE(game->TargetQuestion()->GetNode()->ActiveSelf());
        }
}

TEST_F(PatternTrainTest, ADropAt240FromTheWagonCountsAndWrongOrFarDropsGoHome)
{
    PatternTrainGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    KidDraggableItem* ball = ChoiceWithKey(game, "pat_ball_blue");
    KidDraggableItem* cone = ChoiceWithKey(game, "pat_cone_yellow");
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(cone, nullptr);
    const int wrongBefore = CountPlaysContaining("KG_Wrong");
    const int pickupsBefore = CountPlaysContaining("Pickup");

    // A wrong toy right on the wagon, and the right toy just too far.
    DragToSlot(game, cone);
    ExpectHome(game, cone);
    // One pixel beyond the drop radius: the key is right, yet the drop counts as a wrong one, with
    // its sound and the way home.
    DragToSlot(game, ball, {241, 0});
    ExpectHome(game, ball);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore + 2);
    EXPECT_EQ(CountPlaysContaining("Pickup"), pickupsBefore + 2);
    EXPECT_EQ(game->RoundIndex(), 0);
    EXPECT_TRUE(game->TargetQuestion()->GetNode()->ActiveSelf());

    // The right toy 240 below the wagon's centre.
    DragToSlot(game, ball, {0, -240});
    // Exactly 240 still counts, so the limit is inclusive. This drop is offset downwards and the
    // one at 241 was sideways, so both axes are tried.
    EXPECT_TRUE(ball->Locked);
    // The dropped toy is hidden because the wagon now shows its picture; otherwise the same toy
    // would be seen twice.
    EXPECT_FALSE(ball->GetNode()->ActiveSelf());
    EXPECT_FALSE(game->TargetQuestion()->GetNode()->ActiveSelf());
    EXPECT_TRUE(game->TargetReveal()->GetNode()->ActiveSelf());
    EXPECT_EQ(CountPlaysContaining("KG_Ok_2"), 1);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore + 2);
    EXPECT_TRUE(game->IsBusy());
}

TEST_F(PatternTrainTest, TapsPickTheNextTrainComesAfterAPauseAndTheSecondWinsOnce)
{
    PatternTrainGame* game = LaunchLevel(4);
    ASSERT_NE(game, nullptr);
    // A tapped wrong toy stays in the tray at normal size.
    KidDraggableItem* cube = ChoiceWithKey(game, "pat_cube_red");
    const int wrongBefore = CountPlaysContaining("KG_Wrong");
    ASSERT_TRUE(rt->Tap(cube->GetNode()));
    ExpectHome(game, cube);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore + 1);
    EXPECT_EQ(CountPlaysContaining("Pickup"), 0); // a tap is no pick-up

    ASSERT_TRUE(rt->Tap(ChoiceWithKey(game, "pat_ball_blue")->GetNode()));
    EXPECT_EQ(CountPlaysContaining("KG_Ok_2"), 1);
    ASSERT_TRUE(game->IsBusy());

    // During the pause every pick is ignored, and a drop goes home without a sound.
    ASSERT_TRUE(rt->Tap(cube->GetNode()));
    DragToSlot(game, ChoiceWithKey(game, "pat_cone_yellow"));
    ExpectHome(game, ChoiceWithKey(game, "pat_cone_yellow"));
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore + 1);
    // Still round 0, so the tap and the drag above both fell inside the pause and did not meet the
    // second train.
    EXPECT_EQ(game->RoundIndex(), 0);

    // The second train comes 0.65 s after the pick.
    ASSERT_TRUE(StepUntil([&] { return game->RoundIndex() == 1; }, 0.7));
    EXPECT_FALSE(game->IsBusy());
    EXPECT_NE(game->TrainRow()->GetNode()->Find("Car_4/Art"), nullptr);
    EXPECT_EQ(game->CurrentRound().answerKey, "pat_bell_gold");
    EXPECT_EQ(game->ChoiceItems().size(), 3u);
    EXPECT_TRUE(game->TargetQuestion()->GetNode()->ActiveSelf());
    EXPECT_EQ(Chrome()->CurrentVoiceKey(), "game_11");

    // The win may play either of two sounds, so their counts are added and the sum has to rise by
    // exactly one.
    const int finishBefore = CountPlaysContaining("Finish") + CountPlaysContaining("Parade");
    ASSERT_TRUE(rt->Tap(ChoiceWithKey(game, "pat_bell_gold")->GetNode()));
    EXPECT_EQ(CountPlaysContaining("KG_Ok_3"), 1);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(Chrome()->IsCelebrationVisible());
    EXPECT_TRUE(app->Progress()->IsLevelCompleted("11_Game", 4));
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);

    // Nothing after the win: no pick, no hint, no second report; the train stays.
    game->OnChoicePicked(ChoiceWithKey(game, "pat_ring_green"));
    // A null toy has to be tolerated too once the level is won.
    game->OnChoicePicked(nullptr);
    // The hint is hidden first, so that a visible one afterwards could only come from the trigger.
    Chrome()->HideHint();
    game->TriggerHint();
    EXPECT_FALSE(Chrome()->IsHintVisible());
    // Auto-complete reports success on a level that is already won, but must not celebrate again;
    // the sound count below checks that.
    EXPECT_TRUE(game->AutoCompleteCurrentLevelForTest());
    rt->StepSeconds(1);
    EXPECT_EQ(game->RoundIndex(), 1);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore + 1);
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);
}

TEST_F(PatternTrainTest, AReplayOrAutoCompleteDuringThePauseStopsTheRoundChange)
{
    PatternTrainGame* game = LaunchLevel(1);
    ASSERT_NE(game, nullptr);
    game->OnChoicePicked(ChoiceWithKey(game, "pat_bell_gold"));
    ASSERT_TRUE(game->IsBusy());
    // The replay comes about 0.3 s into the 0.65 s pause, so a round change that survived it would
    // fire within the 1 s waited below and show as round 1.
    rt->StepSeconds(0.3);
    game->ReplayLevel();
    EXPECT_FALSE(game->IsBusy());
    rt->StepSeconds(1);
    EXPECT_EQ(game->RoundIndex(), 0);
    EXPECT_TRUE(game->TargetQuestion()->GetNode()->ActiveSelf());
    EXPECT_EQ(game->CurrentRound().answerKey, "pat_bell_gold");

    game->OnChoicePicked(ChoiceWithKey(game, "pat_bell_gold"));
    // Auto-complete goes to the last round while the change from round 0 is still pending; if that
    // change were not dropped, it would step on from there.
    ASSERT_TRUE(game->AutoCompleteCurrentLevelForTest());
    rt->StepSeconds(1);
    EXPECT_EQ(game->RoundIndex(), 1); // the last round, not past it
    // The game stays busy after the win, which keeps further picks out.
    EXPECT_TRUE(game->IsBusy());
    EXPECT_TRUE(app->Progress()->IsLevelCompleted("11_Game", 1));
}

TEST_F(PatternTrainTest, TheHintLeadsTheAnswerToTheWagonAndAPickUpHidesIt)
{
    PatternTrainGame* game = LaunchLevel(2);
    ASSERT_NE(game, nullptr);
    game->TriggerHint();
    EXPECT_TRUE(Chrome()->IsHintVisible());
    KidDraggableItem* ring = ChoiceWithKey(game, "pat_ring_green");
    const int pickups = CountPlaysContaining("Pickup");
    rt->Press(ring->GetNode());
    // A press alone is not a pick-up; moving this far turns it into a drag, which plays the sound
    // and hides the hint.
    rt->Move(Engine::Vec2{700, 500});
    EXPECT_FALSE(Chrome()->IsHintVisible());
    EXPECT_EQ(CountPlaysContaining("Pickup"), pickups + 1);
    rt->Release(Engine::Vec2{700, 500});
    ExpectHome(game, ring);

    // Not while the next train is coming.
    game->OnChoicePicked(ChoiceWithKey(game, "pat_cone_yellow"));
    Chrome()->HideHint();
    game->TriggerHint();
    EXPECT_FALSE(Chrome()->IsHintVisible());
    rt->StepSeconds(0.8);
    game->TriggerHint();
    EXPECT_TRUE(Chrome()->IsHintVisible());
}

TEST_F(PatternTrainTest, AToyHeldWhenTheTrainChangesOrTheGameIsLeftGoesWithIt)
{
    PatternTrainGame* game = LaunchLevel(3);
    ASSERT_NE(game, nullptr);
    Engine::Node* dragLayer = Chrome()->DragLayer()->GetNode();
    // One finger holds a wrong toy, another taps the right one: the next train takes the held
    // toy away instead of leaving it on the drag layer.
    rt->Press(ChoiceWithKey(game, "pat_ball_blue")->GetNode(), 0);
    rt->Move(Engine::Vec2{600, 300}, 0);
    // A held toy leaves the tray and hangs on the drag layer, outside the row that the next train
    // rebuilds, so clearing the row alone would not remove it.
    ASSERT_EQ(dragLayer->ChildCount(), 1);
    ASSERT_TRUE(rt->Tap(ChoiceWithKey(game, "pat_ring_green")->GetNode(), 1));
    rt->StepSeconds(0.8);
    ASSERT_EQ(game->RoundIndex(), 1);
    EXPECT_EQ(dragLayer->ChildCount(), 0);
    // The first finger is still down though its toy is gone; its move and release must neither
    // bring the toy back nor touch the new tray.
    rt->Move(Engine::Vec2{620, 320}, 0);
    rt->Release(Engine::Vec2{620, 320}, 0);
    EXPECT_EQ(dragLayer->ChildCount(), 0);
    EXPECT_EQ(game->ChoicesRow()->GetNode()->ChildCount(), 3);

    rt->Press(ChoiceWithKey(game, "pat_bell_gold")->GetNode(), 0);
    rt->Move(Engine::Vec2{800, 400}, 0);
    // Leaving with a second finger while the first still drags takes the game away mid-drag, and
    // the first finger's later events then have no toy to act on.
    ASSERT_TRUE(rt->Tap(Named("HomeBtn"), 1));
    rt->Move(Engine::Vec2{820, 380}, 0);
    rt->Release(Engine::Vec2{820, 380}, 0);
    rt->Step(2);
    EXPECT_EQ(app->ActiveMiniGame(), nullptr);
    EXPECT_EQ(Named("Game_11_PatternTrain"), nullptr);
    EXPECT_EQ(Named("Choice_1"), nullptr);
}

TEST_F(PatternTrainTest, PlayThroughAllLevelsByDragsAndTapsThenRestartKeepsProgress)
{
    PatternTrainGame* game = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu("11_Game", game));
    // On the way a wrong toy dropped on the wagon is sent home and takes nothing away.
    KidDraggableItem* wrong = ChoiceWithKey(game, game->CurrentRound().answerKey, false);
    ASSERT_NE(wrong, nullptr);
    const int wrongBefore = CountPlaysContaining("KG_Wrong");
    DragToSlot(game, wrong);
    ExpectHome(game, wrong);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), wrongBefore + 1);
    EXPECT_EQ(game->RoundIndex(), 0);
    // The first callback wins a level with one drag and one tap; the second expects a level in its
    // starting state, with nothing left over from the win before.
    ASSERT_NO_FATAL_FAILURE(PlayEveryLevelLeavingTheCelebrationAlone(
        game, "11_Game", 5, [&] { return WinByDragAndTap(game); },
        [&]
        {
            EXPECT_EQ(game->RoundIndex(), 0);
            EXPECT_FALSE(game->IsBusy());
            EXPECT_FALSE(game->IsCompleted());
            EXPECT_TRUE(game->TargetQuestion()->GetNode()->ActiveSelf());
        }));
    ExpectEveryLevelKeptAfterRestart("11_Game", 5);
}
} // namespace KidGameTavlo::Tests
